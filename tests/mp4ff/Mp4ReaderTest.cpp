/*
 * Checks the mp4ff reader against MP4 bytes held in memory. Each test loads a fixture or builds a
 * file, opens it through OpenFile, and compares what the reader reports with either ffprobe or the
 * layout the builder wrote. Those reports are the track count, the AAC track, the sample count,
 * each sample's bytes and duration, and the decoder config. Three parameterised suites cover
 * fixture files, crafted non-fragmented layouts and crafted fragment shapes. Further tests damage,
 * cut or overstate files and check that the reader refuses them or stops before the bad part.
 * Every buffer that mp4ff_read_sample hands out is released by the caller with std::free.
 */
#include "media/AacConfig.h"
#include "mp4ff/Mp4Stream.h"
#include "support/FragmentBuilder.h"
#include "support/Mp4Builder.h"
#include "support/TestSupport.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace
{

struct OpenFile {
    // stream is built from data only after data has taken the bytes, because members are
    // initialised in declaration order and data is declared first.
    explicit OpenFile(Bytes bytes) : data(std::move(bytes)), stream{data}
    {
        // The callbacks are filled in after stream exists, and the file is opened last. A refused
        // file leaves mp4 empty, which tests check with ASSERT_TRUE or EXPECT_FALSE on file.mp4.
        callbacks = MemoryCallbacks(&stream);
        mp4.reset(mp4ff_open_read(&callbacks));
    }
    // The field order matters. The stream reads data, and the callbacks hold &stream, so the
    // object must stay where it was built. The handle is destroyed first, before the stream and
    // bytes it reads.
    Bytes data;
    MemoryStream stream;
    mp4ff_callback_t callbacks{};
    Mp4Handle mp4;
};

// One sample as either ffprobe or the reader sees it, so the two lists can be compared with ==.
struct Packet {
    uint32_t nSize;
    uint32_t nDuration;
    bool operator==(const Packet &) const = default;
};

// Packet sizes and durations of one audio stream as ffprobe sees them. A duration is the distance
// to the next packet's time, the last one's up to the end of the stream: ffprobe's own packet
// durations of a fragmented file leave out the first and round the last up to a whole frame.
std::vector<Packet> ProbePackets(const QString &path, int nAudioStream)
{
    // Ignoring the edit list makes ffprobe report raw track times in the track's own time base.
    // csv=p=0 prints bare comma-separated values with no section name.
    const auto probe = [&](const char *pszEntries) {
        return RunTool(QStringLiteral("ffprobe"),
                       {QStringLiteral("-v"), QStringLiteral("error"),
                        QStringLiteral("-ignore_editlist"), QStringLiteral("1"),
                        QStringLiteral("-select_streams"), QStringLiteral("a:%1").arg(nAudioStream),
                        QStringLiteral("-show_entries"), QLatin1String(pszEntries),
                        QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    };
    std::vector<Packet> packets;
    std::vector<uint64_t> times;
    // Only lines with exactly two fields, "pts,size", count. The empty line after the last newline
    // is skipped.
    for (const QByteArray &line : probe("packet=pts,size").split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() == 2) {
            times.push_back(fields[0].toULongLong());
            packets.push_back({fields[1].toUInt(), 0});
        }
    }
    // The stream's length becomes the end time, so times holds one more entry than packets. For
    // example, pts 0, 1024, 2048 with a duration_ts of 3000 give durations 1024, 1024 and 952.
    times.push_back(probe("stream=duration_ts").trimmed().toULongLong());
    for (size_t i = 0; i < packets.size(); ++i)
        packets[i].nDuration = uint32_t(times[i + 1] - times[i]);
    return packets;
}

// Reads every sample of a track with its size and duration. The read check does not stop the loop,
// so a failed read still adds an entry, and that entry makes the later comparison fail.
std::vector<Packet> ReadPackets(mp4ff_t *pMp4, int32_t nTrack)
{
    std::vector<Packet> packets;
    for (int32_t i = 0; i < mp4ff_num_samples(pMp4, nTrack); ++i) {
        unsigned char *p = nullptr;
        uint32_t n = 0;
        EXPECT_GT(mp4ff_read_sample(pMp4, nTrack, i, &p, &n), 0) << "sample " << i;
        // Freeing is unconditional because std::free on a null pointer does nothing.
        std::free(p);
        packets.push_back({n, uint32_t(mp4ff_get_sample_duration(pMp4, nTrack, i))});
    }
    return packets;
}

// nTracks is the total track count, and nAacTrack is the index FindAacTrack must return.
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
    // Every track before the AAC one must yield no config. p and n start as non-null and non-zero
    // so the test can see that the call clears them. The pointer value 1 is never dereferenced.
    for (int32_t i = 0; i < nTrack; ++i) {
        unsigned char *p = reinterpret_cast<unsigned char *>(1);
        uint32_t n = 1;
        EXPECT_EQ(mp4ff_get_decoder_config(file.mp4.get(), i, &p, &n), -1);
        EXPECT_EQ(p, nullptr);
    }
    EXPECT_EQ(ReadPackets(file.mp4.get(), nTrack), ProbePackets(Fixture(c.file), c.nAudioStream));
}

// In video_first the AAC track is track 1 but the only audio stream. In mp3_first it is track 1
// and audio stream 1.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, FixtureLayout,
    ::testing::Values(LayoutCase{"stereo44.m4a", 1, 0, 0}, LayoutCase{"faststart.m4a", 1, 0, 0},
                      LayoutCase{"surround51.m4a", 1, 0, 0}, LayoutCase{"video_first.m4a", 2, 1, 0},
                      LayoutCase{"mp3_first.m4a", 2, 1, 1}, LayoutCase{"sbr_explicit.m4a", 1, 0, 0},
                      LayoutCase{"fragmented.m4a", 1, 0, 0},
                      LayoutCase{"fragmented_moof.m4a", 1, 0, 0}));

// The frames, durations, config and time scale of a short fixture. This is the track that the
// crafted layouts start from and then reshape.
TrackLayout SmallTrack()
{
    return TrackFromFile(FixturePath("short.m4a"));
}

// shape changes a layout that starts with one AAC track, before the file is built.
struct CraftCase {
    const char *name;
    void (*shape)(Mp4Layout &);
};

class CraftedLayout : public ::testing::TestWithParam<CraftCase>
{
};

// Each container feature is read back frame for frame as it was written.
TEST_P(CraftedLayout, ReadsBackWhatWasWritten)
{
    Mp4Layout layout;
    layout.tracks.push_back(SmallTrack());
    // A shape may insert a track in front, so the AAC track is always the last one and t refers to
    // it.
    GetParam().shape(layout);
    const TrackLayout &t = layout.tracks.back();
    OpenFile file(BuildMp4(layout));
    ASSERT_TRUE(file.mp4);
    // The AAC track's index is the last index, for example 1 when Mp3TrackFirst has put a copy in
    // front.
    const int32_t nTrack = int32_t(layout.tracks.size()) - 1;
    ASSERT_EQ(FindAacTrack(file.mp4.get()), nTrack);
    ASSERT_EQ(mp4ff_num_samples(file.mp4.get(), nTrack), int32_t(t.frames.size()));
    EXPECT_EQ(mp4ff_time_scale(file.mp4.get(), nTrack), int32_t(t.nTimeScale));
    uint32_t nConfig = 0;
    // The config buffer owns the bytes; nConfig receives their length.
    const ConfigBuffer config = GetDecoderConfig(file.mp4.get(), nTrack, nConfig);
    EXPECT_EQ(Bytes(config.get(), config.get() + nConfig), t.config);
    // Every frame must come back byte for byte, with the duration the layout gave it. This covers
    // stsz, stsc, stco or co64, and stts all at once.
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
        // The order 7, 2, last, 0 jumps backwards across chunks, so the track needs at least eight
        // frames.
        unsigned char *p = nullptr;
        uint32_t n = 0;
        ASSERT_GT(mp4ff_read_sample(file.mp4.get(), nTrack, i, &p, &n), 0);
        EXPECT_EQ(Bytes(p, p + n), t.frames[size_t(i)]) << i;
        std::free(p);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CraftedLayout,
    ::testing::Values(CraftCase{"MoovFirst", [](Mp4Layout &s) { s.bMoovFirst = true; }},
                      CraftCase{"Co64", [](Mp4Layout &s) { s.tracks[0].bCo64 = true; }},
                      CraftCase{"ChunkRuns",
                                [](Mp4Layout &s) {
                                    // 22 frames in chunks of 3, 3, 5, 5, 5, 1: three stsc runs.
                                    s.tracks[0].chunkSizes = {3, 3, 5, 5, 5, 1};
                                    // The frame count must equal the sum of chunk sizes, 22.
                                    // resize either drops frames or pads with empty ones to reach
                                    // that.
                                    s.tracks[0].frames.resize(22);
                                    s.tracks[0].durations.resize(22);
                                }},
                      CraftCase{"ConstantSize",
                                [](Mp4Layout &s) {
                                    // Each frame is 37 bytes filled with its own index, so frames
                                    // still differ while one size fits all.
                                    for (size_t i = 0; i < s.tracks[0].frames.size(); ++i)
                                        s.tracks[0].frames[i] = Bytes(37, uint8_t(i));
                                    s.tracks[0].bConstantSize = true;
                                    // Chunks of four frames each. The frames are cut to a multiple
                                    // of four, so for example 43 frames become 10 chunks and 40
                                    // frames.
                                    s.tracks[0].chunkSizes =
                                        std::vector<uint32_t>(s.tracks[0].frames.size() / 4, 4);
                                    s.tracks[0].frames.resize(s.tracks[0].chunkSizes.size() * 4);
                                    s.tracks[0].durations.resize(s.tracks[0].frames.size());
                                }},
                      CraftCase{"DurationRuns",
                                [](Mp4Layout &s) {
                                    auto &d = s.tracks[0].durations;
                                    // Every fifth sample lasts 1000, and the others cycle through
                                    // 1024, 1025 and 1026. For example, samples 0 to 6 get 1000,
                                    // 1025, 1026, 1024, 1025, 1000, 1024, so stts has many short
                                    // runs.
                                    for (size_t i = 0; i < d.size(); ++i)
                                        d[i] = i % 5 == 0 ? 1000 : 1024 + uint32_t(i % 3);
                                }},
                      CraftCase{"LargeSizes", [](Mp4Layout &s) { s.bLargeSizes = true; }},
                      CraftCase{"SizeZeroMoovLast",
                                [](Mp4Layout &s) { s.bLastBoxSizeZero = true; }},
                      CraftCase{"SizeZeroMdatLast",
                                [](Mp4Layout &s) {
                                    // With moov first, mdat is the last box. A size of zero makes
                                    // that mdat run to the end of the file.
                                    s.bMoovFirst = true;
                                    s.bLastBoxSizeZero = true;
                                }},
                      CraftCase{"LongDescriptorLengths",
                                [](Mp4Layout &s) { s.tracks[0].bLongDescriptorLengths = true; }},
                      CraftCase{"Mp3TrackFirst",
                                [](Mp4Layout &s) {
                                    // The copy differs only in its object type, so FindAacTrack
                                    // must skip track 0 by that type and pick track 1.
                                    TrackLayout mp3 = s.tracks[0];
                                    mp3.nObjectType = 0x6B;
                                    s.tracks.insert(s.tracks.begin(), mp3);
                                }}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(Mp4Reader, RefusesWhatIsNotAnMp4File)
{
    // Two inputs are refused outright: bytes that are not MP4, and no bytes at all.
    EXPECT_FALSE(OpenFile(ReadFileBytes(FixturePath("not_mp4.m4a"))).mp4);
    EXPECT_FALSE(OpenFile(Bytes{}).mp4);
    // A movie box cut off by the end of the file.
    Mp4Layout layout;
    layout.tracks.push_back(SmallTrack());
    Bytes bytes = BuildMp4(layout);
    // The default layout puts moov last, so dropping the final 40 bytes cuts into the movie box.
    bytes.resize(bytes.size() - 40);
    EXPECT_FALSE(OpenFile(bytes).mp4);
    // Without a size callback nothing can be checked, so nothing is read.
    Bytes good = BuildMp4(layout);
    MemoryStream stream{good};
    mp4ff_callback_t cb = MemoryCallbacks(&stream);
    // Without size there is no file length to check box sizes against, so opening fails.
    cb.size = nullptr;
    EXPECT_EQ(mp4ff_open_read(&cb), nullptr);
}

// Counts and sizes that the file cannot back are refused without allocating for them.
TEST(Mp4Reader, RefusesCountsTheFileCannotBack)
{
    // nCount replaces the sample count the sample size box declares. bConstant decides whether
    // that box holds a single size or a table.
    struct Case {
        bool bConstant;
        uint32_t nCount;
    };
    // These counts far exceed what the file holds. Even 1000 is more than the table entries
    // written for the short track, and the file is still opened.
    for (const Case c : {Case{true, 0x7FFFFFFF}, Case{false, 0x7FFFFFFF}, Case{false, 1000},
                         Case{true, 0xFFFFFFFF}}) {
        Mp4Layout layout;
        layout.tracks.push_back(SmallTrack());
        TrackLayout &t = layout.tracks[0];
        if (c.bConstant) {
            // A constant sample size needs equal frames, here 40 bytes each.
            for (auto &f : t.frames)
                f = Bytes(40, 1);
            t.bConstantSize = true;
        }
        t.nSampleCountOverride = c.nCount;
        OpenFile file(BuildMp4(layout));
        ASSERT_TRUE(file.mp4);
        // The track opens but reports -1 samples. A read of sample 0 then fails with 0 and leaves
        // p null.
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
    Mp4Layout layout;
    // With moov first, most cuts fall inside mdat after the movie box is whole. That exercises
    // reading up to the cut rather than refusal.
    layout.bMoovFirst = true;
    layout.tracks.push_back(SmallTrack());
    const Bytes whole = BuildMp4(layout);
    // Cuts every 7 bytes, always short of the whole file, so at least the last frame lies past
    // each cut.
    for (size_t nCut = 0; nCut < whole.size(); nCut += 7) {
        OpenFile file(Bytes(whole.begin(), whole.begin() + long(nCut)));
        // A refused prefix is an allowed outcome. Only opened files are checked.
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
        // Reading stops at the first failed sample, so nRead is the count of frames read before
        // the cut.
        EXPECT_LT(nRead, int32_t(layout.tracks[0].frames.size())) << nCut;
    }
}

TEST(Mp4Reader, OutOfRangeQueriesFail)
{
    OpenFile file(ReadFileBytes(FixturePath("stereo44.m4a")));
    ASSERT_TRUE(file.mp4);
    unsigned char *p = nullptr;
    uint32_t n = 0;
    // The tracks are one before the first, one past the only track, and far out. Each query must
    // fail with -1.
    for (int32_t nTrack : {-1, 1, 1000}) {
        EXPECT_EQ(mp4ff_time_scale(file.mp4.get(), nTrack), -1);
        EXPECT_EQ(mp4ff_num_samples(file.mp4.get(), nTrack), -1);
        EXPECT_EQ(mp4ff_get_decoder_config(file.mp4.get(), nTrack, &p, &n), -1);
    }
    const int32_t nSamples = mp4ff_num_samples(file.mp4.get(), 0);
    // The samples are one before the first, one past the last, and far out. Duration gives -1, and
    // read gives 0.
    for (int32_t nSample : {-1, nSamples, 1 << 30}) {
        EXPECT_EQ(mp4ff_get_sample_duration(file.mp4.get(), 0, nSample), -1);
        EXPECT_EQ(mp4ff_read_sample(file.mp4.get(), 0, nSample, &p, &n), 0);
    }
}

// Frames read through the reader, with their durations.
struct ReadFrame {
    Bytes bytes;
    int32_t nDuration;
    bool operator==(const ReadFrame &) const = default;
};
// Unlike ReadPackets, this stops at the first failed read, so the result shows how far reading
// got.
std::vector<ReadFrame> ReadFrames(mp4ff_t *pMp4, int32_t nTrack)
{
    std::vector<ReadFrame> frames;
    for (int32_t i = 0; i < mp4ff_num_samples(pMp4, nTrack); ++i) {
        unsigned char *p = nullptr;
        uint32_t n = 0;
        if (mp4ff_read_sample(pMp4, nTrack, i, &p, &n) == 0)
            break;
        frames.push_back({Bytes(p, p + n), mp4ff_get_sample_duration(pMp4, nTrack, i)});
        std::free(p);
    }
    return frames;
}

using Fragments = std::vector<std::vector<TrackFragment>>;

struct FragmentCase {
    const char *name;
    bool bConstantFrames; // every frame 37 bytes and 1024 long, for runs that use the defaults
    // nTrexDuration and nTrexSize are written into the movie's trex defaults via MovieBoxOf.
    // fragments maps a frame count to the fragments to build.
    std::optional<uint32_t> nTrexDuration;
    std::optional<uint32_t> nTrexSize;
    Fragments (*fragments)(uint32_t nFrames);
};

class CraftedFragments : public ::testing::TestWithParam<FragmentCase>
{
};

// The moov and frames of fragmented_moof.m4a, with the case's trex defaults. When bConstantFrames
// is set, frames are replaced by 37-byte frames of 1024 each.
FragmentedTrack TrackOfFragmentedFixture(const FragmentCase &c)
{
    const std::string path = FixturePath("fragmented_moof.m4a");
    const auto frames = TrackFromFile(path);
    FragmentedTrack track{MovieBoxOf(ReadFileBytes(path), c.nTrexDuration, c.nTrexSize),
                          frames.frames, frames.durations};
    if (c.bConstantFrames) {
        for (size_t i = 0; i < track.frames.size(); ++i)
            track.frames[i] = Bytes(37, uint8_t(i));
        track.durations.assign(track.frames.size(), 1024);
    }
    return track;
}

// Each way fragments name their data, sizes and durations is read back frame for frame; the
// runs of a track the movie does not hold are passed over.
TEST_P(CraftedFragments, ReadsBackWhatWasWritten)
{
    const FragmentCase &c = GetParam();
    const FragmentedTrack track = TrackOfFragmentedFixture(c);
    const Fragments fragments = c.fragments(uint32_t(track.frames.size()));
    std::vector<ReadFrame> expected;
    // Only runs of track 1, the track the movie holds, add expected frames. For any other track
    // id, the loop condition is false at once.
    for (const auto &trafs : fragments)
        for (const TrackFragment &traf : trafs)
            for (const FragmentRun &run : traf.runs)
                for (uint32_t i = run.nFirst; traf.nTrackId == 1 && i < run.nFirst + run.nCount;
                     ++i)
                    expected.push_back({track.frames[i], int32_t(track.durations[i])});

    OpenFile file(BuildFragmentedMp4(track, fragments));
    ASSERT_TRUE(file.mp4);
    ASSERT_EQ(FindAacTrack(file.mp4.get()), 0);
    EXPECT_EQ(mp4ff_num_samples(file.mp4.get(), 0), int32_t(expected.size()));
    EXPECT_EQ(ReadFrames(file.mp4.get(), 0), expected);
    // Random access after the sequential pass lands on the same frames.
    for (int32_t i : {int32_t(expected.size()) - 1, 0, 33}) {
        unsigned char *p = nullptr;
        uint32_t n = 0;
        ASSERT_GT(mp4ff_read_sample(file.mp4.get(), 0, i, &p, &n), 0);
        EXPECT_EQ(Bytes(p, p + n), expected[size_t(i)].bytes) << i;
        std::free(p);
    }
}

// Three fragments of whole runs that name their offsets, sizes and durations.
Fragments ThreeFragments(uint32_t nFrames, DataBase base)
{
    // Builds one fragment holding a single traf with one run, covering frames nFirst up to but not
    // including nEnd.
    const auto one = [&](uint32_t nFirst, uint32_t nEnd) {
        TrackFragment traf;
        traf.base = base;
        traf.runs = {{nFirst, nEnd - nFirst}};
        return std::vector<TrackFragment>{traf};
    };
    // Needs more than 60 frames so that the third run is not empty.
    return {one(0, 30), one(30, 60), one(60, nFrames)};
}

// Two fragments whose runs take sizes and durations from the defaults.
Fragments DefaultRuns(uint32_t nFrames, std::optional<uint32_t> nSize,
                      std::optional<uint32_t> nDuration)
{
    Fragments fragments;
    // Runs 0 to 40 and 40 to nFrames, one per fragment.
    for (auto [nFirst, nEnd] : {std::pair{0u, 40u}, std::pair{40u, nFrames}}) {
        TrackFragment traf;
        traf.nDefaultSize = nSize;
        traf.nDefaultDuration = nDuration;
        traf.runs = {{nFirst, nEnd - nFirst, true, false, false}};
        fragments.push_back({traf});
    }
    return fragments;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CraftedFragments,
    ::testing::Values(
        FragmentCase{"BaseIsMoof",
                     false,
                     {},
                     {},
                     [](uint32_t n) { return ThreeFragments(n, DataBase::Moof); }},
        FragmentCase{"ExplicitBase",
                     false,
                     {},
                     {},
                     [](uint32_t n) { return ThreeFragments(n, DataBase::Explicit); }},
        FragmentCase{"FirstTrafStartsAtMoof",
                     false,
                     {},
                     {},
                     [](uint32_t n) { return ThreeFragments(n, DataBase::Previous); }},
        FragmentCase{"DefaultsOfTheTrackFragment", true, 7, 99,
                     [](uint32_t n) { return DefaultRuns(n, 37, 1024); }},
        FragmentCase{"DefaultsOfTheMovie", true, 1024, 37,
                     [](uint32_t n) { return DefaultRuns(n, std::nullopt, std::nullopt); }},
        FragmentCase{"RunsFollowEachOther",
                     false,
                     {},
                     {},
                     [](uint32_t n) {
                         TrackFragment traf;
                         // Three runs in one traf, covering frames 0 to 10, 10 to 35, and 35 to n.
                         traf.runs = {{0, 10}, {10, 25, false}, {35, n - 35, false}};
                         return Fragments{{traf}};
                     }},
        FragmentCase{"TrafsFollowEachOther",
                     false,
                     {},
                     {},
                     [](uint32_t n) {
                         // A track the movie does not hold comes first; the audio's data
                         // follows its data.
                         TrackFragment other;
                         // Track 7 is not in the movie. Its 20 frames are written but must be
                         // passed over.
                         other.nTrackId = 7;
                         other.runs = {{0, 20}};
                         TrackFragment audio;
                         // The audio's data base is where the previous traf's data ended.
                         audio.base = DataBase::Previous;
                         audio.runs = {{20, 30, false}, {50, n - 50, false}};
                         return Fragments{{other, audio}};
                     }}),
    [](const auto &param) { return std::string(param.param.name); });

// Byte position of the n-th (from 0) occurrence of a box type.
size_t NthBox(const Bytes &bytes, std::string_view type, int n)
{
    // Matches the type text anywhere in the bytes. The box starts 4 bytes earlier, at its 32-bit
    // size field. Fewer than n+1 matches throws.
    const std::string_view text(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    size_t nAt = text.find(type);
    for (int i = 0; i < n && nAt != std::string_view::npos; ++i)
        nAt = text.find(type, nAt + 1);
    if (nAt == std::string_view::npos)
        throw std::runtime_error("no such box");
    return nAt - 4;
}

// Writes v big-endian; for example, 29 becomes 00 00 00 1D.
void Put32At(Bytes &bytes, size_t nAt, uint32_t v)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[nAt + i] = uint8_t(v >> (24 - 8 * i));
}

// A fragment that is malformed or names data outside the file ends the track: the fragments
// before it are read, nothing of it or after it.
TEST(Mp4Reader, AFaultyFragmentEndsTheTrack)
{
    FragmentCase plain{"", false, {}, {}, nullptr};
    const FragmentedTrack track = TrackOfFragmentedFixture(plain);
    const uint32_t nFrames = uint32_t(track.frames.size());
    // A fourth fragment repeats frames 0 to 30 after the damaged third. Because it comes after the
    // fault, it too must not be read.
    Fragments fragments = ThreeFragments(nFrames, DataBase::Moof);
    fragments.push_back(ThreeFragments(nFrames, DataBase::Moof)[0]);
    const Bytes whole = BuildFragmentedMp4(track, fragments);
    // Offsets into the third fragment's boxes; a trun holds flags, count, data offset, then the
    // duration and size of each sample.
    const size_t nTrun = NthBox(whole, "trun", 2), nMoof = NthBox(whole, "moof", 2);
    const std::pair<const char *, void (*)(Bytes &, size_t, size_t)> cases[] = {
        {"count beyond the entries",
         [](Bytes &b, size_t nAt, size_t) { Put32At(b, nAt + 12, 29); }},
        {"data before the file",
         [](Bytes &b, size_t nAt, size_t nMoofAt) {
             // The offset is relative to the moof. For example, a moof at 5000 gets -5001, which
             // points one byte before the file.
             Put32At(b, nAt + 16, uint32_t(-int32_t(nMoofAt) - 1));
         }},
        {"data past the end",
         [](Bytes &b, size_t nAt, size_t) { Put32At(b, nAt + 16, 0x7FFFFFFF); }},
        {"a size past the end",
         [](Bytes &b, size_t nAt, size_t) { Put32At(b, nAt + 24, 0xFFFFFF00); }},
        {"runs without sizes and a default size of 0",
         [](Bytes &b, size_t nAt, size_t) { b[nAt + 10] &= ~0x02; }},
        {"no track fragment header",
         [](Bytes &b, size_t, size_t nMoofAt) {
             // The third tfhd is renamed to free, which leaves the traf with no header. The assert
             // confirms it lies past the third moof's start.
             const size_t nTfhd = NthBox(b, "tfhd", 2);
             ASSERT_GT(nTfhd, nMoofAt);
             std::copy_n("free", 4, b.begin() + long(nTfhd + 4));
         }},
    };
    for (const auto &[name, damage] : cases) {
        Bytes bytes = whole;
        damage(bytes, nTrun, nMoof);
        OpenFile file(bytes);
        ASSERT_TRUE(file.mp4) << name;
        // Only the first two fragments, frames 0 to 60, survive each kind of damage.
        EXPECT_EQ(mp4ff_num_samples(file.mp4.get(), 0), 60) << name;
        EXPECT_EQ(ReadFrames(file.mp4.get(), 0).size(), 60u) << name;
    }
}

// Fragments of one-byte samples over one mdat. Runs with bytes of their own are all read,
// however many there are; a run that names bytes other samples took ends the track before its
// fragment, so that a few kilobytes cannot claim days of audio that would take hours to decode.
TEST(Mp4Reader, SamplesThatShareBytesEndTheTrack)
{
    constexpr uint32_t kRun = 50;
    // The trex defaults are duration 1024 and size 1, so every sample is one byte.
    const Bytes moov = MovieBoxOf(ReadFileBytes(FixturePath("fragmented.m4a")), 1024, 1);
    const struct {
        const char *name;
        uint32_t nMoofs;
        uint32_t nTrafs;
        bool bShared;
        // nSamples is the count the reader must report. Shared bytes cut the track before the
        // first fragment that reuses earlier bytes.
        int32_t nSamples;
    } cases[] = {
        {"moofs of their own bytes", 300, 1, false, 300 * kRun},
        {"trafs of their own bytes", 3, 100, false, 300 * kRun},
        {"moofs over the same bytes", 300, 1, true, kRun},
        {"trafs of one moof over the same bytes", 1, 300, true, 0},
        {"moofs of trafs over the same bytes", 30, 10, true, 0},
    };
    for (const auto &c : cases) {
        OpenFile file(BuildOneByteFragments(moov, c.nMoofs, c.nTrafs, kRun, c.bShared));
        ASSERT_TRUE(file.mp4) << c.name;
        ASSERT_EQ(mp4ff_num_samples(file.mp4.get(), 0), c.nSamples) << c.name;
        if (c.nSamples == 0)
            continue;
        unsigned char *p = nullptr;
        uint32_t n = 0;
        // The last kept sample is one byte long and takes the trex duration of 1024.
        EXPECT_EQ(mp4ff_read_sample(file.mp4.get(), 0, c.nSamples - 1, &p, &n), 1) << c.name;
        std::free(p);
        EXPECT_EQ(mp4ff_get_sample_duration(file.mp4.get(), 0, c.nSamples - 1), 1024) << c.name;
    }
}

// A fragmented file cut anywhere (a recording stopped while it was written) keeps the fragments
// that lie wholly before the cut, frame for frame, and nothing after them.
TEST(Mp4Reader, ACutFragmentedFileKeepsItsWholeFragments)
{
    const Bytes whole = ReadFileBytes(FixturePath("fragmented.m4a"));
    std::vector<ReadFrame> frames;
    {
        OpenFile file(whole);
        frames = ReadFrames(file.mp4.get(), 0);
    }
    // Where each fragment's data ends, and how many frames the fragments up to it hold.
    std::vector<std::pair<size_t, int32_t>> ends;
    int32_t nFragmentFrames = 0;
    // Walks the fragments in file order by mdat until no more are found.
    for (int n = 0;; ++n) {
        size_t nMdat = 0;
        try {
            nMdat = NthBox(whole, "mdat", n);
        } catch (const std::runtime_error &) {
            break;
        }
        const size_t nTrun = NthBox(whole, "trun", n);
        // Adds the low 16 bits of the trun's big-endian sample count at +12 to +15.
        nFragmentFrames += int32_t(whole[nTrun + 15]) | int32_t(whole[nTrun + 14]) << 8;
        // The mdat's 32-bit size, read big-endian. For example, an mdat at 1000 of size 4000 ends
        // at 5000, and a cut at 5000 or later keeps that fragment.
        const size_t nSize = size_t(whole[nMdat]) << 24 | size_t(whole[nMdat + 1]) << 16 |
                             size_t(whole[nMdat + 2]) << 8 | whole[nMdat + 3];
        ends.emplace_back(nMdat + nSize, nFragmentFrames);
    }
    // At least three fragments, and their counts must add up to every frame read from the whole
    // file.
    ASSERT_GE(ends.size(), 3u);
    ASSERT_EQ(int32_t(frames.size()), nFragmentFrames);

    // Cuts every 61 bytes, and includes the whole file because of <=.
    for (size_t nCut = 0; nCut <= whole.size(); nCut += 61) {
        OpenFile file(Bytes(whole.begin(), whole.begin() + long(nCut)));
        if (!file.mp4)
            continue;
        int32_t nExpected = 0;
        // The last fragment ending at or before the cut sets the count, since the ends are in
        // increasing order.
        for (auto [nEnd, nUpTo] : ends)
            if (nEnd <= nCut)
                nExpected = nUpTo;
        EXPECT_EQ(mp4ff_num_samples(file.mp4.get(), 0), nExpected) << nCut;
        const std::vector<ReadFrame> read = ReadFrames(file.mp4.get(), 0);
        EXPECT_EQ(read, std::vector<ReadFrame>(frames.begin(), frames.begin() + nExpected)) << nCut;
    }
}

} // namespace
