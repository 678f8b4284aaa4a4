#include "filelist/FileListRow.h"

#include "filelist/AudioInfo.h"
#include "filelist/ReportTexts.h"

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
    row.cells = {
        row.strName, row.strFolder,     audio.strType,      NumberText(row.entry.dSizeMB, 2),
        strModified, audio.strDuration, audio.strFrequency, audio.strChannel};
    row.strReason = audio.strReason;
    return row;
}
