#pragma once

#include "platform/ShellService.h"

// A desktop shell for windows run without a person: opening a folder does nothing, and opening a
// file fails.
class NoShell : public IShellService
{
public:
    bool OpenFolder(const QString &) override { return true; }
    OpenFileResult OpenFile(const QString &) override { return OpenFileResult::Failed; }
};
