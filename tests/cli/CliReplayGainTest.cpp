// ReplayGain on the command line: the track gain and peak in the ID3v2 tag and in the Info frame,
// checked against ffmpeg's loudness measure of the MP3 and read back by ffprobe and mutagen; the
// option and the settings that leave it out; the log line.
#include "support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace
{

struct CliRun {
    int nExit = -1;
    QString strErr;
};

// The command line's log goes to standard error.
CliRun RunCli(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(SONWICK_CLI), args);
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// ffmpeg's integrated loudness of the MP3 (its ebur128 filter), in LUFS.
double FfmpegLoudness(const QString &strMp3)
{
    const QString strOut = QString::fromUtf8(
        RunTool(QStringLiteral("ffmpeg"),
                {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                 QStringLiteral("-i"), strMp3, QStringLiteral("-af"),
                 QStringLiteral("ebur128=metadata=1,ametadata=print:key=lavfi.r128.I:file=-"),
                 QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")}));
    const QStringList values = strOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (values.isEmpty())
        return NAN;
    return values.last().section(QLatin1Char('='), 1).toDouble();
}

// What mutagen reads from the Info frame's LAME extension: the track gain and the peak, "None"
// where a field is not set.
QStringList MutagenInfoGain(const QString &strMp3)
{
    return QString::fromUtf8(RunTool(QStringLiteral("/usr/bin/python3"),
                                     {QStringLiteral("-c"),
                                      QStringLiteral("import sys\nfrom mutagen.mp3 import MP3\n"
                                                     "i = MP3(sys.argv[1]).info\n"
                                                     "print(i.track_gain, i.track_peak)"),
                                      strMp3}))
        .split(QLatin1Char(' '), Qt::SkipEmptyParts)
        .replaceInStrings(QStringLiteral("\n"), QString());
}

// ffmpeg's track gain of the MP3 without its ID3v2 tag, so from the Info frame alone.
std::optional<double> FfprobeInfoGain(const QString &strMp3, const QString &strBare)
{
    QFile mp3(strMp3), bare(strBare);
    if (!mp3.open(QIODevice::ReadOnly) || !bare.open(QIODevice::WriteOnly))
        return std::nullopt;
    const QByteArray data = mp3.readAll();
    qsizetype nSkip = 0;
    if (data.startsWith("ID3") && data.size() >= 10) {
        for (int i = 6; i < 10; ++i)
            nSkip = (nSkip << 7) | (data[i] & 0x7F);
        nSkip += 10;
    }
    bare.write(data.mid(nSkip));
    bare.close();
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-hide_banner"), strBare});
    EXPECT_TRUE(probe.waitForFinished(60000));
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("replaygain: track gain - (-?[0-9.]+),"))
            .match(QString::fromUtf8(probe.readAllStandardError()));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toDouble();
}

struct LoudnessCase {
    const char *pszFixture;
    const char *pszWhat;
};

class CliReplayGain : public ::testing::TestWithParam<LoudnessCase>
{
};

TEST_P(CliReplayGain, TagsAgreeWithFfmpegsMeasureOfTheMp3)
{
    TempConfigHome config;
    QTemporaryDir out;
    const QString strFixture = QString::fromLatin1(GetParam().pszFixture);
    const CliRun run = RunCli({QStringLiteral("-j"), QStringLiteral("1"), QStringLiteral("-o"),
                               out.path(), Fixture(strFixture.toStdString() + ".m4a")});
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    const QString strMp3 = out.filePath(strFixture + QStringLiteral(".mp3"));

    const QString strGain = ProbeTag(strMp3, QStringLiteral("REPLAYGAIN_TRACK_GAIN"));
    const QString strPeak = ProbeTag(strMp3, QStringLiteral("REPLAYGAIN_TRACK_PEAK"));
    ASSERT_TRUE(
        QRegularExpression(QStringLiteral("^-?[0-9]+\\.[0-9]{2} dB$")).match(strGain).hasMatch())
        << strGain.toStdString();
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^[0-9]\\.[0-9]{6}$")).match(strPeak).hasMatch())
        << strPeak.toStdString();
    const double fGain = strGain.section(QLatin1Char(' '), 0, 0).toDouble();
    const double fPeak = strPeak.toDouble();
    EXPECT_FALSE(strGain.startsWith(QLatin1String("+")));

    // The gain brings ffmpeg's loudness of the MP3 to -18 LUFS.
    EXPECT_NEAR(fGain, -18.0 - FfmpegLoudness(strMp3), 0.5);
    EXPECT_GT(fPeak, 0.0);
    EXPECT_LE(fPeak, 1.0);

    // The Info frame carries the same values, in tenths of a decibel for the gain.
    const QStringList info = MutagenInfoGain(strMp3);
    ASSERT_EQ(info.size(), 2) << info.join(QLatin1Char(' ')).toStdString();
    EXPECT_NEAR(info[0].toDouble(), fGain, 0.05 + 1e-9);
    EXPECT_NEAR(info[1].toDouble(), fPeak, 1e-6);
    const std::optional<double> infoGain =
        FfprobeInfoGain(strMp3, out.filePath(QStringLiteral("bare.mp3")));
    ASSERT_TRUE(infoGain.has_value());
    EXPECT_NEAR(*infoGain, fGain, 0.05 + 1e-9);

    // One log line with the measure, in the tag's terms.
    const QRegularExpressionMatch line =
        QRegularExpression(
            QStringLiteral("Loudness (-?[0-9]+\\.[0-9]) LUFS, peak (-?[0-9]+\\.[0-9]) "
                           "dBFS, track gain ([+-][0-9]+\\.[0-9]{2}) dB\\.\\n"))
            .match(run.strErr);
    ASSERT_TRUE(line.hasMatch()) << run.strErr.toStdString();
    EXPECT_EQ(run.strErr.count(QStringLiteral(" Loudness ")), 1);
    EXPECT_EQ(line.captured(3).mid(line.captured(3).startsWith(QLatin1Char('+')) ? 1 : 0) +
                  QStringLiteral(" dB"),
              strGain);
    EXPECT_NEAR(line.captured(1).toDouble(), -18.0 - fGain, 0.05 + 1e-9);
    EXPECT_NEAR(line.captured(2).toDouble(), 20.0 * std::log10(fPeak), 0.05 + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, CliReplayGain,
                         ::testing::Values(LoudnessCase{"stereo44", "loud"},
                                           LoudnessCase{"quiet_gaps", "quiet_with_silence"},
                                           LoudnessCase{"mono22", "mono"},
                                           LoudnessCase{"mono8", "rate_8000"},
                                           LoudnessCase{"surround51", "downmixed_5_1"}),
                         [](const ::testing::TestParamInfo<LoudnessCase> &param) {
                             return std::string(param.param.pszWhat);
                         });

struct OptionCase {
    const char *pszName;
    const char *pszConfig; // Config.ini, or none
    bool bNoReplayGain;
    bool bReplayGain;
    bool bTitle;
    bool bId3; // whether the file starts with an ID3v2 tag at all
};

class CliReplayGainOption : public ::testing::TestWithParam<OptionCase>
{
};

TEST_P(CliReplayGainOption, FollowsTheOptionAndTheSettings)
{
    const OptionCase &c = GetParam();
    TempConfigHome config;
    if (c.pszConfig) {
        ASSERT_TRUE(config.WriteSettings(c.pszConfig));
    }
    QTemporaryDir out;
    QStringList args = {QStringLiteral("-q"), QStringLiteral("-o"), out.path()};
    if (c.bNoReplayGain)
        args << QStringLiteral("--no-replaygain");
    ASSERT_EQ(RunCli(args << Fixture("tagged.m4a")).nExit, 0);
    const QString strMp3 = out.filePath(QStringLiteral("tagged.mp3"));
    QFile mp3(strMp3);
    ASSERT_TRUE(mp3.open(QIODevice::ReadOnly));
    EXPECT_EQ(mp3.read(3) == "ID3", c.bId3);
    EXPECT_EQ(ProbeTag(strMp3, QStringLiteral("title")).isEmpty(), !c.bTitle);
    EXPECT_EQ(ProbeTag(strMp3, QStringLiteral("REPLAYGAIN_TRACK_GAIN")).isEmpty(), !c.bReplayGain);
    EXPECT_EQ(ProbeTag(strMp3, QStringLiteral("REPLAYGAIN_TRACK_PEAK")).isEmpty(), !c.bReplayGain);
    const QStringList info = MutagenInfoGain(strMp3);
    ASSERT_EQ(info.size(), 2);
    EXPECT_EQ(info[0] != QStringLiteral("None"), c.bReplayGain);
    EXPECT_EQ(info[1] != QStringLiteral("None"), c.bReplayGain);
    EXPECT_TRUE(DecodesCleanly(strMp3));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliReplayGainOption,
    ::testing::Values(OptionCase{"Default", nullptr, false, true, true, true},
                      OptionCase{"NoReplayGainOption", nullptr, true, false, true, true},
                      OptionCase{"ReplayGain0", "[MP3]\nReplayGain=0\n", false, false, true, true},
                      OptionCase{"CopyTags0", "[MP3]\nCopyTags=0\n", false, true, false, true},
                      OptionCase{"Neither", "[MP3]\nCopyTags=0\nReplayGain=0\n", false, false,
                                 false, false},
                      OptionCase{"ReplayGain1", "[mp3]\nreplaygain=1\n", false, true, true, true}),
    [](const ::testing::TestParamInfo<OptionCase> &param) {
        return std::string(param.param.pszName);
    });

// The largest sample of the MP3 as ffmpeg decodes it, in dBFS.
double FfmpegPeakDb(const QString &strMp3)
{
    const QStringList values =
        QString::fromUtf8(
            RunTool(QStringLiteral("ffmpeg"),
                    {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                     QStringLiteral("-i"), strMp3, QStringLiteral("-af"),
                     QStringLiteral("astats=metadata=1:reset=0,ametadata=print:key=lavfi.astats."
                                    "Overall.Peak_level:file=-"),
                     QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return values.isEmpty() ? NAN : values.last().section(QLatin1Char('='), 1).toDouble();
}

struct LevelCase {
    const char *pszName;
    // An ffmpeg lavfi source, two minutes of it.
    const char *pszSource;
    // Whether its peaks stop the levelling short of the reference.
    bool bPeakLimited;
};

class CliLevel : public ::testing::TestWithParam<LevelCase>
{
};

// --normalize: a loud file lands at -18 LUFS as ffmpeg measures the MP3; a quiet file with loud
// peaks goes up only until its peaks reach -1 dBFS, and the log says so. No sample passes -0.9 dBFS
// either way, and the ReplayGain tag describes the levelled file.
TEST_P(CliLevel, BringsTheMp3ToTheReferenceAsFarAsItsPeaksAllow)
{
    const LevelCase &c = GetParam();
    TempConfigHome config;
    QTemporaryDir out;
    const QString strSource = out.filePath(QStringLiteral("source.m4a"));
    ASSERT_TRUE(MakeLavfiSource(strSource, QString::fromUtf8(c.pszSource), 120));
    const CliRun run = RunCli({QStringLiteral("--normalize"), QStringLiteral("-o"),
                               out.filePath(QStringLiteral("mp3")), strSource});
    ASSERT_EQ(run.nExit, 0) << run.strErr.toStdString();
    const QString strMp3 = out.filePath(QStringLiteral("mp3/source.mp3"));

    const double fLufs = FfmpegLoudness(strMp3);
    EXPECT_LE(FfmpegPeakDb(strMp3), -0.9);
    EXPECT_EQ(run.strErr.contains(QLatin1String("; the peaks allow no more.")), c.bPeakLimited)
        << run.strErr.toStdString();
    if (c.bPeakLimited)
        EXPECT_LT(fLufs, -19.0);
    else
        EXPECT_NEAR(fLufs, -18.0, 0.5);
    const double fGain = ProbeTag(strMp3, QStringLiteral("REPLAYGAIN_TRACK_GAIN"))
                             .section(QLatin1Char(' '), 0, 0)
                             .toDouble();
    EXPECT_NEAR(fGain, -18.0 - fLufs, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliLevel,
    ::testing::Values(LevelCase{"Loud", "anoisesrc=c=pink:a=0.9:r=44100:seed=9", false},
                      LevelCase{"QuietWithPeaks",
                                "aevalsrc=0.01*sin(2*PI*440*t)+0.9*lt(mod(t\\,5)\\,0.002)*"
                                "sin(2*PI*1000*t):s=44100",
                                true}),
    [](const ::testing::TestParamInfo<LevelCase> &param) {
        return std::string(param.param.pszName);
    });

} // namespace
