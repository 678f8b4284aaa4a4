/*
 * Turns a source file's audio details into the Type, Duration, Frequency and Channel cell texts,
 * filling the list entry's format code and audio fields on the way.
 */
#include "filelist/AudioInfo.h"

#include "media/AudioDetails.h"
#include "platform/TimeText.h"

#include <QFileInfo>

QString ChannelText(uint32_t nChannels)
{
    switch (nChannels) {
    case 1:
        return QStringLiteral("1 (Mono)");
    case 2:
        return QStringLiteral("2 (Stereo)");
    default:
        return QString::number(nChannels);
    }
}

QString FileTypeText(const QString &strFileName)
{
    // Only the last dot counts: "book.part.m4b" gives "M4B", and a name with no dot, such as
    // "README", comes back whole.
    const qsizetype nDot = strFileName.lastIndexOf(QLatin1Char('.'));
    return (nDot < 0 ? strFileName : strFileName.mid(nDot + 1)).toUpper();
}

AudioCells FillAudioColumns(const QString &strPath, FileListEntry &entry)
{
    AudioCells cells;
    cells.strType = FileTypeText(QFileInfo(strPath).fileName());
    // An extension the map lacks gives format code 0.
    entry.nFormat = g_mapFormatByExt.value(cells.strType, 0);

    cells.strReason = ReadAudioDetails(strPath, entry);
    if (entry.bUnreadable) {
        // An unreadable file shows "Unknown" as its type and leaves the audio cells empty.
        cells.strType = QStringLiteral("Unknown");
        return cells;
    }
    // Whole seconds, cut toward zero: a file under one second long leaves Duration empty.
    const auto nSeconds = int32_t(entry.dDuration);
    if (nSeconds != 0)
        cells.strDuration = FormatHMS(nSeconds);
    cells.strFrequency = QStringLiteral("%1 Hz").arg(entry.nSampleRate);
    cells.strChannel = ChannelText(entry.nChannels);
    return cells;
}
