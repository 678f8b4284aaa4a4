#include "engine/ConversionTask.h"
#include "engine/DecodeStage.h"
#include "engine/SampleConvert.h"
#include "media/AudioDetails.h"
#include "platform/WorkerThread.h"
#include "support/Mp4Builder.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace
{

CConversionTask TaskFor(const QString &path)
{
    AudioDetails details;
    ReadAudioDetails(path, details);
    CConversionTask task;
    task.m_strSource = path;
    task.m_nSourceRate = details.nSampleRate;
    task.m_nSourceChannels = details.nChannels;
    return task;
}

struct Decoded {
    int32_t nResult;
    std::vector<int32_t> samples;
    std::vector<LogLine> log;
    bool bStillRunning;
};

Decoded DecodeFile(const QString &path)
{
    EngineFixture engine;
    engine.Job().Begin(TaskFor(path));
    Decoded d;
    d.nResult = engine.Job().CheckSource(path) ? CDecodeStage(engine.Job()).Decode() : -1;
    d.samples = DrainRing(*engine.m_decoded);
    d.log = engine.Log();
    d.bStillRunning = engine.m_prog.m_bRunning != 0;
    return d;
}

// Maximum and RMS difference between two decodes in full-scale units, over their common span
// less nEdge values at either end.
struct Difference {
    double dMax = 0;
    double dRms = 0;
};
Difference Compare(const std::vector<int32_t> &a, const std::vector<int32_t> &b, size_t nEdge)
{
    Difference d;
    const size_t nEnd = std::min(a.size(), b.size());
    if (nEnd <= 2 * nEdge)
        return {1, 1};
    double dSum = 0;
    for (size_t i = nEdge; i < nEnd - nEdge; ++i) {
        const double x = (double(a[i]) - double(b[i])) / 2147483648.0;
        d.dMax = std::max(d.dMax, std::fabs(x));
        dSum += x * x;
    }
    d.dRms = std::sqrt(dSum / double(nEnd - 2 * nEdge));
    return d;
}

// faad shares our decoding library and its trimming rules, so it must agree bit for bit and the
// whole of our output must be a prefix of its output.
TEST(Decoder, MatchesFaadExactly)
{
    for (const char *name : {"stereo44.m4a", "surround51.m4a", "mono8.m4a", "sbr_implicit.m4a",
                             "sbr_explicit.m4a", "ps_implicit.m4a", "ps_explicit.m4a"}) {
        const Decoded ours = DecodeFile(Fixture(name));
        ASSERT_EQ(ours.nResult, 1) << name;
        EXPECT_TRUE(ours.log.empty()) << name;
        std::vector<int32_t> reference = FaadDecodeS32(Fixture(name));
        const uint32_t nChannels = TaskFor(Fixture(name)).m_nSourceChannels;
        if (nChannels == 6) {
            // faad writes 5.1 in file order (FL FR FC LFE BL BR); the library gives
            // FC FL FR BL BR LFE.
            const size_t kFromLibrary[6] = {1, 2, 0, 5, 3, 4};
            std::vector<int32_t> reordered(ours.samples.size());
            for (size_t f = 0; f + 6 <= ours.samples.size(); f += 6)
                for (size_t c = 0; c < 6; ++c)
                    reordered[f + c] = ours.samples[f + kFromLibrary[c]];
            reference.resize(std::min(reference.size(), reordered.size()));
            EXPECT_TRUE(reordered == reference) << name;
            continue;
        }
        if (nChannels == 1) {
            // faad writes mono as two identical channels; we fold them into one.
            for (size_t i = 0; i < reference.size() / 2; ++i)
                reference[i] = reference[2 * i];
            reference.resize(reference.size() / 2);
        }
        ASSERT_GE(reference.size(), ours.samples.size()) << name;
        reference.resize(ours.samples.size());
        EXPECT_TRUE(ours.samples == reference) << name;
    }
}

// An independent decoder agrees to within its own rounding, away from the first and last frames,
// where the two decoders treat the edges of the stream differently.
TEST(Decoder, AgreesWithFfmpeg)
{
    for (const char *name : {"stereo44.m4a", "stereo48.m4a", "mono22.m4a", "quiet.m4a"}) {
        const Decoded ours = DecodeFile(Fixture(name));
        ASSERT_EQ(ours.nResult, 1);
        const uint32_t nChannels = TaskFor(Fixture(name)).m_nSourceChannels;
        const Difference d =
            Compare(ours.samples, FfmpegDecodeS32(Fixture(name)), 2048 * nChannels);
        EXPECT_LT(d.dRms, 3e-4) << name;
        EXPECT_LT(d.dMax, 1e-2) << name;
    }
}

// Durations of the AAC frames as ffprobe reads them from the container.
std::vector<uint64_t> ProbeDurations(const QString &path)
{
    const QByteArray out =
        RunTool(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ignore_editlist"),
                 QStringLiteral("1"), QStringLiteral("-select_streams"), QStringLiteral("a:0"),
                 QStringLiteral("-show_entries"), QStringLiteral("packet=duration"),
                 QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    std::vector<uint64_t> durations;
    for (const QByteArray &line : out.split('\n'))
        if (!line.trimmed().isEmpty())
            durations.push_back(line.trimmed().toULongLong());
    return durations;
}

// With trusted durations, frame 0 yields nothing and every later frame its duration, so the
// last frame is cut to its container length.
TEST(Decoder, LengthFollowsTheContainerDurations)
{
    for (const char *name : {"stereo44.m4a", "short.m4a", "surround51.m4a", "surround71.m4a",
                             "mono8.m4a", "sbr_explicit.m4a", "video_first.m4a"}) {
        const auto durations = ProbeDurations(Fixture(name));
        ASSERT_FALSE(durations.empty());
        uint64_t nExpected = 0;
        for (size_t i = 1; i < durations.size(); ++i)
            nExpected += durations[i];
        const Decoded ours = DecodeFile(Fixture(name));
        EXPECT_EQ(ours.samples.size(), nExpected * TaskFor(Fixture(name)).m_nSourceChannels)
            << name;
    }
}

// A time scale that is not the decoder's rate (implicit SBR) passes every frame whole.
TEST(Decoder, ImplicitSbrPassesWholeFrames)
{
    const Decoded ours = DecodeFile(Fixture("sbr_implicit.m4a"));
    const size_t nFrames = ProbeDurations(Fixture("sbr_implicit.m4a")).size();
    EXPECT_EQ(ours.samples.size(), (nFrames - 1) * 2048 * 2);
}

// A -70 dBFS passage must come through with its own level and shape, not as the constant
// offset that cutting samples to their top bits would leave.
TEST(Decoder, QuietPassageSurvives)
{
    const Decoded ours = DecodeFile(Fixture("quiet.m4a"));
    ASSERT_EQ(ours.nResult, 1);
    // The middle half second of the quiet second, 1.25 s to 1.75 s, both channels.
    const size_t nFirst = size_t(1.25 * 44100) * 2, nLast = size_t(1.75 * 44100) * 2;
    ASSERT_GT(ours.samples.size(), nLast);
    const std::vector<int32_t> reference = FfmpegDecodeS32(Fixture("quiet.m4a"));
    ASSERT_GT(reference.size(), nLast);
    const auto level = [&](const std::vector<int32_t> &v, double &dMean) {
        double dSum = 0, dSquares = 0;
        for (size_t i = nFirst; i < nLast; ++i) {
            const double x = v[i] / 2147483648.0;
            dSum += x;
            dSquares += x * x;
        }
        dMean = dSum / double(nLast - nFirst);
        return 10 * std::log10(dSquares / double(nLast - nFirst));
    };
    double dMean = 0, dReferenceMean = 0;
    const double dLevel = level(ours.samples, dMean);
    EXPECT_LT(dLevel, -70.0);
    EXPECT_NEAR(dLevel, level(reference, dReferenceMean), 0.1);
    EXPECT_LT(std::fabs(dMean), 1e-6);
    double dMax = 0;
    for (size_t i = nFirst; i < nLast; ++i)
        dMax = std::max(dMax, std::fabs(double(ours.samples[i]) - reference[i]) / 2147483648.0);
    // Cutting to the top ten bits would leave errors of up to 2^-9.
    EXPECT_LT(dMax, 1e-5);
}

TEST(Decoder, ConvertsValuesToFullScaleIntegers)
{
    EXPECT_EQ(DoubleToSample(1.0), 2147483647);
    EXPECT_EQ(DoubleToSample(2.0), 2147483647);
    EXPECT_EQ(DoubleToSample(-1.0), -2147483647 - 1);
    EXPECT_EQ(DoubleToSample(-3.0), -2147483647 - 1);
    EXPECT_EQ(DoubleToSample(0.5), 1073741824);
    // Halves go to the even neighbour.
    EXPECT_EQ(DoubleToSample(2.5 / 2147483648.0), 2);
    EXPECT_EQ(DoubleToSample(3.5 / 2147483648.0), 4);
    EXPECT_EQ(DoubleToSample(-2.5 / 2147483648.0), -2);
    // Tiny values keep every bit.
    EXPECT_EQ(DoubleToSample(-1.0 / 2147483648.0), -1);
    // A damaged frame can decode to values that are no numbers: they become silence, not a
    // full-scale click.
    volatile double dNotANumber = std::nan(""); // computed when the test runs
    EXPECT_EQ(DoubleToSample(dNotANumber), 0);
    EXPECT_EQ(DoubleToSample(-dNotANumber), 0);
    EXPECT_EQ(DoubleToSample(HUGE_VAL), 2147483647);
    EXPECT_EQ(DoubleToSample(-HUGE_VAL), -2147483647 - 1);
}

struct FailureCase {
    const char *name;
    QString (*path)(const QTemporaryDir &);
    const char *message; // %1 stands for the path
    bool bSomeAudio;     // samples were decoded before the failure
};

class DecoderFailure : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(DecoderFailure, PostsOneErrorAndStops)
{
    const FailureCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = c.path(dir);
    EngineFixture engine;
    CConversionTask task;
    task.m_strSource = path;
    task.m_nSourceChannels = 2;
    engine.Job().Begin(task);
    ASSERT_EQ(engine.Job().CheckSource(path), 1);
    EXPECT_EQ(CDecodeStage(engine.Job()).Decode(), 0);
    EXPECT_EQ(engine.m_prog.m_bRunning, 0);
    QString strMessage = QString::fromLatin1(c.message);
    if (strMessage.contains(QLatin1String("%1")))
        strMessage = strMessage.arg(path);
    const std::vector<LogLine> expected = {{strMessage, LogError}};
    EXPECT_EQ(engine.Log(), expected);
    EXPECT_EQ(engine.m_decoded->Available() > 0, c.bSomeAudio);
}

QString WriteMp3OnlyFile(const QTemporaryDir &dir)
{
    Mp4Layout layout;
    layout.tracks.push_back(TrackFromFile(FixturePath("short.m4a")));
    layout.tracks[0].nObjectType = 0x6B;
    const QString path = dir.filePath(QStringLiteral("mp3only.m4a"));
    WriteFileBytes(path.toStdString(), BuildMp4(layout));
    return path;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecoderFailure,
    ::testing::Values(FailureCase{"NotMp4",
                                  [](const QTemporaryDir &) { return Fixture("not_mp4.m4a"); },
                                  "Error : could not open mp4 file : %1", false},
                      FailureCase{"NoAacTrack", WriteMp3OnlyFile, "Erroe code: -1", false},
                      FailureCase{"Truncated",
                                  [](const QTemporaryDir &) { return Fixture("truncated.m4a"); },
                                  "Reading from M4A file failed.", true},
                      // Planned as stereo, the file delivers six channels a frame.
                      FailureCase{"ChannelMismatch",
                                  [](const QTemporaryDir &) { return Fixture("surround51.m4a"); },
                                  "The audio of %1 has 6 channels, not the 2 planned.", false}),
    [](const auto &param) { return std::string(param.param.name); });

// Durations that disagree with the decoder in the first half of the file bring one warning and
// whole frames from then on; in the second half they only cut frames.
TEST(Decoder, WrongDurationsInTheFirstHalfWarnOnce)
{
    struct Case {
        size_t nFirstWrong;
        bool bWarned;
    };
    const TrackLayout original = TrackFromFile(FixturePath("stereo44.m4a"));
    const size_t nFrames = original.frames.size();
    for (const Case c : {Case{3, true}, Case{nFrames / 2 + 2, false}}) {
        TrackLayout t = original;
        for (size_t i = c.nFirstWrong; i < c.nFirstWrong + 3; ++i)
            t.durations[i] = 512;
        Mp4Layout layout;
        layout.tracks.push_back(t);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("durations.m4a"));
        WriteFileBytes(path.toStdString(), BuildMp4(layout));

        const Decoded ours = DecodeFile(path);
        EXPECT_EQ(ours.nResult, 1);
        EXPECT_TRUE(ours.bStillRunning);
        uint64_t nByDurations = 0;
        for (size_t i = 1; i < nFrames; ++i)
            nByDurations += t.durations[i];
        if (c.bWarned) {
            const std::vector<LogLine> expected = {
                {QStringLiteral("Incorrect frame duration."), LogWarning}};
            EXPECT_EQ(ours.log, expected);
            // Whole frames from the first wrong one on.
            uint64_t nExpected = 0;
            for (size_t i = 1; i < nFrames; ++i)
                nExpected += i < c.nFirstWrong ? t.durations[i] : 1024;
            EXPECT_EQ(ours.samples.size(), nExpected * 2);
        } else {
            EXPECT_TRUE(ours.log.empty());
            EXPECT_EQ(ours.samples.size(), nByDurations * 2);
        }
    }
}

// A stream whose configuration rules out SBR can still carry SBR data in a later frame, which
// doubles that frame's length after the decoding library sized its output for the first frames.
// The library must not write past its output then. Its writes are watched with valgrind, since
// the sanitizers only see the code built with them.
TEST(Decoder, AFrameThatTurnsOnSbrStaysInsideTheOutput)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "valgrind watches the plain build";
#endif
    // mono22 is AAC-LC at 22050 Hz whose configuration says "no SBR"; ps_implicit's frames carry
    // SBR and parametric stereo over the same core, one mono channel at 22050 Hz.
    TrackLayout track = TrackFromFile(FixturePath("mono22.m4a"));
    const TrackLayout withSbr = TrackFromFile(FixturePath("ps_implicit.m4a"));
    track.frames.resize(8);
    track.durations.resize(8);
    for (size_t i = 1; i < withSbr.frames.size(); ++i) {
        track.frames.push_back(withSbr.frames[i]);
        track.durations.push_back(1024);
    }
    Mp4Layout layout;
    layout.tracks.push_back(track);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sbr_later.m4a"));
    WriteFileBytes(path.toStdString(), BuildMp4(layout));
    int nExit = -1;
    RunTool(QStringLiteral("valgrind"),
            {QStringLiteral("-q"), QStringLiteral("--error-exitcode=99"),
             QStringLiteral(SONWICK_DECODE_REPLAY), path},
            &nExit);
    EXPECT_EQ(nExit, 0);
}

// With the ring buffer full, clearing the run flag ends the decoder without waiting for room.
TEST(Decoder, CancelWhileTheBufferIsFullEndsTheStage)
{
    EngineFixture engine;
    engine.Job().OwnRings(4096);
    SampleRing &small = *engine.Job().m_pDecoded;
    engine.Job().Begin(TaskFor(Fixture("stereo44.m4a")));
    ASSERT_EQ(engine.Job().CheckSource(Fixture("stereo44.m4a")), 1);
    std::atomic<int32_t> nResult{-1};
    CWorkerThread thread([&] { nResult = CDecodeStage(engine.Job()).Decode(); });
    thread.Resume();
    while (small.FreeSpace() >= 2048)
        std::this_thread::yield();
    // The decoder now waits for room that never comes.
    EXPECT_FALSE(thread.Join(50));
    engine.m_prog.m_bRunning = 0;
    EXPECT_TRUE(thread.Join(10000));
    EXPECT_EQ(nResult, 1);
    EXPECT_TRUE(engine.Log().empty());
}

} // namespace
