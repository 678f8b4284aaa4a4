#pragma once

#include <QString>

enum class OpenFileResult {
    Opened,
    NoApplication, // the desktop associates no application with the file's type
    Failed,
};

// What the windows ask of the desktop shell. The GUI hands it to the desktop; tests record it.
class IShellService
{
public:
    virtual ~IShellService() = default;
    // Shows a folder in the desktop's file manager; false when there is none, or it could not be
    // started.
    virtual bool OpenFolder(const QString &strFolder) = 0;
    // Opens an existing file with the application the desktop associates with its type.
    virtual OpenFileResult OpenFile(const QString &strPath) = 0;
};
