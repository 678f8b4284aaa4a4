/*
 * Builds the label-and-value lines of a listed file's properties. Size and time come fresh from
 * the file system, the type from the name and the file's first bytes, and the audio lines from the
 * entry the list already holds. An unreadable entry gets one Audio line instead of the audio
 * details.
 */
#include "filelist/FileDetails.h"

#include "filelist/AudioInfo.h"
#include "platform/FileIo.h"
#include "platform/NumberText.h"
#include "platform/PathStatus.h"
#include "platform/TimeText.h"

#include <QDateTime>
#include <QLocale>
#include <QMimeDatabase>

namespace
{

// As much of a file as Qt's own type detection reads.
constexpr qsizetype kTypeProbeBytes = 16384;

} // namespace

std::vector<PropertyLine> FileDetails(const QString &strFolder, const QString &strName,
                                      const FileListEntry &entry)
{
    const QString strPath = strFolder + strName;
    const PathStatus status = StatPath(strPath);
    // The type by the name and the first bytes, read through the file's own name.
    QByteArray head;
    QString strReason;
    // A file that cannot be opened leaves head empty, so its type is judged by the name alone, and
    // strReason is not shown.
    if (const FileHandle file = OpenRegularFile(strPath, strReason)) {
        head.resize(kTypeProbeBytes);
        // The buffer is sized to the probe, then cut back to what fread returned: a 100-byte file
        // yields a 100-byte head.
        head.truncate(qsizetype(std::fread(head.data(), 1, size_t(head.size()), file.get())));
    }
    const QString strType = QMimeDatabase().mimeTypeForFileNameAndData(strName, head).comment();
    // Megabytes here are 1048576 bytes, so 3145728 bytes gives 3 MB, followed by the exact count
    // in the locale's digit grouping.
    const qint64 nBytes = status.nSize;
    std::vector<PropertyLine> lines = {
        {QStringLiteral("Name:"), strName},
        {QStringLiteral("Location:"), strFolder},
        {QStringLiteral("Type:"), strType},
        {QStringLiteral("Size:"), NumberText(double(nBytes) / 1048576.0, 2) +
                                      QStringLiteral(" MB (") + QLocale().toString(nBytes) +
                                      QStringLiteral(" bytes)")},
        {QStringLiteral("Modified:"),
         status.modified.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))},
    };
    // An unreadable file's properties stop after the file-system lines.
    if (entry.bUnreadable) {
        lines.push_back({QStringLiteral("Audio:"), QStringLiteral("No readable AAC track")});
        return lines;
    }
    lines.push_back(
        {QStringLiteral("Duration:"),
         FormatHMS(int32_t(entry.dDuration)) + QString::asprintf(" (%.2f s)", entry.dDuration)});
    lines.push_back({QStringLiteral("Frequency:"), QString::asprintf("%u Hz", entry.nSampleRate)});
    lines.push_back({QStringLiteral("Channels:"), ChannelText(entry.nChannels)});
    // The Chapters line appears only when the entry has chapters.
    if (!entry.chapters.IsEmpty())
        lines.push_back(
            {QStringLiteral("Chapters:"), QString::number(entry.chapters.chapters.size())});
    return lines;
}

QString PropertiesTitle(const QString &strName)
{
    return strName + QStringLiteral(" Properties");
}
