// The ReplayGain fields of the Info frame are written as LAME itself writes them: given the values
// that mutagen reads from a frame of the lame program, the fields and the frame's check sum come
// out byte for byte as lame made them.
#include "engine/InfoTagGain.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

struct LameCase {
    const char *pszName;
    const char *pszVolume; // of a 1 kHz tone: loud gives a negative gain, quiet a positive one
};

class InfoTagGain : public ::testing::TestWithParam<LameCase>
{
};

TEST_P(InfoTagGain, WritesTheFieldsAsLameDoes)
{
    QTemporaryDir dir;
    const QString strWav = dir.filePath(QStringLiteral("tone.wav"));
    const QString strMp3 = dir.filePath(QStringLiteral("tone.mp3"));
    RunTool(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("sine=f=1000:d=3,volume=") + QLatin1String(GetParam().pszVolume),
             QStringLiteral("-ac"), QStringLiteral("2"), strWav});
    // Accurate: lame decodes what it encodes to find the peak, so both fields are set.
    int nExit = -1;
    RunTool(QStringLiteral("lame"),
            {QStringLiteral("--silent"), QStringLiteral("--replaygain-accurate"),
             QStringLiteral("-b"), QStringLiteral("128"), strWav, strMp3},
            &nExit);
    ASSERT_EQ(nExit, 0);
    const QStringList values =
        QString::fromUtf8(RunTool(QStringLiteral("/usr/bin/python3"),
                                  {QStringLiteral("-c"),
                                   QStringLiteral("import sys\nfrom mutagen.mp3 import MP3\n"
                                                  "i = MP3(sys.argv[1]).info\n"
                                                  "print(repr(i.track_gain), repr(i.track_peak))"),
                                   strMp3}))
            .simplified()
            .split(QLatin1Char(' '));
    ASSERT_EQ(values.size(), 2);
    const ReplayGain gain{values[0].toDouble(), values[1].toDouble()};
    ASSERT_NE(gain.fGainDb, 0.0);
    ASSERT_GT(gain.fPeak, 0.0);

    QFile mp3(strMp3);
    ASSERT_TRUE(mp3.open(QIODevice::ReadOnly));
    // lame writes no ID3v2 tag unless asked: its Info frame comes first.
    const QByteArray first = mp3.read(417);
    ASSERT_EQ(first.size(), 417);
    const std::vector<uint8_t> lames(first.begin(), first.end());
    const qsizetype nLame = first.indexOf("LAME");
    ASSERT_GT(nLame, 0);
    std::vector<uint8_t> frame = lames;
    // The peak, the track gain and the check sum cleared.
    for (qsizetype i = nLame + 11; i < nLame + 17; ++i)
        frame[size_t(i)] = 0;
    frame[size_t(nLame + 34)] = frame[size_t(nLame + 35)] = 0;

    ASSERT_TRUE(SetInfoTagGain(frame, gain));
    EXPECT_EQ(frame, lames);
}

INSTANTIATE_TEST_SUITE_P(Cases, InfoTagGain,
                         ::testing::Values(LameCase{"Loud", "0.9"}, LameCase{"Quiet", "0.02"}),
                         [](const ::testing::TestParamInfo<LameCase> &param) {
                             return std::string(param.param.pszName);
                         });

TEST(InfoTagGainFrame, WithoutAnInfoHeaderIsLeftAlone)
{
    std::vector<uint8_t> frame(417, 0);
    frame[0] = 0xFF;
    frame[1] = 0xFB;
    frame[2] = 0x90;
    const std::vector<uint8_t> before = frame;
    EXPECT_FALSE(SetInfoTagGain(frame, ReplayGain{-4.0, 0.5}));
    EXPECT_EQ(frame, before);
}

} // namespace
