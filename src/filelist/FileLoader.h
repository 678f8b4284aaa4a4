#pragma once

#include "filelist/FileListRow.h"
#include "filelist/FolderSearch.h"

#include <QStringList>
#include <cstdint>
#include <functional>

class QObject;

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
