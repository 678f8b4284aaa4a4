#include "filelist/FileLoader.h"

#include "filelist/ListAppendRowEvent.h"
#include "filelist/ListLoadedEvent.h"
#include "filelist/ListReadingEvent.h"
#include "platform/MessageTarget.h"
#include "platform/PathStatus.h"

#include <algorithm>

QStringList ListM4aFiles(const QString &strFolder, const KeepSearching &keepSearching)
{
    return FindM4aFiles(strFolder, keepSearching).files;
}

void LoadFiles(const QStringList &paths, uint32_t nLoad, QObject *pTarget,
               const std::function<bool()> &keepLoading, const RowReader &readRow,
               const FolderLister &listFolder)
{
    bool bFailed = false;
    // False once the load is to stop.
    const auto load = [&](const QString &strPath, const QString &strSubfolder) {
        if (!keepLoading())
            return false;
        // A name that has gone since it was chosen adds nothing.
        if (PathExists(strPath)) {
            PostMessage<ListReadingEvent>(pTarget, nLoad, strPath);
            FileListRow row = readRow(strPath);
            row.entry.strSubfolder = strSubfolder;
            PostMessage<ListAppendRowEvent>(pTarget, nLoad, std::move(row));
        }
        return true;
    };
    try {
        for (const QString &strPath : paths) {
            // A folder, dropped or named on the command line, stands for its .m4a and .m4b files
            // and those of its subfolders; the search runs here, off the UI thread. Each file
            // remembers where it lies below the folder, so that its MP3 can lie there too. A search
            // that was stopped leaves files that the first check below refuses.
            if (!IsFolder(strPath)) {
                if (!load(strPath, QString()))
                    break;
                continue;
            }
            const QStringList files = listFolder(strPath, keepLoading);
            if (!std::all_of(files.begin(), files.end(), [&](const QString &strFile) {
                    return load(strFile, SubfolderBelow(strPath, strFile));
                }))
                break;
        }
    } catch (...) {
        bFailed = true;
    }
    PostMessage<ListLoadedEvent>(pTarget, nLoad, bFailed);
}
