#include "batch/DestinationPath.h"

#include <QDir>
#include <QFileInfo>
#include <climits>
#include <linux/limits.h>

QString MakeUniquePath(const QString &strPath)
{
    qsizetype nDot = strPath.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder name is no extension: the number then goes at the end of the name.
    if (nDot < strPath.lastIndexOf(QLatin1Char('/')))
        nDot = -1;
    const QString strStem = nDot < 0 ? strPath : strPath.left(nDot);
    const QString strExtension = nDot < 0 ? QString() : strPath.mid(nDot);
    for (int n = 2; n < INT_MAX; ++n) {
        const QString strCandidate =
            QStringLiteral("%1 (%2)%3").arg(strStem).arg(n).arg(strExtension);
        if (!PathTaken(strCandidate))
            return strCandidate;
    }
    return strPath;
}

bool PathTaken(const QString &strPath)
{
    const QFileInfo info(strPath);
    return info.exists() || info.isSymLink();
}

int32_t CreateFolderTree(const QString &strFolder)
{
    // The platform's own limit on a path, not a fixed 260 characters.
    if (strFolder.isEmpty() || strFolder.toUtf8().size() >= PATH_MAX)
        return 0;
    return QDir().mkpath(strFolder) ? 1 : 0;
}
