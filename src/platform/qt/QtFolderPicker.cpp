#include "platform/qt/QtFolderPicker.h"

#include <QApplication>
#include <QFileDialog>

std::optional<QString> CQtFolderPicker::PickFolder(const QString &strTitle,
                                                   const QString &strInitialFolder)
{
    QWidget *pOwner = QApplication::activeModalWidget();
    if (!pOwner)
        pOwner = QApplication::activeWindow();
    // Local folders only: a folder without a path on this system could not take the files.
    const QString strFolder = QFileDialog::getExistingDirectory(pOwner, strTitle, strInitialFolder);
    if (strFolder.isEmpty())
        return std::nullopt;
    return strFolder;
}
