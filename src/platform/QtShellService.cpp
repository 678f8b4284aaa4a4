#include "platform/QtShellService.h"

#include "filelist/PropertiesDlg.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

bool CQtShellService::OpenFolder(const QString &strFolder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(strFolder));
}

OpenFileResult CQtShellService::OpenFile(const QString &strPath)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(strPath)) ? OpenFileResult::Opened
                                                                   : OpenFileResult::Failed;
}

void CQtShellService::ShowProperties(const QString &strTitle,
                                     const std::vector<PropertyLine> &lines)
{
    QWidget *pOwner = QApplication::activeModalWidget();
    if (!pOwner)
        pOwner = QApplication::activeWindow();
    CPropertiesDlg dlg(strTitle, lines, pOwner);
    dlg.exec();
}
