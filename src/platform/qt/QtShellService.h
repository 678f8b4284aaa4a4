#pragma once

#include "platform/ShellService.h"

// The shell through the desktop's services; a file's details in a dialog of our own, over the
// window in use.
class CQtShellService : public IShellService
{
public:
    bool OpenFolder(const QString &strFolder) override;
    OpenFileResult OpenFile(const QString &strPath) override;
    void ShowProperties(const QString &strTitle, const std::vector<PropertyLine> &lines) override;
};
