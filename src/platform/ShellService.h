#pragma once

#include <QString>

// What the windows ask of the desktop shell. The GUI hands it to the desktop; tests record it.
class IShellService
{
public:
    virtual ~IShellService() = default;
    // Shows a folder in the desktop's file manager; whether it could be handed over.
    virtual bool OpenFolder(const QString &strFolder) = 0;
};
