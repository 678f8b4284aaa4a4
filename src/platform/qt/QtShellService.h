#pragma once

#include "platform/ShellService.h"

// The shell through the desktop's services.
class CQtShellService : public IShellService
{
public:
    bool OpenFolder(const QString &strFolder) override;
    OpenFileResult OpenFile(const QString &strPath) override;
};
