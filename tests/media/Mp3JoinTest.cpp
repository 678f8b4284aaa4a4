// Two encoders' streams joined at a frame boundary play as one: the second encoder started before
// the join, and its bit reservoir goes into the room the first one leaves. The lame program
// encodes the whole file and the two pieces. ffmpeg and mpg123 decode the joined file without a
// complaint, to as many samples as the whole file's; it decodes exactly as the first piece before
// the join and as the second from one frame after it, and in between differs from the second no
// more than the first does. Where the second encoder settled into the whole file's steps, the
// joined file decodes as the whole file, within -30 dBFS in every frame.
#include "media/Mp3Join.h"
#include "media/InfoTagLayout.h"
#include "media/InfoTagStream.h"
#include "media/Mp3FrameSplitter.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

struct JoinCase {
    const char *pszName;
    const char *pszSignal; // an aevalsrc expression per channel, "|" between them
    uint32_t nRate;
    uint32_t nBitrate;
    int64_t nJoin;    // the earliest frame the second stream may begin with
    int64_t nPreRoll; // frames the second encoder starts before the join
    // The second encoder started on a multiple of the frames after which the padding of the
    // frames repeats, and long enough before the join to have settled: from the join on it encodes
    // as the whole file's encoder did. Otherwise it is an encode of its own, close to the whole
    // file's, but no closer than two encodes of one sound are.
    bool bAsWhole;
};

// Output of a shell command line, its standard error included, with the paths as $1, $2, ...
QByteArray Shell(const QString &strScript, const QStringList &args)
{
    return RunTool(QStringLiteral("sh"),
                   QStringList{QStringLiteral("-c"), strScript + QStringLiteral(" 2>&1"),
                               QStringLiteral("sh")} +
                       args);
}

std::vector<std::vector<uint8_t>> Frames(const QString &strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // In pieces of an odd size, as an encoder hands them out.
    CMp3FrameSplitter splitter;
    std::vector<std::vector<uint8_t>> frames;
    for (qsizetype n = 0; n < bytes.size(); n += 1000) {
        splitter.Push(reinterpret_cast<const uint8_t *>(bytes.constData()) + n,
                      size_t(std::min<qsizetype>(1000, bytes.size() - n)));
        while (std::optional<std::vector<uint8_t>> frame = splitter.Next())
            frames.push_back(std::move(*frame));
    }
    EXPECT_FALSE(splitter.Damaged());
    EXPECT_EQ(splitter.Pending(), 0u);
    return frames;
}

// Frames of 72 bytes (8 kbit/s at 8 kHz, mono): a header, 9 bytes of side information that begin
// with main_data_begin, and 59 bytes of main data, all of them the given byte.
std::vector<uint8_t> SmallFrame(uint8_t nMainDataBegin, uint8_t nFill)
{
    std::vector<uint8_t> frame(72, nFill);
    const uint8_t header[13] = {0xFF, 0xE3, 0x18, 0xC4, nMainDataBegin};
    std::copy(std::begin(header), std::end(header), frame.begin());
    return frame;
}

Mp3FrameRun SmallRun(int64_t nFirst, std::initializer_list<uint8_t> mainDataBegins, uint8_t nFill)
{
    Mp3FrameRun run{nFirst, {}};
    for (const uint8_t nBegin : mainDataBegins)
        run.frames.push_back(SmallFrame(nBegin, nFill++));
    return run;
}

// The first frame from the join on whose reservoir fits is taken, and the reservoir lands in the
// last main data bytes before it, across frames, after cleared room.
TEST(Mp3JoinFrames, PutsTheReservoirIntoTheRoomBeforeTheFirstFrameItFits)
{
    Mp3FrameRun a = SmallRun(0, {0, 0, 0, 90, 100, 0}, 'a');
    const Mp3FrameRun b = SmallRun(1, {0, 0, 120, 80, 0}, 'A');
    // At 3, B's 120 bytes do not fit into A's 90.
    ASSERT_EQ(JoinMp3Runs(a, b, 3), 4);

    // A's room: the last 100 main data bytes before frame 4, 59 of frame 3 and 41 of frame 2; the
    // first 20 cleared, then B's 80: the last 21 of its frame 2, all of its frame 3.
    std::vector<uint8_t> frame2 = SmallFrame(0, 'c');
    std::fill(frame2.begin() + 13 + 18, frame2.begin() + 13 + 38, 0);
    std::fill(frame2.begin() + 13 + 38, frame2.end(), 'B');
    EXPECT_EQ(a.frames[2], frame2);
    std::vector<uint8_t> frame3 = SmallFrame(90, 'C');
    EXPECT_EQ(a.frames[3], frame3);
    const Mp3FrameRun untouched = SmallRun(0, {0, 0, 0, 90, 100, 0}, 'a');
    EXPECT_EQ(a.frames[0], untouched.frames[0]);
    EXPECT_EQ(a.frames[1], untouched.frames[1]);
    EXPECT_EQ(a.frames[4], untouched.frames[4]);
}

TEST(Mp3JoinFrames, NeedsTheBytesInTheRuns)
{
    const Mp3FrameRun b = SmallRun(1, {0, 0, 120, 80, 0}, 'A');
    // A's window ends before a frame fits.
    Mp3FrameRun a = SmallRun(0, {0, 0, 0, 90}, 'a');
    const Mp3FrameRun before = a;
    EXPECT_FALSE(JoinMp3Runs(a, b, 3));
    EXPECT_EQ(a.frames, before.frames);
    // A's window holds 59 of the 100 bytes of room before frame 4: only frame 5 borrows nothing.
    Mp3FrameRun late = SmallRun(3, {90, 100, 0}, 'a');
    EXPECT_EQ(JoinMp3Runs(late, b, 3), 5);
    // B's frames before 4 hold fewer bytes than its frame 4 borrows.
    Mp3FrameRun whole = SmallRun(0, {0, 0, 0, 90, 100, 0}, 'a');
    EXPECT_EQ(JoinMp3Runs(whole, SmallRun(3, {120, 80, 0}, 'A'), 3), 5);
    // Stereo frames are not joined to mono ones.
    Mp3FrameRun stereo = SmallRun(0, {0, 0, 0, 90, 100, 0}, 'a');
    for (std::vector<uint8_t> &frame : stereo.frames)
        frame[3] = 0x44;
    EXPECT_FALSE(JoinMp3Runs(stereo, b, 3));
}

class Mp3Join : public ::testing::TestWithParam<JoinCase>
{
};

TEST_P(Mp3Join, DecodesAsTheWholeEncode)
{
    const JoinCase &c = GetParam();
    QTemporaryDir dir;
    const auto path = [&](const char *pszName) { return dir.filePath(QLatin1String(pszName)); };
    const uint32_t nFrameSamples = c.nRate >= 32000 ? 1152 : 576;
    const int64_t nAfterJoin = 48; // frames the first encoder goes on past the join
    const int64_t nFrames = c.nJoin + 100;
    const QString strSamples = QString::number(nFrames * nFrameSamples - 300);
    Shell(
        QStringLiteral("ffmpeg -v error -f lavfi -i \"aevalsrc='$1':s=$2\" -af atrim=end_sample=$3 "
                       "-c:a pcm_s16le \"$4\""),
        {QLatin1String(c.pszSignal), QString::number(c.nRate), strSamples, path("whole.wav")});
    const QString strRate = QString::number(c.nRate / 1000.0);
    const QString strLame =
        QStringLiteral("lame --silent --resample %1 -b %2 ").arg(strRate).arg(c.nBitrate);
    const QString strPiece = QStringLiteral("ffmpeg -v error -i \"$1\" -af atrim=%1 \"$2\" && ") +
                             strLame + QStringLiteral("-t \"$2\" \"$3\"");
    Shell(strLame + QStringLiteral("\"$1\" \"$2\""), {path("whole.wav"), path("whole.mp3")});
    Shell(strPiece.arg(QStringLiteral("end_sample=") +
                       QString::number((c.nJoin + nAfterJoin + 2) * nFrameSamples)),
          {path("whole.wav"), path("a.wav"), path("a.mp3")});
    const int64_t nBStart = c.nJoin - c.nPreRoll;
    Shell(strPiece.arg(QStringLiteral("start_sample=") + QString::number(nBStart * nFrameSamples)),
          {path("whole.wav"), path("b.wav"), path("b.mp3")});

    std::vector<std::vector<uint8_t>> whole = Frames(path("whole.mp3"));
    Mp3FrameRun a{0, Frames(path("a.mp3"))};
    const Mp3FrameRun b{nBStart, Frames(path("b.mp3"))};
    ASSERT_GT(whole.size(), size_t(nFrames));
    ASSERT_GT(a.frames.size(), size_t(c.nJoin + nAfterJoin));

    const std::optional<int64_t> k = JoinMp3Runs(a, b, c.nJoin);
    ASSERT_TRUE(k);
    EXPECT_GE(*k, c.nJoin);
    EXPECT_LE(*k, c.nJoin + nAfterJoin);
    CInfoTagStream stream;
    std::vector<uint8_t> joined;
    const auto add = [&](const std::vector<uint8_t> &frame) {
        stream.AddFrame(frame.data(), frame.size());
        joined.insert(joined.end(), frame.begin(), frame.end());
    };
    std::for_each(a.frames.begin(), a.frames.begin() + *k, add);
    std::for_each(b.frames.begin() + (*k - b.nFirst), b.frames.end(), add);
    // lame leaves the Info frame out where it does not fit into a frame (at 8 kbit/s); then no
    // decoder skips the encoder's delay and its own either.
    const bool bInfo = FindInfoTag(whole.front()).has_value();
    if (bInfo) {
        std::vector<uint8_t> info = whole.front();
        ASSERT_TRUE(stream.Rewrite(info, strSamples.toULongLong()));
        joined.insert(joined.begin(), info.begin(), info.end());
    }
    const size_t nDelay = bInfo ? 576 + 529 : 0;
    QFile out(path("joined.mp3"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char *>(joined.data()), qint64(joined.size()));
    out.close();

    EXPECT_EQ(Shell(QStringLiteral("ffmpeg -v error -err_detect crccheck+bitstream+buffer -i "
                                   "\"$1\" -f null -"),
                    {path("joined.mp3")}),
              QByteArray());
    const QString strMpg123 = QStringLiteral("mpg123 -q -s -e f32 \"$1\" | wc -c");
    EXPECT_EQ(Shell(strMpg123, {path("joined.mp3")}), Shell(strMpg123, {path("whole.mp3")}));
    // ffmpeg reads the encoder's name only from an Info frame whose check sum is right.
    if (bInfo) {
        EXPECT_EQ(Shell(QStringLiteral("ffprobe -v error -show_entries stream_tags=encoder -of "
                                       "default=nw=1:nk=1 \"$1\""),
                        {path("joined.mp3")})
                      .trimmed(),
                  QByteArray("LAME3.100"));
    }

    const std::vector<float> decodedWhole = FfmpegDecodeFloat(path("whole.mp3"));
    const std::vector<float> actual = FfmpegDecodeFloat(path("joined.mp3"));
    const size_t nChannels = QByteArray(c.pszSignal).contains('|') ? 2 : 1;
    if (bInfo) {
        ASSERT_EQ(decodedWhole.size(), strSamples.toULongLong() * nChannels);
    }
    ASSERT_EQ(actual.size(), decodedWhole.size());
    const auto dbfs = [](double dDifference) { return 20 * std::log10(dDifference + 1e-12); };

    // Frame k's samples leave the decoder here: before, the joined file decodes as A alone; one
    // frame later, past the overlap of the transforms and the synthesis filter, as B alone.
    const std::vector<float> decodedA = FfmpegDecodeFloat(path("a.mp3"));
    const std::vector<float> decodedB = FfmpegDecodeFloat(path("b.mp3"));
    const size_t nSeam = size_t(*k) * nFrameSamples - nDelay;
    const size_t nSeamEnd = nSeam + 1152;
    const size_t nBShift = size_t(nBStart) * nFrameSamples - nDelay;
    ASSERT_GE(decodedA.size(), (nSeam + nDelay) * nChannels);
    ASSERT_GE(decodedB.size(), actual.size() - nBShift * nChannels);
    EXPECT_TRUE(std::equal(actual.begin(), actual.begin() + nSeam * nChannels,
                           decodedA.begin() + nDelay * nChannels));
    EXPECT_TRUE(std::equal(actual.begin() + nSeamEnd * nChannels, actual.end(),
                           decodedB.begin() + (nSeamEnd - nBShift) * nChannels));
    // At the seam the decoder adds up A's last transform and B's first, so it may differ from B
    // as much as A does there, and no more.
    double dSeam = 0;
    double dApart = 0;
    for (size_t i = nSeam * nChannels; i < nSeamEnd * nChannels; ++i) {
        const float fB = decodedB[i - nBShift * nChannels];
        dSeam = std::max(dSeam, double(std::fabs(actual[i] - fB)));
        dApart = std::max(dApart, double(std::fabs(decodedA[i + nDelay * nChannels] - fB)));
    }
    // -30 dBFS at least, and a little for the rounding of floats.
    EXPECT_LE(dSeam, std::max(dApart, 0.0316) + 1e-5) << dbfs(dSeam) << " dBFS";

    double dWorst = 0;
    for (size_t nAt = 0; nAt < actual.size(); nAt += 1152 * nChannels) {
        double dMax = 0;
        for (size_t i = nAt; i < std::min(actual.size(), nAt + 1152 * nChannels); ++i)
            dMax = std::max(dMax, double(std::fabs(actual[i] - decodedWhole[i])));
        dWorst = std::max(dWorst, dMax);
        if (c.bAsWhole) {
            EXPECT_LT(dbfs(dMax), -30.0) << "window at " << nAt / nChannels;
        }
    }
    RecordProperty("join_frame", std::to_string(*k));
    RecordProperty("seam_difference_to_b_dbfs", std::to_string(dbfs(dSeam)));
    RecordProperty("a_to_b_at_the_seam_dbfs", std::to_string(dbfs(dApart)));
    RecordProperty("worst_difference_to_whole_dbfs", std::to_string(dbfs(dWorst)));
}

// A tone with a slow tremolo over a little noise; the second channel differs, so joint stereo has
// something to code.
#define MUSIC "0.3*sin(2*PI*440*t)+0.2*sin(2*PI*1234*t)*sin(PI*t)+0.01*(2*random(0)-1)"
#define MUSIC2 "0.3*sin(2*PI*660*t)+0.1*sin(2*PI*3100*t)+0.01*(2*random(1)-1)"
// A drum hit: a burst of noise that dies away, starting right at the join's first sample.
#define HIT(T) "+0.9*gte(t," T ")*exp(-40*(t-" T "))*(2*random(2)-1)"

// The padding of the frames repeats after 49 frames at 44.1 and 22.05 kHz; at 8 kHz and 8 kbit/s
// no frame is padded. A short pre-roll leaves the second encoder's reservoir unlike the first's.
INSTANTIATE_TEST_SUITE_P(
    Cases, Mp3Join,
    ::testing::Values(JoinCase{"DrumHitAtTheJoin", MUSIC HIT("3.84") "|" MUSIC2 HIT("3.84"), 44100,
                               128, 147, 98, true},
                      JoinCase{"Mono", MUSIC, 44100, 64, 147, 98, true},
                      JoinCase{"Rate22050", MUSIC "|" MUSIC2, 22050, 64, 147, 98, true},
                      JoinCase{"Mpeg25At8kbits", MUSIC, 8000, 8, 130, 100, true},
                      JoinCase{"Bitrate320", MUSIC "|" MUSIC2, 44100, 320, 147, 98, true},
                      JoinCase{"NotOnThePaddingPeriod", MUSIC "|" MUSIC2, 44100, 128, 150, 100,
                               false},
                      JoinCase{"ShortPreRoll", MUSIC "|" MUSIC2, 44100, 128, 150, 20, false},
                      JoinCase{"ShortPreRoll22050", MUSIC "|" MUSIC2, 22050, 64, 150, 20, false},
                      JoinCase{"ShortPreRoll8kbits", MUSIC, 8000, 8, 150, 20, false}),
    [](const ::testing::TestParamInfo<JoinCase> &param) {
        return std::string(param.param.pszName);
    });

} // namespace
