// One long file encoded on several cores: the MP3 joined from the segments against the one the
// same file gives when encoded in one piece (-j 1), both decoded by ffmpeg: it decodes without an
// error in ffmpeg and mpg123, has the same length in samples, and differs from it by no more than
// coding noise in any frame. The sources use no noise substitution: the decoder fills such bands
// with noise from a generator that a segment starts afresh, so that there they differ as two
// noises do.
#include "support/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace
{

struct ToolRun {
    int nExit = -1;
    QString strErr;
};

ToolRun RunCapturing(const QString &strProgram, const QStringList &args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(strProgram, args);
    EXPECT_TRUE(process.waitForFinished(300000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

ToolRun RunCli(const QStringList &args)
{
    return RunCapturing(QStringLiteral(SONWICK_CLI), args);
}

// The largest difference of the two decoded files over any 1152-sample window, in dBFS.
double WorstWindowDifference(const std::vector<float> &a, const std::vector<float> &b,
                             uint32_t nChannels)
{
    const size_t nWindow = 1152 * size_t(nChannels);
    double fWorst = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); i += nWindow) {
        double fPeak = 0;
        for (size_t k = i; k < std::min({i + nWindow, a.size(), b.size()}); ++k)
            fPeak = std::max(fPeak, double(std::fabs(a[k] - b[k])));
        fWorst = std::max(fWorst, fPeak);
    }
    return fWorst > 0 ? 20.0 * std::log10(fWorst) : -200.0;
}

struct SpreadCase {
    const char *pszName;
    // An ffmpeg lavfi source, 130 s long: long enough to be spread.
    const char *pszSource;
    QStringList encoderArgs;
    uint32_t nChannels;
};

void PrintTo(const SpreadCase &c, std::ostream *pOut)
{
    *pOut << c.pszName;
}

class CliSpread : public ::testing::TestWithParam<SpreadCase>
{
};

TEST_P(CliSpread, JoinedMp3DecodesAsTheOnePieceOneDoes)
{
    const SpreadCase &c = GetParam();
    TempConfigHome config;
    QTemporaryDir dir;
    const QString strSource = dir.filePath(QStringLiteral("source.m4a"));
    ASSERT_TRUE(MakeLavfiSource(strSource, QString::fromUtf8(c.pszSource), 130,
                                {QStringLiteral("-aac_pns"), QStringLiteral("0")}));

    const QString strSpread = dir.filePath(QStringLiteral("spread"));
    const QString strWhole = dir.filePath(QStringLiteral("whole"));
    const ToolRun spread =
        RunCli(c.encoderArgs + QStringList{QStringLiteral("-j"), QStringLiteral("2"),
                                           QStringLiteral("-o"), strSpread, strSource});
    ASSERT_EQ(spread.nExit, 0) << spread.strErr.toStdString();
    EXPECT_TRUE(spread.strErr.contains(QStringLiteral("Encoding on 2 cores.")))
        << spread.strErr.toStdString();
    const ToolRun whole =
        RunCli(c.encoderArgs + QStringList{QStringLiteral("-j"), QStringLiteral("1"),
                                           QStringLiteral("-o"), strWhole, strSource});
    ASSERT_EQ(whole.nExit, 0) << whole.strErr.toStdString();
    EXPECT_FALSE(whole.strErr.contains(QStringLiteral("cores")));

    const QString strJoined = strSpread + QStringLiteral("/source.mp3");
    const QString strOnePiece = strWhole + QStringLiteral("/source.mp3");
    const ToolRun ffmpeg =
        RunCapturing(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-err_detect"),
                      QStringLiteral("crccheck+bitstream+buffer"), QStringLiteral("-i"), strJoined,
                      QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    EXPECT_EQ(ffmpeg.nExit, 0);
    EXPECT_TRUE(ffmpeg.strErr.isEmpty()) << ffmpeg.strErr.toStdString();
    const ToolRun mpg123 = RunCapturing(QStringLiteral("mpg123"),
                                        {QStringLiteral("-q"), QStringLiteral("-t"), strJoined});
    EXPECT_EQ(mpg123.nExit, 0);
    EXPECT_TRUE(mpg123.strErr.trimmed().isEmpty()) << mpg123.strErr.toStdString();

    const Mp3Facts joined = ProbeMp3(strJoined);
    const Mp3Facts onePiece = ProbeMp3(strOnePiece);
    // At 8 kbit/s a frame has no room for an Info tag; the encoder then writes none.
    EXPECT_EQ(joined.bInfoTag, onePiece.bInfoTag);
    EXPECT_TRUE(joined.bConstantBitrate);
    EXPECT_EQ(joined.nSamplesPerChannel, onePiece.nSamplesPerChannel);
    const std::vector<float> a = FfmpegDecodeFloat(strJoined);
    const std::vector<float> b = FfmpegDecodeFloat(strOnePiece);
    EXPECT_EQ(a.size(), b.size());
    EXPECT_LT(WorstWindowDifference(a, b, c.nChannels), -30.0);
}

// Clicks every half second put a transient at or near every join; the quieter tone between keeps
// the encoder busy.
#define SONWICK_CLICKS                                                                             \
    "aevalsrc=0.3*sin(2*PI*440*t)+0.6*lt(mod(t\\,0.5)\\,0.004)*sin(2*PI*3000*t)|"                  \
    "0.3*sin(2*PI*660*t)+0.6*lt(mod(t+0.25\\,0.5)\\,0.004)*sin(2*PI*2500*t)"
constexpr const char *kClicks = SONWICK_CLICKS ":s=44100";
constexpr const char *kClicks48k = SONWICK_CLICKS ":s=48000";

INSTANTIATE_TEST_SUITE_P(
    Cases, CliSpread,
    ::testing::Values(SpreadCase{"StereoClicks", kClicks, {}, 2},
                      SpreadCase{"Mono",
                                 "anoisesrc=c=pink:a=0.3:r=44100:seed=3",
                                 {QStringLiteral("-c"), QStringLiteral("mono")},
                                 1},
                      SpreadCase{"Mono22050",
                                 "anoisesrc=c=pink:a=0.3:r=44100:seed=4",
                                 {QStringLiteral("-c"), QStringLiteral("mono"),
                                  QStringLiteral("-r"), QStringLiteral("22050")},
                                 1},
                      SpreadCase{"Eight_kbits",
                                 "anoisesrc=c=brown:a=0.4:r=8000:seed=5",
                                 {QStringLiteral("-c"), QStringLiteral("mono"),
                                  QStringLiteral("-b"), QStringLiteral("8")},
                                 1},
                      SpreadCase{"Stereo320From48k",
                                 kClicks48k,
                                 {QStringLiteral("-b"), QStringLiteral("320"), QStringLiteral("-r"),
                                  QStringLiteral("44100")},
                                 2}),
    [](const ::testing::TestParamInfo<SpreadCase> &param) { return param.param.pszName; });

} // namespace
