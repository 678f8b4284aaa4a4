// Sources whose audio is damaged in part or in whole: frames that cannot be decoded become silence
// of their length and the file ends with a warning; a file in which nothing decodes fails.
#include "batch/TaskPlanner.h"
#include "engine/LogSeverity.h"
#include "filelist/AudioInfo.h"
#include "settings/EncoderSettings.h"
#include "support/FragmentBuilder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>

namespace
{

// Where the payload of a file's top-level mdat box lies: its first byte and its size.
std::pair<size_t, size_t> MdatPayload(const Bytes &file)
{
    for (size_t nPos = 0; nPos + 8 <= file.size();) {
        const uint32_t nSize = uint32_t(file[nPos]) << 24 | uint32_t(file[nPos + 1]) << 16 |
                               uint32_t(file[nPos + 2]) << 8 | uint32_t(file[nPos + 3]);
        if (nSize < 8 || nPos + nSize > file.size())
            break;
        if (std::equal(file.begin() + long(nPos + 4), file.begin() + long(nPos + 8), "mdat"))
            return {nPos + 8, nSize - 8};
        nPos += nSize;
    }
    throw std::runtime_error("no mdat box");
}

QString Write(const QTemporaryDir &dir, const char *pszName, const Bytes &bytes)
{
    const QString path = dir.filePath(QLatin1String(pszName));
    WriteFileBytes(path.toStdString(), bytes);
    return path;
}

QString ZeroedAudio(const QTemporaryDir &dir, const char *pszFixture)
{
    Bytes file = ReadFileBytes(FixturePath(pszFixture));
    const auto [nAt, nSize] = MdatPayload(file);
    std::fill_n(file.begin() + long(nAt), nSize, 0);
    return Write(dir, "zeroed.m4a", file);
}

QString RandomAudio(const QTemporaryDir &dir, const char *pszFixture)
{
    Bytes file = ReadFileBytes(FixturePath(pszFixture));
    const auto [nAt, nSize] = MdatPayload(file);
    std::mt19937 random(1);
    for (size_t i = nAt; i < nAt + nSize; ++i)
        file[i] = uint8_t(random());
    return Write(dir, "random.m4a", file);
}

// 320 bytes in eight spots 16 KB apart from the middle of the audio on.
QString DamagedMiddle(const QTemporaryDir &dir, const char *pszFixture)
{
    Bytes file = ReadFileBytes(FixturePath(pszFixture));
    const auto [nAt, nSize] = MdatPayload(file);
    std::mt19937 random(2);
    for (size_t nSpot = 0; nSpot < 8; ++nSpot)
        for (size_t i = 0; i < 40; ++i)
            file[nAt + nSize / 2 + nSpot * 16384 + i] = uint8_t(random());
    return Write(dir, "damaged.m4a", file);
}

// The frames of a fragmented file in fragments whose runs give no durations, on a movie whose
// defaults give 0.
QString ZeroDurations(const QTemporaryDir &dir, const char *pszFixture)
{
    const std::string source = FixturePath(pszFixture);
    const TrackLayout frames = TrackFromFile(source);
    const FragmentedTrack track{MovieBoxOf(ReadFileBytes(source), 0), frames.frames,
                                frames.durations};
    const uint32_t nFrames = uint32_t(track.frames.size());
    std::vector<std::vector<TrackFragment>> fragments;
    for (auto [nFirst, nEnd] : {std::pair{0u, nFrames / 2}, std::pair{nFrames / 2, nFrames}}) {
        TrackFragment traf;
        traf.runs = {{nFirst, nEnd - nFirst, true, true, false}};
        fragments.push_back({traf});
    }
    return Write(dir, "zero_durations.m4a", BuildFragmentedMp4(track, fragments));
}

enum class Outcome { Fails, ConvertedWithWarning, Converted };

struct DamageCase {
    const char *name;
    // Makes the source from the fixture, whose length ffmpeg decodes for the MP3 to keep: the
    // damaged source is no reference, since ffmpeg drops the frames it cannot decode and takes
    // frames whose times are all 0 for one another.
    QString (*make)(const QTemporaryDir &, const char *pszFixture);
    const char *pszFixture;
    Outcome outcome;
};

class DamagedAudio : public ::testing::TestWithParam<DamageCase>
{
};

const QRegularExpression kWarning(QStringLiteral(
    "^(\\d+) frame\\(s\\) could not be decoded \\((\\d\\d):(\\d\\d):(\\d\\d)\\.(\\d{3}) "
    "of audio replaced by silence, first at (\\d\\d):(\\d\\d):(\\d\\d)\\.(\\d{3})\\)\\.$"));

double Seconds(const QRegularExpressionMatch &m, int nFirst)
{
    return m.captured(nFirst).toDouble() * 3600 + m.captured(nFirst + 1).toDouble() * 60 +
           m.captured(nFirst + 2).toDouble() + m.captured(nFirst + 3).toDouble() / 1000;
}

TEST_P(DamagedAudio, IsToldTrulyAndKeepsItsLength)
{
    const DamageCase &c = GetParam();
    QTemporaryDir dir;
    const QString source = c.make(dir, c.pszFixture);
    const QString strOut = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(strOut));
    EncoderSettings settings;
    settings.strOutputFolder = strOut + QLatin1Char('/');
    FileListEntry entry;
    FillAudioColumns(source, entry);
    const QFileInfo info(source);
    CConversionTask task =
        PlanTask(settings, info.absolutePath() + QLatin1Char('/'), info.fileName(), entry);
    EngineFixture engine;
    engine.RunJob(task);
    const std::vector<LogLine> log = engine.LogBesidesLoudness();
    const std::string strLog = engine.LogTexts().join(QLatin1Char('\n')).toStdString();
    const QStringList written = QDir(strOut).entryList(QDir::Files);

    if (c.outcome == Outcome::Fails) {
        ASSERT_EQ(log.size(), 1u) << strLog;
        EXPECT_EQ(log[0].nSeverity, LogError);
        EXPECT_TRUE(log[0].strText.startsWith(
            QStringLiteral("No audio of %1 could be decoded (").arg(source)))
            << strLog;
        EXPECT_EQ(engine.m_prog.m_bRunning, 0);
        EXPECT_EQ(written, QStringList{});
        return;
    }
    EXPECT_NE(engine.m_prog.m_bRunning, 0) << strLog;
    ASSERT_EQ(written, QStringList{QFileInfo(task.m_strDest).fileName()}) << strLog;
    const Mp3Facts mp3 = ProbeMp3(task.m_strDest);
    const double dReference = double(FfmpegDecodeS32(Fixture(c.pszFixture)).size()) / 2;
    // Within two frames of the source: ffmpeg and the decoder here treat its edges differently.
    EXPECT_NEAR(double(mp3.nSamplesPerChannel), dReference, 2048);
    EXPECT_TRUE(mp3.bInfoTag);

    if (c.outcome == Outcome::Converted) {
        EXPECT_TRUE(log.empty()) << strLog;
        EXPECT_EQ(engine.Job().m_bDamagedAudio.load(), 0);
        return;
    }
    ASSERT_EQ(log.size(), 1u) << strLog;
    EXPECT_EQ(log[0].nSeverity, LogWarning);
    const QRegularExpressionMatch m = kWarning.match(log[0].strText);
    ASSERT_TRUE(m.hasMatch()) << strLog;
    EXPECT_EQ(engine.Job().m_bDamagedAudio.load(), 1);
    // Each damaged frame stood for 1024 samples, and the damage lies in the middle of 60 s.
    const int nFrames = m.captured(1).toInt();
    EXPECT_GE(nFrames, 1);
    EXPECT_LE(nFrames, 32);
    EXPECT_NEAR(Seconds(m, 2), nFrames * 1024 / 44100.0, 0.001);
    EXPECT_NEAR(Seconds(m, 6), 30.0, 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, DamagedAudio,
    ::testing::Values(
        DamageCase{"ZeroedAudio", ZeroedAudio, "stereo44.m4a", Outcome::Fails},
        DamageCase{"RandomAudio", RandomAudio, "stereo44.m4a", Outcome::Fails},
        DamageCase{"DamagedMiddle", DamagedMiddle, "long60.m4a", Outcome::ConvertedWithWarning},
        DamageCase{"ZeroDurations", ZeroDurations, "fragmented_moof.m4a", Outcome::Converted}),
    [](const auto &param) { return std::string(param.param.name); });

} // namespace
