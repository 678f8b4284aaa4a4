/*
 * Walks a folder tree depth-first with opendir and readdir. It collects every non-folder whose
 * name ends in .m4a or .m4b and records each folder that cannot be opened or read through. Search
 * recurses into each real subfolder and passes a false result straight up when keepSearching stops
 * it. The found paths are sorted once, at the end.
 */
#include "filelist/FolderSearch.h"

#include "platform/DirHandle.h"
#include "platform/FileIo.h"
#include "platform/PathBytes.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace
{

bool IsRealFolder(const QString &strPath, unsigned char nType)
{
    // When the entry type is known, only DT_DIR counts, so a link to a folder is not entered; when
    // it is unknown, lstat decides, which does not follow links either.
    if (nType != DT_UNKNOWN)
        return nType == DT_DIR;
    struct stat st {
    };
    // A failed lstat counts as not a folder, leaving the entry to the name check.
    return ::lstat(PathToBytes(strPath).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsM4aName(const QString &strName)
{
    return strName.endsWith(QLatin1String(".m4a"), Qt::CaseInsensitive) ||
           strName.endsWith(QLatin1String(".m4b"), Qt::CaseInsensitive);
}

QString SearchPrefix(const QString &strFolder)
{
    // "/music" and "/music/" both give "/music/", so joining a name never doubles or drops the
    // slash.
    return strFolder.endsWith(QLatin1Char('/')) ? strFolder : strFolder + QLatin1Char('/');
}

// False once keepSearching has ended the search.
bool Search(const QString &strFolder, const KeepSearching &keepSearching, FolderSearch &result)
{
    const DirHandle dir(::opendir(PathToBytes(strFolder).constData()));
    // A folder that cannot be opened is recorded, and true lets the search go on with its
    // siblings.
    if (!dir) {
        result.unreadable.push_back({strFolder, SystemErrorText(errno)});
        return true;
    }
    const QString strPrefix = SearchPrefix(strFolder);
    for (;;) {
        // An empty keepSearching searches the whole tree.
        if (keepSearching && !keepSearching())
            return false;
        // readdir returns null both at the end and on an error, so errno is cleared first; only a
        // nonzero errno afterwards marks a read failure.
        errno = 0;
        const dirent *pEntry = ::readdir(dir.get());
        if (!pEntry) {
            if (errno != 0)
                result.unreadable.push_back({strFolder, SystemErrorText(errno)});
            return true;
        }
        const QString strName = PathFromBytes(QByteArray(pEntry->d_name));
        // Skips hidden entries, and "." and ".." with them, which also keeps the walk from
        // climbing back up.
        if (strName.startsWith(QLatin1Char('.')))
            continue;
        const QString strPath = strPrefix + strName;
        if (IsRealFolder(strPath, pEntry->d_type)) {
            if (!Search(strPath, keepSearching, result))
                return false;
        } else if (IsM4aName(strName)) {
            result.files << strPath;
        }
    }
}

} // namespace

FolderSearch FindM4aFiles(const QString &strFolder, const KeepSearching &keepSearching)
{
    FolderSearch result;
    Search(strFolder, keepSearching, result);
    // Plain, case-sensitive comparison of the full paths, across all folders together.
    std::sort(result.files.begin(), result.files.end());
    return result;
}

QString SubfolderBelow(const QString &strSearched, const QString &strFile)
{
    const QString strPrefix = SearchPrefix(strSearched);
    // A file outside the searched folder gives an empty subfolder.
    if (!strFile.startsWith(strPrefix))
        return {};
    const QString strBelow = strFile.mid(strPrefix.size());
    // With searched "/m" and file "/m/a/b/c.m4b", strBelow is "a/b/c.m4b" and the result is
    // "a/b/". A file directly in "/m" has no slash, so lastIndexOf gives -1 and the result is
    // empty.
    return strBelow.left(strBelow.lastIndexOf(QLatin1Char('/')) + 1);
}
