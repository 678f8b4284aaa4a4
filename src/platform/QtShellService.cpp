/*
 * Shows a folder by passing its file URL to the desktop's default handler.
 */
#include "platform/QtShellService.h"

#include <QDesktopServices>
#include <QUrl>

bool CQtShellService::OpenFolder(const QString &strFolder)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(strFolder));
}
