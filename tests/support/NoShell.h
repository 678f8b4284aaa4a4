#pragma once

#include "platform/ShellService.h"

// A desktop shell for windows run without a person: opening a folder does nothing, opening a
// file fails, and properties are not shown.
class NoShell : public IShellService
{
public:
    bool OpenFolder(const QString &) override { return true; }
    OpenFileResult OpenFile(const QString &) override { return OpenFileResult::Failed; }
    void ShowProperties(const QString &, const std::vector<PropertyLine> &) override {}
};
