// The source's metadata in the MP3 files, checked with ffprobe, ffmpeg and mpg123.
#include "batch/TaskPlanner.h"
#include "filelist/AudioInfo.h"
#include "settings/EncoderSettings.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>

namespace
{

// Converts a source into dir through the engine, as the window and the command line do.
CConversionTask Convert(EngineFixture &engine, const QTemporaryDir &dir, const QString &source,
                        bool bCopyTags = true)
{
    EncoderSettings settings;
    settings.strOutputFolder = dir.path() + QLatin1Char('/');
    settings.bCopyTags = bCopyTags;
    // The source's tags alone: ReplayGain, its frames and its log line are tested on their own.
    settings.bReplayGain = false;
    FileListEntry entry;
    FillAudioColumns(source, entry);
    const QFileInfo info(source);
    CConversionTask task =
        PlanTask(settings, info.absolutePath() + QLatin1Char('/'), info.fileName(), entry);
    EXPECT_EQ(engine.RunJob(task), 1);
    return task;
}

QJsonObject Probe(const QString &path)
{
    return QJsonDocument::fromJson(
               RunTool(QStringLiteral("ffprobe"),
                       {QStringLiteral("-v"), QStringLiteral("error"),
                        QStringLiteral("-show_entries"),
                        QStringLiteral("format_tags:stream=codec_name:stream_tags"),
                        QStringLiteral("-of"), QStringLiteral("json"), path}))
        .object();
}

// The bytes of the picture stream nIndex (among the video streams), as ffmpeg extracts them.
QByteArray Picture(const QString &path, int nIndex)
{
    return RunTool(QStringLiteral("ffmpeg"),
                   {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                    QStringLiteral("-map"), QStringLiteral("0:v:%1").arg(nIndex),
                    QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-f"),
                    QStringLiteral("image2pipe"), QStringLiteral("-")});
}

QByteArray Head(const QString &path, qint64 nBytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(nBytes) : QByteArray();
}

size_t MpgDecodedBytes(const QString &path)
{
    return size_t(
        RunTool(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-s"), path})
            .size());
}

TEST(TagCopy, EveryFieldReadsBack)
{
    QTemporaryDir dir;
    EngineFixture engine;
    const CConversionTask task = Convert(engine, dir, Fixture("tagged.m4a"));
    EXPECT_TRUE(engine.Log().empty()) << engine.LogTexts().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(Head(task.m_strDest, 4).startsWith("ID3\x03"));

    const QJsonObject probe = Probe(task.m_strDest);
    const QJsonObject tags = probe[QStringLiteral("format")][QStringLiteral("tags")].toObject();
    const std::pair<const char *, QString> expected[] = {
        {"title", QStringLiteral("Ä é 日本")},
        {"artist", QStringLiteral("Some Artist")},
        {"album", QStringLiteral("An Album")},
        {"album_artist", QStringLiteral("Various Artists")},
        {"date", QStringLiteral("2019")},
        {"track", QStringLiteral("3/12")},
        {"disc", QStringLiteral("1/2")},
        {"genre", QStringLiteral("Jazz")},
        {"comment", QStringLiteral("A comment")},
        {"composer", QStringLiteral("A Composer")},
        {"grouping", QStringLiteral("A Group")},
        {"lyrics-eng", QStringLiteral("La la la")},
        {"compilation", QStringLiteral("1")},
        {"TBPM", QStringLiteral("120")},
    };
    for (const auto &[pszKey, strValue] : expected)
        EXPECT_EQ(tags[QLatin1String(pszKey)].toString(), strValue) << pszKey;

    // The JPEG first, as the front cover, then the PNG; a MIME type ffmpeg did not know would
    // leave the picture out.
    const QJsonArray streams = probe[QStringLiteral("streams")].toArray();
    ASSERT_EQ(streams.size(), 3);
    const std::pair<const char *, const char *> pictures[] = {{"mjpeg", "Cover (front)"},
                                                              {"png", "Other"}};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject stream = streams[i + 1].toObject();
        EXPECT_EQ(stream[QStringLiteral("codec_name")].toString(),
                  QLatin1String(pictures[i].first));
        EXPECT_EQ(stream[QStringLiteral("tags")][QStringLiteral("comment")].toString(),
                  QLatin1String(pictures[i].second));
        const QByteArray image = Picture(task.m_strDest, i);
        EXPECT_FALSE(image.isEmpty());
        EXPECT_EQ(image, Picture(Fixture("tagged.m4a"), i)) << i;
    }
}

TEST(TagCopy, NumericGenreGivesItsName)
{
    QTemporaryDir dir;
    EngineFixture engine;
    const CConversionTask task = Convert(engine, dir, Fixture("numeric_genre.m4a"));
    const QJsonObject tags =
        Probe(task.m_strDest)[QStringLiteral("format")][QStringLiteral("tags")].toObject();
    // Genre 9 counted from 1 is Jazz; counted from 0 it would be Metal.
    EXPECT_EQ(tags[QStringLiteral("genre")].toString(), QStringLiteral("Jazz"));
    EXPECT_EQ(tags[QStringLiteral("title")].toString(), QStringLiteral("Numeric"));
}

// The Info tag frame follows the ID3 tag, where decoders find its delay and padding: the tagged
// file decodes to exactly the samples of the untagged one. A damaged metadata box converts the
// same audio without tags, and says so.
TEST(TagCopy, TagsLeaveTheAudioAsItIs)
{
    QTemporaryDir dir;
    EngineFixture engine;
    const QString tagged = Convert(engine, dir, Fixture("tagged.m4a")).m_strDest;
    QTemporaryDir plainDir;
    const QString plain = Convert(engine, plainDir, Fixture("tagged.m4a"), false).m_strDest;
    QTemporaryDir damagedDir;
    EngineFixture damagedEngine;
    const CConversionTask damaged = Convert(damagedEngine, damagedDir, Fixture("damaged_tags.m4a"));

    EXPECT_EQ(damagedEngine.Log(),
              (std::vector<LogLine>{{QStringLiteral("The metadata of %1 cannot be read; the MP3 "
                                                    "file gets no tags.")
                                         .arg(Fixture("damaged_tags.m4a")),
                                     LogWarning}}));
    for (const QString &path : {plain, damaged.m_strDest}) {
        EXPECT_EQ(uint8_t(Head(path, 1).at(0)), 0xFF) << path.toStdString();
        EXPECT_TRUE(ProbeMp3(path).bInfoTag) << path.toStdString();
    }

    const size_t nPlain = FfmpegDecodeS32(plain).size();
    EXPECT_EQ(nPlain, 2u * 22050u);
    EXPECT_EQ(FfmpegDecodeS32(tagged).size(), nPlain);
    EXPECT_EQ(FfmpegDecodeS32(damaged.m_strDest).size(), nPlain);
    const size_t nMpgPlain = MpgDecodedBytes(plain);
    EXPECT_EQ(nMpgPlain, nPlain * 2);
    EXPECT_EQ(MpgDecodedBytes(tagged), nMpgPlain);
}

// A picture larger than 16 MB is left out with a warning; the other pictures and the audio come
// through.
TEST(TagCopy, OversizedCoverIsLeftOut)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("big cover.m4a"));
    ASSERT_TRUE(QFile::copy(Fixture("tagged.m4a"), source));
    QFile(source).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    {
        TagLib::MP4::File file(QFile::encodeName(source).constData());
        ASSERT_TRUE(file.isValid());
        // 17 MB that start as a PNG file does.
        TagLib::ByteVector big(17 * 1024 * 1024, 'x');
        std::copy_n("\x89PNG\r\n\x1A\n", 8, big.data());
        TagLib::MP4::CoverArtList covers;
        covers.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::PNG, big));
        for (const TagLib::MP4::CoverArt &cover : file.tag()->item("covr").toCoverArtList())
            covers.append(cover);
        ASSERT_EQ(covers.size(), 3u);
        file.tag()->setItem("covr", covers);
        ASSERT_TRUE(file.save());
    }
    QTemporaryDir outDir;
    EngineFixture engine;
    const CConversionTask task = Convert(engine, outDir, source);
    EXPECT_EQ(engine.Log(),
              (std::vector<LogLine>{
                  {QStringLiteral("Cover of %1 left out: too large.").arg(source), LogWarning}}));
    EXPECT_LT(QFileInfo(task.m_strDest).size(), 1024 * 1024);
    const QJsonObject probe = Probe(task.m_strDest);
    EXPECT_EQ(
        probe[QStringLiteral("format")][QStringLiteral("tags")][QStringLiteral("title")].toString(),
        QStringLiteral("Ä é 日本"));
    // The two pictures of the fixture, in their order.
    ASSERT_EQ(probe[QStringLiteral("streams")].toArray().size(), 3);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Picture(task.m_strDest, i), Picture(Fixture("tagged.m4a"), i)) << i;
    // Exactly the samples of the source: decoders found the Info tag behind the ID3 tag.
    EXPECT_EQ(FfmpegDecodeS32(task.m_strDest).size(), 2u * 22050u);
}

} // namespace
