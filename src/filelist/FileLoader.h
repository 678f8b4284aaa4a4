#pragma once

#include "filelist/FileListRow.h"
#include "filelist/FolderSearch.h"
#include "platform/EventTypes.h"

#include <QEvent>
#include <QStringList>
#include <cstdint>
#include <functional>

class QObject;

// What the loader thread tells the main window. It never touches the list itself: it posts each
// file as a whole row, and every message carries the number of the load it belongs to, so that
// the window can drop what a load it has given up still sends.
class ListAppendRowEvent : public QEvent
{
public:
    ListAppendRowEvent(uint32_t nLoad, FileListRow row)
        : QEvent(WM_LIST_APPEND_ROW), m_nLoad(nLoad), m_row(std::move(row))
    {
    }
    const uint32_t m_nLoad;
    const FileListRow m_row;
};

// The file being read, for the loading dialog's caption.
class ListReadingEvent : public QEvent
{
public:
    ListReadingEvent(uint32_t nLoad, QString strPath)
        : QEvent(WM_LIST_READING), m_nLoad(nLoad), m_strPath(std::move(strPath))
    {
    }
    const uint32_t m_nLoad;
    const QString m_strPath;
};

// The load has ended: every file read, cancelled, or failed.
class ListLoadedEvent : public QEvent
{
public:
    ListLoadedEvent(uint32_t nLoad, bool bFailed)
        : QEvent(WM_LIST_LOADED), m_nLoad(nLoad), m_bFailed(bFailed)
    {
    }
    const uint32_t m_nLoad;
    const bool m_bFailed; // reading raised a failure: the files after it were not read
};

using RowReader = std::function<FileListRow(const QString &strPath)>;
// A folder's files to load, in their order; the search asks keepSearching before each entry.
using FolderLister =
    std::function<QStringList(const QString &strFolder, const KeepSearching &keepSearching)>;

// The .m4a and .m4b files of a folder and its subfolders, in name order (FindM4aFiles).
QStringList ListM4aFiles(const QString &strFolder, const KeepSearching &keepSearching);

// The loader thread's body: reads the chosen files in their order (a folder: the files that
// listFolder finds in it), each while keepLoading() still holds (asked before every file and
// every entry of a folder, so that a big tree stops at once), and posts each one that exists to
// pTarget as a row of load nLoad. Ends, whatever happens, with a ListLoadedEvent.
void LoadFiles(const QStringList &paths, uint32_t nLoad, QObject *pTarget,
               const std::function<bool()> &keepLoading, const RowReader &readRow,
               const FolderLister &listFolder = ListM4aFiles);
