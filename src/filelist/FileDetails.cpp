#include "filelist/FileDetails.h"

#include "filelist/AudioInfo.h"
#include "filelist/ReportTexts.h"
#include "platform/TimeText.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>

std::vector<PropertyLine> FileDetails(const QString &strFolder, const QString &strName,
                                      const FileListEntry &entry)
{
    const QFileInfo info(strFolder + strName);
    const QString strType = QMimeDatabase().mimeTypeForFile(info).comment();
    const qint64 nBytes = info.size();
    std::vector<PropertyLine> lines = {
        {QStringLiteral("Name:"), strName},
        {QStringLiteral("Location:"), strFolder},
        {QStringLiteral("Type:"), strType},
        {QStringLiteral("Size:"), NumberText(double(nBytes) / 1048576.0, 2) +
                                      QStringLiteral(" MB (") + QLocale().toString(nBytes) +
                                      QStringLiteral(" bytes)")},
        {QStringLiteral("Modified:"),
         info.lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))},
    };
    if (entry.bUnreadable) {
        lines.push_back({QStringLiteral("Audio:"), QStringLiteral("No readable AAC track")});
        return lines;
    }
    lines.push_back(
        {QStringLiteral("Duration:"),
         FormatHMS(int32_t(entry.dDuration)) + QString::asprintf(" (%.2f s)", entry.dDuration)});
    lines.push_back({QStringLiteral("Frequency:"), QString::asprintf("%u Hz", entry.nSampleRate)});
    lines.push_back({QStringLiteral("Channels:"), ChannelText(entry.nChannels)});
    return lines;
}

QString PropertiesTitle(const QString &strName)
{
    return strName + QStringLiteral(" Properties");
}
