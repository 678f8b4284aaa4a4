#pragma once

#include <QString>
#include <optional>

// Lets the user choose a folder. The desktop's folder dialog in the program, a fake in tests.
class IFolderPicker
{
public:
    virtual ~IFolderPicker() = default;
    // Runs modally over the active window, starting at strInitialFolder. The chosen folder's
    // path, or none when the user cancels or chooses something that has no local path.
    virtual std::optional<QString> PickFolder(const QString &strTitle,
                                              const QString &strInitialFolder) = 0;
};
