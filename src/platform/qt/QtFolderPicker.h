#pragma once

#include "platform/FolderPicker.h"

// The desktop's folder dialog, owned by the active modal window.
class CQtFolderPicker : public IFolderPicker
{
public:
    std::optional<QString> PickFolder(const QString &strTitle,
                                      const QString &strInitialFolder) override;
};
