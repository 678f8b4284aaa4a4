/*
 * Reads one path into a file-list row. It splits the path at its last slash into name and folder,
 * takes size and time from the file system and the audio texts from AudioInfo, and lays the cells
 * out in column order.
 */
#include "filelist/FileListRow.h"

#include "filelist/AudioInfo.h"
#include "platform/NumberText.h"
#include "platform/PathStatus.h"

#include <QDateTime>

FileListRow ReadFileRow(const QString &strPath)
{
    const PathStatus status = StatPath(strPath);
    FileListRow row;
    // For "/a/b.m4a", nSlash is 2, giving name "b.m4a" and folder "/a/". A path with no slash
    // gives -1: the whole path as name and an empty folder.
    const qsizetype nSlash = strPath.lastIndexOf(QLatin1Char('/'));
    row.strName = strPath.mid(nSlash + 1);
    row.strFolder = strPath.left(nSlash + 1);
    row.entry.dSizeMB = double(uint64_t(status.nSize)) / 1048576.0;
    const QDateTime &modified = status.modified;
    // An invalid time leaves the Last Modified cell empty.
    const QString strModified =
        modified.isValid() ? modified.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))
                           : QString();
    const AudioCells audio = FillAudioColumns(strPath, row.entry);
    row.cells = {
        row.strName, row.strFolder,     audio.strType,      NumberText(row.entry.dSizeMB, 2),
        strModified, audio.strDuration, audio.strFrequency, audio.strChannel};
    row.strReason = audio.strReason;
    return row;
}
