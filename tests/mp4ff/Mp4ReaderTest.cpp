#include "engine/AacConfig.h"
#include "mp4ff/Mp4Stream.h"
#include "support/Mp4Builder.h"
#include "support/TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace
{

struct OpenFile {
    explicit OpenFile(Bytes bytes) : data(std::move(bytes)), stream{data}
    {
        callbacks = MemoryCallbacks(&stream);
        mp4.reset(mp4ff_open_read(&callbacks));
    }
    Bytes data;
    MemoryStream stream;
    mp4ff_callback_t callbacks{};
    Mp4Handle mp4;
};

struct Packet {
    uint32_t nSize;
    uint32_t nDuration;
    bool operator==(const Packet &) const = default;
};

// Packet sizes and durations of one audio stream as ffprobe sees them.
std::vector<Packet> ProbePackets(const QString &path, int nAudioStream)
{
    const QByteArray out =
        RunTool(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ignore_editlist"),
                 QStringLiteral("1"), QStringLiteral("-select_streams"),
                 QStringLiteral("a:%1").arg(nAudioStream), QStringLiteral("-show_entries"),
                 QStringLiteral("packet=duration,size"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), path});
    std::vector<Packet> packets;
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() == 2)
            packets.push_back({fields[1].toUInt(), fields[0].toUInt()});
    }
    return packets;
}

std::vector<Packet> ReadPackets(mp4ff_t *pMp4, int32_t nTrack)
{
    std::vector<Packet> packets;
    for (int32_t i = 0; i < mp4ff_num_samples(pMp4, nTrack); ++i) {
        unsigned char *p = nullptr;
        uint32_t n = 0;
        EXPECT_GT(mp4ff_read_sample(pMp4, nTrack, i, &p, &n), 0) << "sample " << i;
        std::free(p);
        packets.push_back({n, uint32_t(mp4ff_get_sample_duration(pMp4, nTrack, i))});
    }
    return packets;
}

struct LayoutCase {
    const char *file;
    int32_t nTracks;
    int32_t nAacTrack;
    int nAudioStream; // the AAC track among the file's audio streams, for ffprobe
};

class FixtureLayout : public ::testing::TestWithParam<LayoutCase>
{
};

// The reader finds the same AAC track, frames and durations as ffprobe in every container shape
// the encoder here writes.
TEST_P(FixtureLayout, MatchesFfprobe)
{
    const LayoutCase &c = GetParam();
    OpenFile file(ReadFileBytes(FixturePath(c.file)));
    ASSERT_TRUE(file.mp4);
    EXPECT_EQ(mp4ff_total_tracks(file.mp4.get()), c.nTracks);
    const int32_t nTrack = FindAacTrack(file.mp4.get());
    ASSERT_EQ(nTrack, c.nAacTrack);
    for (int32_t i = 0; i < nTrack; ++i) {
        unsigned char *p = reinterpret_cast<unsigned char *>(1);
        uint32_t n = 1;
        EXPECT_EQ(mp4ff_get_decoder_config(file.mp4.get(), i, &p, &n), -1);
        EXPECT_EQ(p, nullptr);
    }
    EXPECT_EQ(ReadPackets(file.mp4.get(), nTrack), ProbePackets(Fixture(c.file), c.nAudioStream));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureLayout,
                         ::testing::Values(LayoutCase{"stereo44.m4a", 1, 0, 0},
                                           LayoutCase{"faststart.m4a", 1, 0, 0},
                                           LayoutCase{"surround51.m4a", 1, 0, 0},
                                           LayoutCase{"video_first.m4a", 2, 1, 0},
                                           LayoutCase{"mp3_first.m4a", 2, 1, 1},
                                           LayoutCase{"sbr_explicit.m4a", 1, 0, 0}));

TrackSpec SmallTrack()
{
    return TrackFromFile(FixturePath("short.m4a"));
}

struct CraftCase {
    const char *name;
    void (*shape)(FileSpec &);
};

class CraftedLayout : public ::testing::TestWithParam<CraftCase>
{
};

// Each container feature is read back frame for frame as it was written.
TEST_P(CraftedLayout, ReadsBackWhatWasWritten)
{
    FileSpec spec;
    spec.tracks.push_back(SmallTrack());
    GetParam().shape(spec);
    const TrackSpec &t = spec.tracks.back();
    OpenFile file(BuildMp4(spec));
    ASSERT_TRUE(file.mp4);
    const int32_t nTrack = int32_t(spec.tracks.size()) - 1;
    ASSERT_EQ(FindAacTrack(file.mp4.get()), nTrack);
    ASSERT_EQ(mp4ff_num_samples(file.mp4.get(), nTrack), int32_t(t.frames.size()));
    EXPECT_EQ(mp4ff_time_scale(file.mp4.get(), nTrack), int32_t(t.nTimeScale));
    uint32_t nConfig = 0;
    const ConfigBuffer config = GetDecoderConfig(file.mp4.get(), nTrack, nConfig);
    EXPECT_EQ(Bytes(config.get(), config.get() + nConfig), t.config);
    for (int32_t i = 0; i < int32_t(t.frames.size()); ++i) {
        unsigned char *p = nullptr;
        uint32_t n = 0;
        ASSERT_GT(mp4ff_read_sample(file.mp4.get(), nTrack, i, &p, &n), 0) << i;
        EXPECT_EQ(Bytes(p, p + n), t.frames[size_t(i)]) << i;
        std::free(p);
        EXPECT_EQ(mp4ff_get_sample_duration(file.mp4.get(), nTrack, i),
                  int32_t(t.durations[size_t(i)]))
            << i;
    }
    // Random access after the sequential pass lands on the same frames.
    for (int32_t i : {7, 2, int32_t(t.frames.size()) - 1, 0}) {
        unsigned char *p = nullptr;
        uint32_t n = 0;
        ASSERT_GT(mp4ff_read_sample(file.mp4.get(), nTrack, i, &p, &n), 0);
        EXPECT_EQ(Bytes(p, p + n), t.frames[size_t(i)]) << i;
        std::free(p);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CraftedLayout,
    ::testing::Values(CraftCase{"MoovFirst", [](FileSpec &s) { s.bMoovFirst = true; }},
                      CraftCase{"Co64", [](FileSpec &s) { s.tracks[0].bCo64 = true; }},
                      CraftCase{"ChunkRuns",
                                [](FileSpec &s) {
                                    // 22 frames in chunks of 3, 3, 5, 5, 5, 1: three stsc runs.
                                    s.tracks[0].chunkSizes = {3, 3, 5, 5, 5, 1};
                                    s.tracks[0].frames.resize(22);
                                    s.tracks[0].durations.resize(22);
                                }},
                      CraftCase{"ConstantSize",
                                [](FileSpec &s) {
                                    for (size_t i = 0; i < s.tracks[0].frames.size(); ++i)
                                        s.tracks[0].frames[i] = Bytes(37, uint8_t(i));
                                    s.tracks[0].bConstantSize = true;
                                    s.tracks[0].chunkSizes =
                                        std::vector<uint32_t>(s.tracks[0].frames.size() / 4, 4);
                                    s.tracks[0].frames.resize(s.tracks[0].chunkSizes.size() * 4);
                                    s.tracks[0].durations.resize(s.tracks[0].frames.size());
                                }},
                      CraftCase{"DurationRuns",
                                [](FileSpec &s) {
                                    auto &d = s.tracks[0].durations;
                                    for (size_t i = 0; i < d.size(); ++i)
                                        d[i] = i % 5 == 0 ? 1000 : 1024 + uint32_t(i % 3);
                                }},
                      CraftCase{"LargeSizes", [](FileSpec &s) { s.bLargeSizes = true; }},
                      CraftCase{"SizeZeroMoovLast", [](FileSpec &s) { s.bLastBoxSizeZero = true; }},
                      CraftCase{"SizeZeroMdatLast",
                                [](FileSpec &s) {
                                    s.bMoovFirst = true;
                                    s.bLastBoxSizeZero = true;
                                }},
                      CraftCase{"LongDescriptorLengths",
                                [](FileSpec &s) { s.tracks[0].bLongDescriptorLengths = true; }},
                      CraftCase{"Mp3TrackFirst",
                                [](FileSpec &s) {
                                    TrackSpec mp3 = s.tracks[0];
                                    mp3.nObjectType = 0x6B;
                                    s.tracks.insert(s.tracks.begin(), mp3);
                                }}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(Mp4Reader, RefusesWhatIsNotAnMp4File)
{
    EXPECT_FALSE(OpenFile(ReadFileBytes(FixturePath("not_mp4.m4a"))).mp4);
    EXPECT_FALSE(OpenFile(Bytes{}).mp4);
    // A movie box cut off by the end of the file.
    FileSpec spec;
    spec.tracks.push_back(SmallTrack());
    Bytes bytes = BuildMp4(spec);
    bytes.resize(bytes.size() - 40);
    EXPECT_FALSE(OpenFile(bytes).mp4);
    // Without a size callback nothing can be checked, so nothing is read.
    Bytes good = BuildMp4(spec);
    MemoryStream stream{good};
    mp4ff_callback_t cb = MemoryCallbacks(&stream);
    cb.size = nullptr;
    EXPECT_EQ(mp4ff_open_read(&cb), nullptr);
}

// Counts and sizes that the file cannot back are refused without allocating for them.
TEST(Mp4Reader, RefusesCountsTheFileCannotBack)
{
    struct Case {
        bool bConstant;
        uint32_t nCount;
    };
    for (const Case c : {Case{true, 0x7FFFFFFF}, Case{false, 0x7FFFFFFF}, Case{false, 1000},
                         Case{true, 0xFFFFFFFF}}) {
        FileSpec spec;
        spec.tracks.push_back(SmallTrack());
        TrackSpec &t = spec.tracks[0];
        if (c.bConstant) {
            for (auto &f : t.frames)
                f = Bytes(40, 1);
            t.bConstantSize = true;
        }
        t.nSampleCountOverride = c.nCount;
        OpenFile file(BuildMp4(spec));
        ASSERT_TRUE(file.mp4);
        EXPECT_EQ(mp4ff_num_samples(file.mp4.get(), 0), -1) << c.nCount;
        unsigned char *p = nullptr;
        uint32_t n = 0;
        EXPECT_EQ(mp4ff_read_sample(file.mp4.get(), 0, 0, &p, &n), 0);
        EXPECT_EQ(p, nullptr);
    }
}

// A file cut at any point is either refused or read up to the cut, never past it.
TEST(Mp4Reader, EveryTruncationIsAnError)
{
    FileSpec spec;
    spec.bMoovFirst = true;
    spec.tracks.push_back(SmallTrack());
    const Bytes whole = BuildMp4(spec);
    for (size_t nCut = 0; nCut < whole.size(); nCut += 7) {
        OpenFile file(Bytes(whole.begin(), whole.begin() + long(nCut)));
        if (!file.mp4)
            continue;
        const int32_t nSamples = mp4ff_num_samples(file.mp4.get(), 0);
        int32_t nRead = 0;
        for (int32_t i = 0; i < nSamples; ++i) {
            unsigned char *p = nullptr;
            uint32_t n = 0;
            if (mp4ff_read_sample(file.mp4.get(), 0, i, &p, &n) == 0)
                break;
            std::free(p);
            ++nRead;
        }
        EXPECT_LT(nRead, int32_t(spec.tracks[0].frames.size())) << nCut;
    }
}

TEST(Mp4Reader, OutOfRangeQueriesFail)
{
    OpenFile file(ReadFileBytes(FixturePath("stereo44.m4a")));
    ASSERT_TRUE(file.mp4);
    unsigned char *p = nullptr;
    uint32_t n = 0;
    for (int32_t nTrack : {-1, 1, 1000}) {
        EXPECT_EQ(mp4ff_time_scale(file.mp4.get(), nTrack), -1);
        EXPECT_EQ(mp4ff_num_samples(file.mp4.get(), nTrack), -1);
        EXPECT_EQ(mp4ff_get_decoder_config(file.mp4.get(), nTrack, &p, &n), -1);
    }
    const int32_t nSamples = mp4ff_num_samples(file.mp4.get(), 0);
    for (int32_t nSample : {-1, nSamples, 1 << 30}) {
        EXPECT_EQ(mp4ff_get_sample_duration(file.mp4.get(), 0, nSample), -1);
        EXPECT_EQ(mp4ff_read_sample(file.mp4.get(), 0, nSample, &p, &n), 0);
    }
}

} // namespace
