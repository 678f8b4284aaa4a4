/*
 * Opens an address only when a default application handles its scheme, and reports the outcome as
 * one of three codes.
 */
#include "platform/qt/QtUrlOpener.h"

#include "platform/MimeApps.h"

#include <QDesktopServices>
#include <QUrl>

int CQtUrlOpener::OpenUrl(const QString &strAddress)
{
    const QUrl url(strAddress);
    if (!DefaultApplication(QStringLiteral("x-scheme-handler/") + url.scheme()))
        return OPEN_NO_ASSOCIATION;
    return QDesktopServices::openUrl(url) ? OPEN_SUCCEEDED : OPEN_FILE_NOT_FOUND;
}
