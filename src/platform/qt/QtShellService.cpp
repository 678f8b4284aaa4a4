#include "platform/qt/QtShellService.h"

#include "platform/LocalUrl.h"
#include "platform/MimeApps.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QUrl>
#include <algorithm>

namespace
{

// The desktop's opener reports a missing association only as a failure, or only on stderr, so
// it is looked up first: under the type's name, its other names and the types it derives from.
bool HasApplicationFor(const QMimeType &type)
{
    const QStringList names = QStringList{type.name()} + type.aliases() + type.allAncestors();
    return std::any_of(names.begin(), names.end(), [](const QString &strName) {
        return DefaultApplication(strName).has_value();
    });
}

} // namespace

bool CQtShellService::OpenFolder(const QString &strFolder)
{
    if (!HasApplicationFor(QMimeDatabase().mimeTypeForName(QStringLiteral("inode/directory"))))
        return false;
    return QDesktopServices::openUrl(UrlOfLocalPath(strFolder));
}

OpenFileResult CQtShellService::OpenFile(const QString &strPath)
{
    if (!HasApplicationFor(QMimeDatabase().mimeTypeForFile(strPath)))
        return OpenFileResult::NoApplication;
    return QDesktopServices::openUrl(UrlOfLocalPath(strPath)) ? OpenFileResult::Opened
                                                              : OpenFileResult::Failed;
}
