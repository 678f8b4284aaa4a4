// Album gain on the command line: the files of one album (same album tag, same source folder) share
// one album gain and peak, checked against ffmpeg's loudness measure of their MP3s played one after
// another, with one job and with two; a file of another album or of another folder gets none, and
// a failed file has no part in the measure.
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

// ffmpeg's last word on the MP3s played one after another: "lavfi.r128.I" (integrated loudness,
// LUFS) or "lavfi.r128.sample_peak" (full scale 1.0).
double FfmpegAlbumMeasure(const QStringList &mp3s, const QString &strKey)
{
    QStringList args = {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error")};
    QString strInputs;
    for (qsizetype i = 0; i < mp3s.size(); ++i) {
        args << QStringLiteral("-i") << mp3s[i];
        strInputs += QStringLiteral("[%1:a]").arg(i);
    }
    args << QStringLiteral("-filter_complex")
         << strInputs + QStringLiteral("concat=n=%1:v=0:a=1,ebur128=metadata=1:peak=sample,"
                                       "ametadata=print:key=%2:file=-")
                            .arg(mp3s.size())
                            .arg(strKey)
         << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
    const QStringList values = QString::fromUtf8(RunTool(QStringLiteral("ffmpeg"), args))
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return values.isEmpty() ? NAN : values.last().section(QLatin1Char('='), 1).toDouble();
}

// Six seconds of noise at an amplitude, in an M4A file with its index in front and an album tag.
bool MakeSource(const QString &strPath, const char *pszAmplitude, const char *pszAlbum)
{
    return MakeLavfiSource(
        strPath,
        QStringLiteral("anoisesrc=color=brown:seed=7:amplitude=") + QLatin1String(pszAmplitude), 6,
        {QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-movflags"),
         QStringLiteral("+faststart"), QStringLiteral("-metadata"),
         QStringLiteral("album=") + QLatin1String(pszAlbum)});
}

class CliAlbumGain : public ::testing::TestWithParam<const char *>
{
};

TEST_P(CliAlbumGain, OneAlbumSharesFfmpegsMeasureOfItsFiles)
{
    TempConfigHome config;
    QTemporaryDir dir;
    const QString strIn = dir.filePath(QStringLiteral("in/"));
    const QString strElsewhere = dir.filePath(QStringLiteral("elsewhere/"));
    const QString strOut = dir.filePath(QStringLiteral("out/"));
    ASSERT_TRUE(QDir().mkpath(strIn) && QDir().mkpath(strElsewhere));
    const struct {
        QString strSource;
        const char *pszAmplitude;
        const char *pszAlbum;
    } sources[] = {
        {strIn + QStringLiteral("quiet.m4a"), "0.05", "Album"},
        {strIn + QStringLiteral("middle.m4a"), "0.2", "Album"},
        {strIn + QStringLiteral("loud.m4a"), "0.6", "Album"},
        // Far louder than the rest: measured with them, it would move the album gain by decibels.
        {strIn + QStringLiteral("broken.m4a"), "1.0", "Album"},
        {strIn + QStringLiteral("other.m4a"), "0.2", "Another Album"},
        {strElsewhere + QStringLiteral("away.m4a"), "0.2", "Album"},
    };
    QStringList args = {QStringLiteral("-k"),
                        QStringLiteral("-j"),
                        QLatin1String(GetParam()),
                        QStringLiteral("-b"),
                        QStringLiteral("320"),
                        QStringLiteral("-o"),
                        strOut};
    for (const auto &source : sources) {
        ASSERT_TRUE(MakeSource(source.strSource, source.pszAmplitude, source.pszAlbum));
        args << source.strSource;
    }
    // Cut in the middle of its audio: it fails after some of it was measured.
    QFile broken(sources[3].strSource);
    ASSERT_TRUE(broken.resize(broken.size() * 6 / 10));

    QProcess cli;
    cli.start(QStringLiteral(SONWICK_CLI), args);
    ASSERT_TRUE(cli.waitForFinished(120000));
    const QString strLog = QString::fromLocal8Bit(cli.readAllStandardError());
    EXPECT_EQ(cli.exitCode(), 1) << strLog.toStdString();
    EXPECT_FALSE(QFile::exists(strOut + QStringLiteral("broken.mp3")));

    QStringList album;
    for (const char *pszName : {"quiet.mp3", "middle.mp3", "loud.mp3"})
        album << strOut + QLatin1String(pszName);
    const QString strGain = ProbeTag(album[0], QStringLiteral("REPLAYGAIN_ALBUM_GAIN"));
    const QString strPeak = ProbeTag(album[0], QStringLiteral("REPLAYGAIN_ALBUM_PEAK"));
    ASSERT_TRUE(
        QRegularExpression(QStringLiteral("^-?[0-9]+\\.[0-9]{2} dB$")).match(strGain).hasMatch())
        << strGain.toStdString() << strLog.toStdString();
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^[0-9]\\.[0-9]{6}$")).match(strPeak).hasMatch())
        << strPeak.toStdString();
    for (const QString &strMp3 : album) {
        EXPECT_EQ(ProbeTag(strMp3, QStringLiteral("REPLAYGAIN_ALBUM_GAIN")), strGain);
        EXPECT_EQ(ProbeTag(strMp3, QStringLiteral("REPLAYGAIN_ALBUM_PEAK")), strPeak);
        EXPECT_FALSE(ProbeTag(strMp3, QStringLiteral("REPLAYGAIN_TRACK_GAIN")).isEmpty());
        EXPECT_TRUE(DecodesCleanly(strMp3));
    }
    const double fGain = strGain.section(QLatin1Char(' '), 0, 0).toDouble();
    EXPECT_NEAR(fGain, -18.0 - FfmpegAlbumMeasure(album, QStringLiteral("lavfi.r128.I")), 0.5);
    EXPECT_NEAR(
        20 * std::log10(strPeak.toDouble()),
        20 * std::log10(FfmpegAlbumMeasure(album, QStringLiteral("lavfi.r128.sample_peak"))), 0.5);

    // Alone of their album in the batch: a track gain, no album gain.
    for (const char *pszName : {"other.mp3", "away.mp3"}) {
        const QString strMp3 = strOut + QLatin1String(pszName);
        EXPECT_FALSE(ProbeTag(strMp3, QStringLiteral("REPLAYGAIN_TRACK_GAIN")).isEmpty());
        EXPECT_EQ(ProbeTag(strMp3, QStringLiteral("REPLAYGAIN_ALBUM_GAIN")), QString());
        EXPECT_EQ(ProbeTag(strMp3, QStringLiteral("REPLAYGAIN_ALBUM_PEAK")), QString());
    }

    // The album's line, once, in the tag's terms.
    EXPECT_EQ(strLog.count(QStringLiteral(" Album gain ")), 1) << strLog.toStdString();
    const QString strSign = fGain < 0 ? QString() : QStringLiteral("+");
    EXPECT_TRUE(strLog.contains(QStringLiteral("Album gain ") + strSign +
                                strGain.section(QLatin1Char(' '), 0, 0) +
                                QStringLiteral(" dB for 3 files.\n")))
        << strLog.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Jobs, CliAlbumGain, ::testing::Values("1", "2"),
                         [](const ::testing::TestParamInfo<const char *> &param) {
                             return std::string("Jobs") + param.param;
                         });

} // namespace
