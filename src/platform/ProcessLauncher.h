#pragma once

#include <QString>
#include <QStringList>

// Starts programs for the windows (a web browser, say). Replaced in tests.
class IProcessLauncher
{
public:
    virtual ~IProcessLauncher() = default;
    // Starts the program with exactly these arguments, each passed on as one argument, never
    // through a shell. A program name without "/" is looked up in $PATH. Returns 0 when the
    // program runs, else the system's error number of why it could not be started.
    virtual int StartDetached(const QString &strProgram, const QStringList &arguments) = 0;
};
