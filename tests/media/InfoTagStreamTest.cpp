// An Info frame rewritten for the frames that follow it says what lame itself says of them: given
// a file of the lame program and its own audio frames, every count, the padding, the music length
// and the music check sum come out as lame wrote them, and the table of contents within a
// frame.
#include "media/InfoTagStream.h"
#include "media/InfoTagLayout.h"
#include "media/Mp3FrameSplitter.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

struct LameFile {
    const char *pszName;
    const char *pszRate; // of the source and of the MP3, kHz
    const char *pszBitrate;
    const char *pszChannels;
    const char *pszOption; // one more for lame, or none
};

class InfoTagStream : public ::testing::TestWithParam<LameFile>
{
protected:
    // A file of lame's of 10 s and 100 samples, split into its frames.
    void SetUp() override
    {
        const LameFile &c = GetParam();
        const QString strWav = m_dir.filePath(QStringLiteral("in.wav"));
        const QString strMp3 = m_dir.filePath(QStringLiteral("in.mp3"));
        const uint32_t nRate = uint32_t(QByteArray(c.pszRate).toDouble() * 1000);
        m_nSamples = 10 * nRate + 100;
        RunTool(
            QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
             QStringLiteral("lavfi"), QStringLiteral("-i"),
             QStringLiteral("anoisesrc=a=0.3:r=%1,atrim=end_sample=%2").arg(nRate).arg(m_nSamples),
             QStringLiteral("-ac"), QLatin1String(c.pszChannels), strWav});
        QStringList lameArgs{QStringLiteral("--silent"),
                             QStringLiteral("--resample"),
                             QLatin1String(c.pszRate),
                             QStringLiteral("-b"),
                             QLatin1String(c.pszBitrate),
                             strWav,
                             strMp3};
        if (c.pszOption)
            lameArgs.prepend(QLatin1String(c.pszOption));
        int nExit = -1;
        RunTool(QStringLiteral("lame"), lameArgs, &nExit);
        ASSERT_EQ(nExit, 0);
        QFile file(strMp3);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        CMp3FrameSplitter splitter;
        splitter.Push(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
        while (std::optional<std::vector<uint8_t>> frame = splitter.Next())
            m_frames.push_back(std::move(*frame));
        ASSERT_FALSE(splitter.Damaged());
        ASSERT_EQ(splitter.Pending(), 0u);
        ASSERT_GT(m_frames.size(), 100u);
    }

    QTemporaryDir m_dir;
    uint64_t m_nSamples = 0;
    std::vector<std::vector<uint8_t>> m_frames; // the Info frame first
};

TEST_P(InfoTagStream, SaysWhatLameSays)
{
    CInfoTagStream stream;
    for (size_t i = 1; i < m_frames.size(); ++i)
        stream.AddFrame(m_frames[i].data(), m_frames[i].size());
    const std::vector<uint8_t> &lames = m_frames.front();
    // What lame wrote cleared, down to the encoder delay's 12 bits.
    std::vector<uint8_t> frame = lames;
    const std::optional<InfoTagLayout> layout = FindInfoTag(frame);
    ASSERT_TRUE(layout);
    ASSERT_TRUE(layout->nFramesAt && layout->nBytesAt && layout->nTocAt);
    const auto clear = [&](size_t nAt, size_t n) { std::fill_n(frame.begin() + nAt, n, 0); };
    clear(layout->nFramesAt, 4);
    clear(layout->nBytesAt, 4);
    clear(layout->nTocAt, 100);
    const size_t nLame = layout->nLameAt;
    frame[nLame + kLameDelayAt + 1] &= 0xF0;
    clear(nLame + kLameDelayAt + 2, 1);
    clear(nLame + kLameMusicLengthAt, 8);

    ASSERT_TRUE(stream.Rewrite(frame, m_nSamples));
    // lame's table points at about the frame after the one that plays at each percent: within one
    // frame's share of the bytes, and one step of rounding.
    size_t nBytes = 0;
    for (const std::vector<uint8_t> &audio : m_frames)
        nBytes += audio.size();
    const double dFrameSteps = 256.0 * double(m_frames[1].size() + 1) / double(nBytes) + 1;
    for (size_t i = 0; i < 100; ++i)
        EXPECT_NEAR(frame[layout->nTocAt + i], lames[layout->nTocAt + i], dFrameSteps)
            << "entry " << i;
    // With lame's table the frame is lame's, its check sum aside, which covers the table.
    std::copy_n(lames.begin() + std::ptrdiff_t(layout->nTocAt), 100,
                frame.begin() + std::ptrdiff_t(layout->nTocAt));
    std::copy_n(lames.begin() + std::ptrdiff_t(nLame + kLameTagCrcAt), 2,
                frame.begin() + std::ptrdiff_t(nLame + kLameTagCrcAt));
    EXPECT_EQ(frame, lames);
}

TEST_P(InfoTagStream, RefusesCountsThatDoNotFit)
{
    CInfoTagStream stream;
    for (size_t i = 1; i < m_frames.size(); ++i)
        stream.AddFrame(m_frames[i].data(), m_frames[i].size());
    const std::vector<uint8_t> lames = m_frames.front();
    std::vector<uint8_t> frame = lames;
    // More samples than the frames hold, and so many fewer that the padding needs 13 bits.
    EXPECT_FALSE(stream.Rewrite(frame, m_nSamples + 5000));
    EXPECT_FALSE(stream.Rewrite(frame, m_nSamples - 5000));
    // An audio frame is no Info frame.
    std::vector<uint8_t> audio = m_frames[1];
    EXPECT_FALSE(stream.Rewrite(audio, m_nSamples));
    EXPECT_EQ(frame, lames);
    EXPECT_EQ(audio, m_frames[1]);
}

INSTANTIATE_TEST_SUITE_P(Cases, InfoTagStream,
                         ::testing::Values(LameFile{"Stereo128", "44.1", "128", "2", nullptr},
                                           LameFile{"WithCheckSums", "44.1", "128", "2", "-p"},
                                           LameFile{"Mono8kHz", "8", "32", "1", nullptr}),
                         [](const ::testing::TestParamInfo<LameFile> &param) {
                             return std::string(param.param.pszName);
                         });

} // namespace
