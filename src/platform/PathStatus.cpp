/*
 * Wraps stat for paths converted to their exact bytes, and recovers paths that reached the program
 * already decoded with U+FFFD in place of undecodable bytes. StatPath converts through
 * PathToBytes, and PathExists and IsFolder read its result. RecoverLossyPath walks the components
 * and replaces each one that does not exist with the single folder entry whose Qt decoding matches
 * it.
 */
#include "platform/PathStatus.h"

#include "platform/DirHandle.h"
#include "platform/PathBytes.h"

#include <QDir>
#include <QFile>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The one entry of the folder that Qt decodes to strName, or an empty string.
QString EntryDecodedAs(const QString &strFolder, const QString &strName)
{
    const DirHandle dir(
        ::opendir(PathToBytes(strFolder.isEmpty() ? QStringLiteral("/") : strFolder).constData()));
    if (!dir)
        return {};
    QString strFound;
    while (const dirent *pEntry = ::readdir(dir.get())) {
        // QFile::decodeName turns undecodable bytes into U+FFFD, matching how the lossy name was
        // made.
        if (QFile::decodeName(pEntry->d_name) != strName)
            continue;
        // Two entries that decode alike make the match ambiguous, and nothing is returned.
        if (!strFound.isEmpty())
            return {};
        strFound = PathFromBytes(QByteArray(pEntry->d_name));
    }
    return strFound;
}

} // namespace

PathStatus StatPath(const QString &strPath)
{
    struct stat st {
    };
    // stat follows links. A failure returns the default-constructed status.
    if (::stat(PathToBytes(strPath).constData(), &st) != 0)
        return {};
    return {true,
            S_ISDIR(st.st_mode),
            S_ISREG(st.st_mode),
            int64_t(st.st_size),
            QDateTime::fromMSecsSinceEpoch(int64_t(st.st_mtim.tv_sec) * 1000 +
                                           st.st_mtim.tv_nsec / 1000000),
            uint64_t(st.st_dev),
            uint64_t(st.st_ino)};
}

bool PathExists(const QString &strPath)
{
    return StatPath(strPath).bExists;
}

bool IsFolder(const QString &strPath)
{
    return StatPath(strPath).bFolder;
}

QString AbsolutePath(const QString &strPath)
{
    // An absolute path is only cleaned; cleanPath resolves ".." textually, without looking at the
    // disk.
    if (strPath.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(strPath);
    // When getcwd fails, the relative path comes back cleaned but still relative.
    QByteArray folder(PATH_MAX, '\0');
    if (!::getcwd(folder.data(), size_t(folder.size())))
        return QDir::cleanPath(strPath);
    // The buffer is cut at getcwd's NUL terminator.
    folder.truncate(qsizetype(qstrlen(folder.constData())));
    return QDir::cleanPath(PathFromBytes(folder) + QLatin1Char('/') + strPath);
}

QString RecoverLossyPath(const QString &strPath)
{
    // There is nothing to recover without U+FFFD, or when the path exists as given.
    if (!strPath.contains(QChar::ReplacementCharacter) || PathExists(strPath))
        return strPath;
    const QStringList names = strPath.split(QLatin1Char('/'));
    // For an absolute path the first name is "", so the walk starts at the root.
    QString strFound = names.front();
    for (qsizetype i = 1; i < names.size(); ++i) {
        QString strNext = strFound + QLatin1Char('/') + names[i];
        // Components without U+FFFD, or that exist as written, are kept as they are.
        if (names[i].contains(QChar::ReplacementCharacter) && !PathExists(strNext)) {
            const QString strEntry = EntryDecodedAs(strFound, names[i]);
            // When any component cannot be resolved, the original path is returned unchanged.
            if (strEntry.isEmpty())
                return strPath;
            strNext = strFound + QLatin1Char('/') + strEntry;
        }
        strFound = strNext;
    }
    return strFound;
}
