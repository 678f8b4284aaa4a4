#include "filelist/AudioInfo.h"
#include "filelist/FileDetails.h"
#include "support/Mp4Builder.h"
#include "support/OrdinaryUser.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

// Number of audio packets (AAC frames) ffprobe counts in a file's first audio stream.
uint64_t ProbeFrameCount(const QString &path)
{
    const QByteArray out =
        RunTool(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("a:0"), QStringLiteral("-count_packets"),
                 QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_packets"),
                 QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    return out.trimmed().toULongLong();
}

struct InfoCase {
    const char *file;
    uint32_t nRate;
    uint32_t nChannels;
    uint32_t nFrameLength; // samples per frame the total is planned with, minus one
    const char *duration;
    const char *channelText;
};

class AudioInfoOfFixture : public ::testing::TestWithParam<InfoCase>
{
};

TEST_P(AudioInfoOfFixture, ListsRateChannelsAndLength)
{
    const InfoCase &c = GetParam();
    FileListEntry entry;
    const AudioCells cells = FillAudioColumns(Fixture(c.file), entry);
    ASSERT_EQ(entry.bUnreadable, 0);
    EXPECT_EQ(entry.nFormat, FORMAT_M4A);
    EXPECT_EQ(entry.nSampleRate, c.nRate);
    EXPECT_EQ(entry.nChannels, c.nChannels);
    const uint64_t nFrames = ProbeFrameCount(Fixture(c.file));
    EXPECT_EQ(entry.nTotalSamples, c.nFrameLength * nFrames * c.nChannels);
    EXPECT_DOUBLE_EQ(entry.dDuration, double(entry.nTotalSamples) / c.nRate / c.nChannels);
    EXPECT_EQ(cells.strType, QStringLiteral("M4A"));
    EXPECT_TRUE(cells.strReason.isEmpty());
    EXPECT_EQ(cells.strDuration, QString::fromLatin1(c.duration));
    EXPECT_EQ(cells.strFrequency, QStringLiteral("%1 Hz").arg(c.nRate));
    EXPECT_EQ(cells.strChannel, QString::fromLatin1(c.channelText));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, AudioInfoOfFixture,
    ::testing::Values(InfoCase{"stereo44.m4a", 44100, 2, 1023, "00:00:02", "2 (Stereo)"},
                      InfoCase{"short.m4a", 44100, 2, 1023, "", "2 (Stereo)"},
                      InfoCase{"mono22.m4a", 22050, 1, 1023, "00:00:02", "1 (Mono)"},
                      InfoCase{"mono8.m4a", 8000, 1, 1023, "00:00:02", "1 (Mono)"},
                      InfoCase{"surround51.m4a", 48000, 6, 1023, "00:00:02", "6"},
                      // Channel configuration 7 is 7.1: eight channels.
                      InfoCase{"surround71.m4a", 48000, 8, 1023, "00:00:01", "8"},
                      InfoCase{"video_first.m4a", 44100, 2, 1023, "00:00:02", "2 (Stereo)"},
                      // The frames counted in the movie fragments.
                      InfoCase{"fragmented.m4a", 44100, 2, 1023, "00:00:02", "2 (Stereo)"},
                      InfoCase{"fragmented_moof.m4a", 44100, 2, 1023, "00:00:02", "2 (Stereo)"},
                      // The decoder runs implicit SBR at twice the coded rate, 2048 a frame.
                      InfoCase{"sbr_implicit.m4a", 44100, 2, 2047, "00:00:02", "2 (Stereo)"},
                      InfoCase{"sbr_explicit.m4a", 44100, 2, 2047, "00:00:02", "2 (Stereo)"},
                      // Mono configurations whose frames carry parametric stereo.
                      InfoCase{"ps_implicit.m4a", 44100, 2, 2047, "00:00:02", "2 (Stereo)"},
                      InfoCase{"ps_explicit.m4a", 44100, 2, 2047, "00:00:02", "2 (Stereo)"}));

// short.m4a with its AAC sample entry turned into one of another type.
QString WithSampleEntry(const QTemporaryDir &dir, const char *pszType)
{
    Bytes bytes = ReadFileBytes(FixturePath("short.m4a"));
    const auto it = std::search(bytes.begin(), bytes.end(), "mp4a", "mp4a" + 4);
    std::copy_n(pszType, 4, it);
    const QString path = dir.filePath(QLatin1String(pszType) + QStringLiteral(".m4a"));
    WriteFileBytes(path.toStdString(), bytes);
    return path;
}

// Only regular files are read: a FIFO would block the reader until some program writes to it.
// Every unreadable file says why; M4A files of Apple Lossless or encrypted audio say what they
// hold.
TEST(AudioInfo, UnreadableFilesShowUnknownAndWhy)
{
    QTemporaryDir dir;
    const QString strFifo = dir.filePath(QStringLiteral("fifo.m4a"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(strFifo).constData(), 0666), 0);
    const QString strLocked = dir.filePath(QStringLiteral("locked.m4a"));
    ASSERT_TRUE(QFile::copy(Fixture("short.m4a"), strLocked));
    ASSERT_TRUE(QFile::setPermissions(strLocked, QFile::Permissions()));
    const std::pair<QString, const char *> cases[] = {
        {Fixture("not_mp4.m4a"), "No AAC audio track that can be read"},
        {Fixture("alac.m4a"), "Apple Lossless audio, not AAC"},
        {WithSampleEntry(dir, "drms"), "Encrypted (DRM) audio"},
        {WithSampleEntry(dir, "enca"), "Encrypted (DRM) audio"},
        {WithSampleEntry(dir, "mp4v"), "No AAC audio track that can be read"},
        {dir.filePath(QStringLiteral("missing.m4a")), "No such file or directory"},
        {dir.path(), "Is a folder"},
        {strFifo, "Not a regular file"},
        {QStringLiteral("/dev/null"), "Not a regular file"},
        {strLocked, "Permission denied"},
    };
    const OrdinaryUser user;
    for (const auto &[path, reason] : cases) {
        FileListEntry entry;
        const AudioCells cells = FillAudioColumns(path, entry);
        EXPECT_NE(entry.bUnreadable, 0) << path.toStdString();
        EXPECT_EQ(cells.strReason, QLatin1String(reason)) << path.toStdString();
        EXPECT_EQ(cells.strType, QStringLiteral("Unknown"));
        EXPECT_TRUE(cells.strDuration.isEmpty());
        EXPECT_TRUE(cells.strFrequency.isEmpty());
        EXPECT_TRUE(cells.strChannel.isEmpty());
    }
}

TEST(AudioInfo, TypeComesFromTheName)
{
    QTemporaryDir dir;
    const QString song = dir.filePath(QStringLiteral("song"));
    ASSERT_TRUE(QFile::copy(Fixture("short.m4a"), song));
    FileListEntry entry;
    const AudioCells cells = FillAudioColumns(song, entry);
    EXPECT_EQ(entry.bUnreadable, 0);
    EXPECT_EQ(cells.strType, QStringLiteral("SONG"));
    EXPECT_EQ(entry.nFormat, 0);
    // An audiobook is an M4A file by another name.
    FileListEntry book;
    const AudioCells bookCells = FillAudioColumns(Fixture("audiobook.m4b"), book);
    EXPECT_EQ(book.bUnreadable, 0);
    EXPECT_EQ(bookCells.strType, QStringLiteral("M4B"));
    EXPECT_EQ(book.nFormat, FORMAT_M4A);
    EXPECT_EQ(FileTypeText(QStringLiteral("a.b.mp4")), QStringLiteral("MP4"));
    EXPECT_EQ(FileTypeText(QStringLiteral("x.m4a")), QStringLiteral("M4A"));
}

// A track of nFrames tiny frames with the configuration of a real file, written to disk.
QString LongTrackFile(const QTemporaryDir &dir, const char *source, uint32_t nFrames)
{
    TrackLayout t = TrackFromFile(FixturePath(source));
    t.frames.assign(nFrames, Bytes{0x21});
    t.durations.assign(nFrames, 1024);
    t.bConstantSize = true;
    t.chunkSizes = {nFrames};
    Mp4Layout layout;
    layout.tracks.push_back(t);
    const QString path = dir.filePath(QStringLiteral("long.m4a"));
    WriteFileBytes(path.toStdString(), BuildMp4(layout));
    return path;
}

TEST(AudioInfo, PlansWith1023SamplesAFrame)
{
    QTemporaryDir dir;
    FileListEntry entry;
    const AudioCells cells = FillAudioColumns(LongTrackFile(dir, "stereo44.m4a", 9045), entry);
    EXPECT_EQ(entry.nTotalSamples, 18506070u);
    EXPECT_NEAR(entry.dDuration, 209.82, 0.005);
    EXPECT_EQ(cells.strDuration, QStringLiteral("00:03:29"));
}

// The length comes from the frame count in the index, so a file's index may list a hundred hours of
// one-byte frames while only a few of them are written: the file is then extended to the size the
// index claims without writing the rest (a sparse file), so that the reader's size checks hold.
TEST(AudioInfo, HoursAreNotLimitedToTwoDigits)
{
    // 100 h of 8 kHz mono need 2,815,250 frames of 1023 samples.
    constexpr uint32_t nFrames = 2815250;
    TrackLayout t = TrackFromFile(FixturePath("mono8.m4a"));
    t.frames.assign(16, Bytes{0x21});
    t.durations.assign(nFrames, 1024);
    t.bConstantSize = true;
    t.nSampleCountOverride = nFrames;
    t.chunkSizes = {nFrames};
    Mp4Layout layout;
    layout.tracks.push_back(t);
    layout.bMoovFirst = true;
    layout.bLastBoxSizeZero = true; // the media data runs to the end of the file
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("long.m4a")));
    const Bytes bytes = BuildMp4(layout);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size())),
              qint64(bytes.size()));
    ASSERT_TRUE(file.resize(qint64(bytes.size()) + nFrames));
    file.close();
    FileListEntry entry;
    const AudioCells cells = FillAudioColumns(file.fileName(), entry);
    ASSERT_EQ(entry.bUnreadable, 0) << cells.strReason.toStdString();
    EXPECT_EQ(entry.nTotalSamples, uint64_t(nFrames) * 1023);
    EXPECT_EQ(cells.strDuration, QStringLiteral("100:00:00"));
}

// The properties of a book say how many chapters it has, as many as ffprobe lists, in either
// layout; a file without chapters has no such line.
TEST(AudioInfo, PropertiesCountTheChapters)
{
    for (const char *pszFile : {"chapters.m4b", "chapters_track.m4b", "stereo44.m4a"}) {
        const QString strPath = Fixture(pszFile);
        FileListEntry entry;
        FillAudioColumns(strPath, entry);
        const QFileInfo info(strPath);
        const std::vector<PropertyLine> lines =
            FileDetails(info.absolutePath() + QLatin1Char('/'), info.fileName(), entry);
        const auto chapters =
            std::find_if(lines.begin(), lines.end(), [](const PropertyLine &line) {
                return line.strLabel == QLatin1String("Chapters:");
            });
        const qsizetype nProbed = RunTool(QStringLiteral("ffprobe"),
                                          {QStringLiteral("-v"), QStringLiteral("error"),
                                           QStringLiteral("-show_chapters"), QStringLiteral("-of"),
                                           QStringLiteral("csv=p=0"), strPath})
                                      .count('\n');
        if (nProbed == 0) {
            EXPECT_EQ(chapters, lines.end()) << pszFile;
            continue;
        }
        ASSERT_NE(chapters, lines.end()) << pszFile;
        EXPECT_EQ(chapters->strValue, QString::number(nProbed)) << pszFile;
        EXPECT_EQ(chapters, lines.end() - 1) << pszFile << ": after the channels";
    }
}

} // namespace
