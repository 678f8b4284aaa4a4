#pragma once

#include "platform/PropertyLine.h"

#include <QString>
#include <vector>

enum class OpenFileResult {
    Opened,
    NoApplication, // the desktop associates no application with the file's type
    Failed,
};

// What the windows ask of the desktop shell. The GUI hands it to the desktop and shows a file's
// details in a small dialog; tests record it.
class IShellService
{
public:
    virtual ~IShellService() = default;
    // Shows a folder in the desktop's file manager; false when there is none, or it could not be
    // started.
    virtual bool OpenFolder(const QString &strFolder) = 0;
    // Opens an existing file with the application the desktop associates with its type.
    virtual OpenFileResult OpenFile(const QString &strPath) = 0;
    // Shows a file's details until the user closes them.
    virtual void ShowProperties(const QString &strTitle,
                                const std::vector<PropertyLine> &lines) = 0;
};
