#include "batch/TaskPlanner.h"
#include "engine/EncodeStage.h"
#include "engine/EncoderModule.h"
#include "engine/ProcessStage.h"
#include "engine/TestPoint.h"
#include "filelist/AudioInfo.h"
#include "platform/MessageBox.h"
#include "settings/EncoderSettings.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace
{

struct Settings {
    int16_t nFreqIndex = 0;
    int16_t nChannelMode = 0;
    int16_t nBitrateIndex = 11;
};

// Plans a task for a fixture under the given settings, writing into dir.
CConversionTask Plan(const QTemporaryDir &dir, const QString &source, Settings s = {})
{
    EncoderSettings settings;
    settings.nFreqIndex = s.nFreqIndex;
    settings.nChannelMode = s.nChannelMode;
    settings.nBitrateIndex = s.nBitrateIndex;
    settings.strOutputFolder = dir.path() + QLatin1Char('/');
    FileListEntry entry;
    FillAudioColumns(source, entry);
    const QFileInfo info(source);
    return PlanTask(settings, info.absolutePath() + QLatin1Char('/'), info.fileName(), entry);
}

// Seconds of audio the decoder yields for a file: ffprobe's frame durations from frame 1 on, in
// the track's time scale.
double SourceSeconds(const QString &path)
{
    const auto probe = [&](const char *pszEntries) {
        return RunTool(QStringLiteral("ffprobe"),
                       {QStringLiteral("-v"), QStringLiteral("error"),
                        QStringLiteral("-ignore_editlist"), QStringLiteral("1"),
                        QStringLiteral("-select_streams"), QStringLiteral("a:0"),
                        QStringLiteral("-show_entries"), QLatin1String(pszEntries),
                        QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    };
    const QList<QByteArray> timeBase = probe("stream=time_base").trimmed().split('/');
    uint64_t nTotal = 0;
    bool bFirst = true;
    for (const QByteArray &line : probe("packet=duration").split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        if (!bFirst)
            nTotal += line.trimmed().toULongLong();
        bFirst = false;
    }
    return double(nTotal) * timeBase.value(0).toDouble() / timeBase.value(1).toDouble();
}

struct ConvertCase {
    const char *file;
    Settings settings;
    uint32_t nRate;
    uint32_t nChannels;
    uint32_t nBitrate;
};

class Conversion : public ::testing::TestWithParam<ConvertCase>
{
};

// A reference reader finds the rate, channels, a constant bitrate, an Info tag and the expected
// length in every MP3 file.
TEST_P(Conversion, ProducesTheMp3ThatWasAskedFor)
{
    const ConvertCase &c = GetParam();
    QTemporaryDir dir;
    EngineFixture engine;
    CConversionTask task = Plan(dir, Fixture(c.file), c.settings);
    ASSERT_EQ(engine.RunJob(task), 1);
    // A bitrate the output rate cannot carry is changed by the encoder, and the log says so.
    const int nAsked = g_bitrateTable[size_t(c.settings.nBitrateIndex)];
    std::vector<LogLine> expectedLog;
    if (uint32_t(nAsked) != c.nBitrate)
        expectedLog.push_back(
            {QStringLiteral("The bitrate %1 kbit/s is not possible at %2 Hz; %3 kbit/s is used.")
                 .arg(QString::number(nAsked), QString::number(c.nRate),
                      QString::number(c.nBitrate)),
             LogWarning});
    EXPECT_EQ(engine.LogBesidesLoudness(), expectedLog)
        << engine.LogTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(engine.Log().size(), expectedLog.size() + 1);
    EXPECT_NE(engine.m_prog.m_bRunning, 0);

    const Mp3Facts mp3 = ProbeMp3(task.m_strDest);
    EXPECT_EQ(mp3.nRate, c.nRate);
    EXPECT_EQ(mp3.nChannels, c.nChannels);
    EXPECT_TRUE(mp3.bConstantBitrate);
    EXPECT_EQ(mp3.nBitrate, c.nBitrate);
    EXPECT_TRUE(mp3.bInfoTag);
    const double dExpected = SourceSeconds(Fixture(c.file)) * c.nRate;
    const double nFrame = c.nRate >= 32000 ? 1152 : 576;
    EXPECT_NEAR(double(mp3.nSamplesPerChannel), dExpected, nFrame);
    // The encoder saw the samples the plan expected, to within the filters' and rate's edges.
    EXPECT_NEAR(double(engine.m_prog.m_nFileDone.load()) / c.nChannels, dExpected, nFrame);
    // The last progress message tells what reached the MP3 file against the plan.
    ASSERT_FALSE(engine.m_progress.empty());
    const double dInFile = double(mp3.nSamplesPerChannel) * c.nChannels;
    EXPECT_NEAR(engine.m_progress.back().first, dInFile * 100.0 / double(task.m_nTotalSamples),
                100.0 * c.nChannels / double(task.m_nTotalSamples));
}

// An Info tag needs a frame of at least its side information and 156 bytes, so the lowest
// bitrates carry none at 44.1 kHz; 32 kbit/s is tested at 8 kHz, where frames are larger.
INSTANTIATE_TEST_SUITE_P(Fixtures, Conversion,
                         ::testing::Values(ConvertCase{"stereo44.m4a", {}, 44100, 2, 128},
                                           ConvertCase{"mono22.m4a", {}, 22050, 1, 128},
                                           ConvertCase{"stereo48.m4a", {}, 44100, 2, 128},
                                           // LAME's highest bitrate at 8 kHz is 64 kbit/s.
                                           ConvertCase{"mono8.m4a", {}, 8000, 1, 64},
                                           ConvertCase{"surround51.m4a", {}, 44100, 2, 128},
                                           ConvertCase{"surround71.m4a", {}, 44100, 2, 128},
                                           ConvertCase{"short.m4a", {}, 44100, 2, 128},
                                           ConvertCase{"video_first.m4a", {}, 44100, 2, 128},
                                           ConvertCase{"mp3_first.m4a", {}, 44100, 2, 128},
                                           ConvertCase{"sbr_implicit.m4a", {}, 44100, 2, 128},
                                           ConvertCase{"sbr_explicit.m4a", {}, 44100, 2, 128},
                                           ConvertCase{"ps_implicit.m4a", {}, 44100, 2, 128},
                                           ConvertCase{"stereo44.m4a", {0, 1, 7}, 44100, 1, 64},
                                           ConvertCase{"mono22.m4a", {0, 2, 11}, 22050, 2, 128},
                                           ConvertCase{"stereo48.m4a", {8, 0, 16}, 44100, 2, 320},
                                           ConvertCase{"stereo44.m4a", {5, 0, 11}, 22050, 2, 128},
                                           // LAME's highest bitrate at 22.05 kHz is 160 kbit/s.
                                           ConvertCase{"stereo44.m4a", {5, 0, 16}, 22050, 2, 160},
                                           ConvertCase{"stereo44.m4a", {1, 0, 3}, 8000, 2, 32},
                                           ConvertCase{"mono8.m4a", {8, 2, 7}, 44100, 2, 64},
                                           ConvertCase{"mono8.m4a", {1, 1, 3}, 8000, 1, 32}));

// A file whose audio lies in movie fragments converts to the length of its audio, within one AAC
// frame. The reference is ffmpeg's decode of the same audio in a plain file: of the fragmented
// files ffmpeg also decodes the encoder's lead-in frame and the whole last frame, which only the
// plain file's edit list tells it to leave out.
TEST(Pipeline, FragmentedFilesKeepTheirLength)
{
    const double dSource = double(FfmpegDecodeS32(Fixture("stereo44.m4a")).size()) / 2;
    for (const char *pszFile : {"fragmented.m4a", "fragmented_moof.m4a"}) {
        QTemporaryDir dir;
        EngineFixture engine;
        CConversionTask task = Plan(dir, Fixture(pszFile));
        ASSERT_EQ(engine.RunJob(task), 1) << pszFile;
        EXPECT_NEAR(double(ProbeMp3(task.m_strDest).nSamplesPerChannel), dSource, 1024) << pszFile;
    }
}

// A file is encoded with the bitrate it was planned with.
TEST(Pipeline, TheBitrateIsThePlannedOne)
{
    QTemporaryDir dir;
    EngineFixture engine;
    CConversionTask task = Plan(dir, Fixture("stereo44.m4a"), {0, 0, 7});
    ASSERT_EQ(engine.RunJob(task), 1);
    EXPECT_EQ(ProbeMp3(task.m_strDest).nBitrate, 64u);
}

// The chain's fixed filters: the 7 kHz low-pass and the 100 Hz high-pass each take their tone down
// as a two-pole filter does, while the tones between them pass.
TEST(Pipeline, FiltersShapeTheSpectrum)
{
    QTemporaryDir dir;
    EngineFixture engine;
    CConversionTask task = Plan(dir, Fixture("stereo44.m4a"));
    ASSERT_EQ(engine.RunJob(task), 1);
    const std::vector<float> out = FfmpegDecodeFloat(task.m_strDest);
    const auto level = [&](uint32_t nChannel, double dFrequency) {
        return ToneAmplitude(out, 2, nChannel, 44100, dFrequency, 22050, 44100);
    };
    const auto dB = [](double a, double b) { return 20 * std::log10(a / b); };
    // Left: 1 kHz at 0.3 and 50 Hz at 0.2; right: 2 kHz at 0.3 and 10 kHz at 0.2.
    EXPECT_NEAR(dB(level(0, 1000), 0.3), 0.0, 1.0);
    EXPECT_NEAR(dB(level(1, 2000), 0.3), 0.0, 1.0);
    EXPECT_LT(dB(level(1, 10000), 0.2), -6.0);
    EXPECT_LT(dB(level(0, 50), 0.2), -10.0);
}

// A tone's amplitude in the two channels of a 44.1 kHz stereo decode, from 0.5 s to 1.5 s.
double StereoToneLevel(const std::vector<float> &out, double dTone)
{
    return ToneAmplitude(out, 2, 0, 44100, dTone, 22050, 44100) +
           ToneAmplitude(out, 2, 1, 44100, dTone, 22050, 44100);
}

struct SurroundCase {
    const char *file;
    std::vector<double> tones; // one per channel, but the low-frequency channel's
};

class Surround : public ::testing::TestWithParam<SurroundCase>
{
};

// 5.1 and 7.1 mix down into two channels: every input channel's tone reaches the MP3 file.
TEST_P(Surround, MixesDownToStereo)
{
    QTemporaryDir dir;
    EngineFixture engine;
    CConversionTask task = Plan(dir, Fixture(GetParam().file));
    ASSERT_EQ(task.m_nOutChannels, 2u);
    ASSERT_EQ(engine.RunJob(task), 1);
    const std::vector<float> out = FfmpegDecodeFloat(task.m_strDest);
    for (double dTone : GetParam().tones)
        EXPECT_GT(StereoToneLevel(out, dTone), 0.02) << dTone;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, Surround,
    ::testing::Values(SurroundCase{"surround51.m4a", {300, 400, 500, 600, 700}},
                      SurroundCase{"surround71.m4a", {300, 400, 500, 600, 700, 800, 900}}));

// Eight channels of synthetic tones through the processing stage alone.
TEST(Pipeline, EightChannelsMixDownToStereo)
{
    QTemporaryDir dir;
    EngineFixture engine;
    CConversionTask task;
    task.m_strDest = dir.filePath(QStringLiteral("eight.mp3"));
    task.m_nSourceRate = task.m_nOutRate = 44100;
    task.m_nSourceChannels = 8;
    task.m_nOutChannels = 2;
    task.m_nTotalSamples = 44100 * 2 * 2;
    task.m_pEncoderInput = engine.m_processed;
    engine.m_prog.m_nOverallTotal = task.m_nTotalSamples;
    const double tones[8] = {300, 400, 500, 600, 700, 800, 900, 1100};
    std::vector<int32_t> pcm(44100 * 2 * 8);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] =
            int32_t(0.1 * 2147483647.0 * std::sin(2 * M_PI * tones[i % 8] * double(i / 8) / 44100));
    engine.Job().Begin(task);
    ASSERT_EQ(engine.m_decoded->Write(pcm.data(), uint32_t(pcm.size())), pcm.size());
    EXPECT_EQ(CProcessStage(engine.Job()).Process(), 1);
    ASSERT_TRUE(JoinPumping(engine.m_prog.m_pEncoderThread, 60000));
    const std::vector<float> out = FfmpegDecodeFloat(task.m_strDest);
    ASSERT_EQ(ProbeMp3(task.m_strDest).nChannels, 2u);
    for (double dTone : tones)
        EXPECT_GT(StereoToneLevel(out, dTone), 0.01) << dTone;
}

// Clearing the run flag mid-file ends every stage; the MP3 file is finished, tagged and shorter,
// and named so that neither a person nor a later run takes it for the whole file.
TEST(Pipeline, CancelInMidFileKeepsAShorterFileNamedCutShort)
{
    const struct {
        QStringList existing;
        const char *pszKept;
    } cases[] = {
        {{}, "long60 (cut short).mp3"},
        {{QStringLiteral("long60 (cut short).mp3")}, "long60 (cut short) (2).mp3"},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        for (const QString &strName : c.existing) {
            QFile file(dir.filePath(strName));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        EngineFixture engine;
        CConversionTask task = Plan(dir, Fixture("long60.m4a"));
        engine.m_prog.m_nOverallTotal = task.m_nTotalSamples;
        std::thread canceller([&] {
            while (engine.m_prog.m_nFileDone.load() < 44100 * 2 * 3)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine.m_prog.m_bRunning = 0;
        });
        const int32_t nResult = engine.RunJob(task);
        canceller.join();
        EXPECT_EQ(nResult, 1);
        const QString strKept = dir.filePath(QString::fromUtf8(c.pszKept));
        EXPECT_EQ(task.m_strDest, strKept);
        ASSERT_EQ(engine.Log().size(), 1u);
        EXPECT_EQ(engine.Log()[0].nSeverity, int(LogWarning));
        const QRegularExpression line(QStringLiteral("^Cut short at 00:00:[0-5]\\d of 00:01:00: ") +
                                      QRegularExpression::escape(strKept) + QStringLiteral("\\.$"));
        EXPECT_TRUE(line.match(engine.Log()[0].strText).hasMatch())
            << engine.Log()[0].strText.toStdString();
        QStringList expected = c.existing;
        expected << QString::fromUtf8(c.pszKept);
        expected.sort();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
        const Mp3Facts mp3 = ProbeMp3(strKept);
        EXPECT_TRUE(mp3.bInfoTag);
        EXPECT_TRUE(mp3.bConstantBitrate);
        EXPECT_GT(mp3.nSamplesPerChannel, 44100u * 2);
        EXPECT_LT(mp3.nSamplesPerChannel, 44100u * 50);
    }
}

// Cancelled before the encoder took any audio, a file leaves nothing: no MP3 of a tag alone.
TEST(Pipeline, CancelBeforeAnyAudioLeavesNothing)
{
    QTemporaryDir dir;
    EngineFixture engine;
    CConversionTask task = Plan(dir, Fixture("long60.m4a"));
    engine.m_services.job.testHook = [&](TestPoint point, const QString &) {
        if (point == TestPoint::CreatingUnnamedFile)
            engine.m_prog.m_bRunning = 0;
        return 0;
    };
    const int32_t nResult = engine.RunJob(task);
    EXPECT_EQ(nResult, 1);
    EXPECT_TRUE(engine.Log().empty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});
}

TEST(Pipeline, MissingEncoderModuleFailsTheFile)
{
    QTemporaryDir dir;
    EngineFixture engine;
    RecordingMessageBox &box = engine.m_services.messageBox;
    for (const QString &strModule :
         {dir.filePath(QStringLiteral("lame_enc.so")), QStringLiteral("lame_enc.so")}) {
        engine.m_services.job.strEncoderModule = strModule;
        engine.m_prog.m_bRunning = 1;
        box.m_texts.clear();
        CConversionTask task = Plan(dir, Fixture("stereo44.m4a"));
        EXPECT_EQ(engine.RunJob(task), 1);
        EXPECT_EQ(engine.m_prog.m_bRunning, 0);
        EXPECT_EQ(box.m_texts, QStringList{QStringLiteral("Error Loading Lame_enc.dll")});
        EXPECT_FALSE(QFile::exists(task.m_strDest));
    }
    const std::vector<LogLine> expected(2,
                                        {QStringLiteral("Error loading lame_enc.dll"), LogError});
    EXPECT_EQ(engine.Log(), expected);
}

TEST(Pipeline, UncreatableDestinationFailsTheFile)
{
    QTemporaryDir dir;
    EngineFixture engine;
    CConversionTask task = Plan(dir, Fixture("stereo44.m4a"));
    task.m_strDest = dir.filePath(QStringLiteral("no/such/folder/out.mp3"));
    EXPECT_EQ(engine.RunJob(task), 1);
    EXPECT_EQ(engine.m_prog.m_bRunning, 0);
    const std::vector<LogLine> expected = {
        {QStringLiteral("Error creating file %1 (No such file or directory)").arg(task.m_strDest),
         LogError}};
    EXPECT_EQ(engine.Log(), expected);
}

// While paused the encoder takes nothing and reports nothing; the upstream stages fill their
// buffers and wait.
TEST(Pipeline, PauseHoldsTheWholePipeline)
{
    QTemporaryDir dir;
    EngineFixture engine;
    CConversionTask task = Plan(dir, Fixture("long60.m4a"));
    engine.m_prog.m_bPaused = 1;
    engine.m_prog.m_nOverallTotal = task.m_nTotalSamples;
    std::chrono::steady_clock::time_point resumed;
    std::thread resumer([&] {
        // Both buffers full: the decoder waits for room behind the stalled chain.
        while (engine.m_processed->FreeSpace() > 8192 || engine.m_decoded->FreeSpace() > 8192)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        EXPECT_EQ(engine.m_prog.m_nFileDone.load(), 0u);
        EXPECT_GT(engine.m_processed->Available(), 0u);
        resumed = std::chrono::steady_clock::now();
        engine.m_prog.m_bPaused = 0;
    });
    const int32_t nResult = engine.RunJob(task);
    resumer.join();
    // Progress goes out at most every 100 ms while running and never while paused, so the pause
    // (well over a second) adds no message.
    const auto nRunMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - resumed)
                            .count();
    EXPECT_LE(engine.m_progress.size(), size_t(nRunMs / 100 + 2));
    EXPECT_EQ(nResult, 1);
    EXPECT_NE(engine.m_prog.m_bRunning, 0);
    ASSERT_FALSE(engine.m_progress.empty());
    EXPECT_TRUE(ProbeMp3(task.m_strDest).bInfoTag);
}

// The encoder's input can grow between its look at the upstream flags and its look at the fill
// level; a chunk still never exceeds the chunk buffers, and nothing is lost.
TEST(Encoder, InputGrowingAtTheEndStaysWithinTheChunk)
{
    QTemporaryDir dir;
    EngineFixture engine;
    CConversionTask task;
    task.m_strSource = Fixture("stereo44.m4a");
    task.m_strDest = dir.filePath(QStringLiteral("grown.mp3"));
    task.m_nSourceRate = task.m_nOutRate = 44100;
    task.m_nSourceChannels = task.m_nOutChannels = 2;
    task.m_nTotalSamples = 10000;
    task.m_pEncoderInput = engine.m_processed;
    task.m_bProcessing = 1;
    engine.Job().Begin(task);
    ASSERT_EQ(engine.Job().CheckSource(task.m_strSource), 1);
    std::vector<int32_t> pcm(10000);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = int32_t(0.3 * 2147483647.0 * std::sin(2 * M_PI * 1000 * double(i / 2) / 44100));
    bool bDelivered = false;
    // Processing writes its last four chunks and ends just after the encoder saw it running.
    engine.m_services.job.testHook = [&](TestPoint point, const QString &) {
        if (point == TestPoint::EncoderInput && !bDelivered) {
            bDelivered = true;
            engine.m_processed->Write(pcm.data(), uint32_t(pcm.size()));
            engine.Job().m_task.m_bProcessing = 0;
        }
        return 0;
    };
    EXPECT_EQ(CEncodeStage(engine.Job()).Encode(), 1);
    EXPECT_TRUE(engine.Log().empty()) << engine.LogTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(engine.m_prog.m_nFileDone.load(), 10000u);
    EXPECT_EQ(ProbeMp3(task.m_strDest).nSamplesPerChannel, 5000u);
}

// Samples that do not fill a whole frame of the planned channels fail the file in the stage that
// meets them, instead of shifting every channel after them.
TEST(Pipeline, APartialFrameFailsTheStageThatMeetsIt)
{
    for (const bool bEncoder : {false, true}) {
        QTemporaryDir dir;
        EngineFixture engine;
        CConversionTask task;
        task.m_strSource = Fixture("stereo44.m4a");
        task.m_strDest = dir.filePath(QStringLiteral("partial.mp3"));
        task.m_nSourceRate = task.m_nOutRate = 44100;
        task.m_nSourceChannels = task.m_nOutChannels = 2;
        task.m_pEncoderInput = engine.m_processed;
        engine.Job().Begin(task);
        ASSERT_EQ(engine.Job().CheckSource(task.m_strSource), 1);
        const int32_t three[3] = {1 << 20, 2 << 20, 3 << 20};
        if (bEncoder) {
            engine.m_processed->Write(three, 3);
            CEncodeStage(engine.Job()).Encode();
        } else {
            engine.m_decoded->Write(three, 3);
            CProcessStage(engine.Job()).Process();
            ASSERT_TRUE(JoinPumping(engine.m_prog.m_pEncoderThread, 60000));
        }
        const std::vector<LogLine> expected = {
            {QStringLiteral("The %1 audio of %2 ends inside a frame of 2 channels.")
                 .arg(bEncoder ? QStringLiteral("processed") : QStringLiteral("decoded"),
                      task.m_strSource),
             LogError}};
        EXPECT_EQ(engine.Log(), expected) << bEncoder;
        EXPECT_EQ(engine.m_prog.m_bRunning, 0);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{});
    }
}

// A destination that appears after its name was chosen is never replaced.
TEST(Pipeline, ExistingFileIsNeverOverwritten)
{
    QTemporaryDir dir;
    EngineFixture engine;
    CConversionTask task = Plan(dir, Fixture("short.m4a"));
    QFile existing(task.m_strDest);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    QFile second(dir.filePath(QStringLiteral("short (2).mp3")));
    ASSERT_TRUE(second.open(QIODevice::WriteOnly));
    second.close();
    const QString strPlanned = task.m_strDest;
    ASSERT_EQ(engine.RunJob(task), 1);
    EXPECT_EQ(task.m_strDest, dir.filePath(QStringLiteral("short (3).mp3")));
    QFile check(strPlanned);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("keep me"));
    EXPECT_EQ(QFileInfo(second).size(), 0);
    EXPECT_EQ(ProbeMp3(task.m_strDest).nChannels, 2u);
}

} // namespace
