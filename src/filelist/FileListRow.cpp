#include "filelist/FileListRow.h"

#include "filelist/AudioInfo.h"

#include <QDateTime>
#include <QFileInfo>

FileListRow ReadFileRow(const QString &strPath)
{
    const QFileInfo info(strPath);
    FileListRow row;
    row.strName = info.fileName();
    const qsizetype nSlash = strPath.lastIndexOf(QLatin1Char('/'));
    row.strFolder = strPath.left(nSlash + 1);
    row.entry.dSizeMB = double(uint64_t(info.size())) / 1048576.0;
    const QDateTime modified = info.lastModified();
    const QString strModified =
        modified.isValid() ? modified.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))
                           : QString();
    const AudioCells audio = FillAudioColumns(strPath, row.entry);
    row.cells = {row.strName,        row.strFolder,
                 audio.strType,      QString::asprintf("%.2f", row.entry.dSizeMB),
                 strModified,        audio.strDuration,
                 audio.strFrequency, audio.strChannel};
    row.strReason = audio.strReason;
    return row;
}
