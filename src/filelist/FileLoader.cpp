#include "filelist/FileLoader.h"

#include "platform/MessageTarget.h"
#include "platform/PathStatus.h"

#include <algorithm>

const QEvent::Type WM_LIST_READING = QEvent::Type(QEvent::registerEventType());
const QEvent::Type WM_LIST_LOADED = QEvent::Type(QEvent::registerEventType());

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
    const auto load = [&](const QString &strPath) {
        if (!keepLoading())
            return false;
        // A name that has gone since it was chosen adds nothing.
        if (PathExists(strPath)) {
            PostMessage<ListReadingEvent>(pTarget, nLoad, strPath);
            PostMessage<ListAppendRowEvent>(pTarget, nLoad, readRow(strPath));
        }
        return true;
    };
    try {
        for (const QString &strPath : paths) {
            // A folder, dropped or named on the command line, stands for its .m4a and .m4b files
            // and those of its subfolders; the search runs here, off the UI thread. One that was
            // stopped leaves files that the first check below refuses.
            const QStringList files =
                IsFolder(strPath) ? listFolder(strPath, keepLoading) : QStringList{strPath};
            if (!std::all_of(files.begin(), files.end(), load))
                break;
        }
    } catch (...) {
        bFailed = true;
    }
    PostMessage<ListLoadedEvent>(pTarget, nLoad, bFailed);
}
