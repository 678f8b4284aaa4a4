#include "media/AacConfig.h"
#include "media/ChapterList.h"
#include "mp4ff/Mp4Stream.h"
#include "support/Mp4Builder.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>

namespace
{

// 200 frames of 1024 samples at 44.1 kHz, led by the encoder's one-frame edit, as ffmpeg writes
// them: the MP3 plays 199 frames, 4.620 s, from the edit's media time on.
constexpr uint32_t kFrames = 200;
constexpr uint64_t kLengthUs = 199 * 1024 * 1000000ull / 44100 + 1; // rounded

TrackLayout AudioTrack()
{
    TrackLayout t;
    t.config = {0x12, 0x10}; // AAC LC, 44.1 kHz, stereo
    t.frames = std::vector<Bytes>(kFrames, Bytes(8, 0x55));
    t.durations = std::vector<uint32_t>(kFrames, 1024);
    t.nTrackId = 1;
    t.nEditMediaTime = 1024;
    return t;
}

// A sample of a chapter track: how long its chapter lasts, in milliseconds, and its title's bytes.
struct TrackChapter {
    uint32_t nDuration;
    std::string strTitle;
};

// A text track of id 2 in milliseconds: one sample per chapter, a 16-bit length and the title.
TrackLayout ChapterTrack(const std::vector<TrackChapter> &chapters)
{
    TrackLayout t;
    t.handler = "text";
    t.nTrackId = 2;
    t.nTimeScale = 1000;
    for (const TrackChapter &c : chapters) {
        Bytes sample;
        sample.push_back(uint8_t(c.strTitle.size() >> 8));
        sample.push_back(uint8_t(c.strTitle.size()));
        std::copy(c.strTitle.begin(), c.strTitle.end(), std::back_inserter(sample));
        t.frames.push_back(sample);
        t.durations.push_back(c.nDuration);
    }
    return t;
}

Mp4Layout Book(const std::vector<TrackChapter> &track, const Bytes &chpl)
{
    Mp4Layout layout;
    layout.nMovieTimeScale = 1000;
    layout.tracks.push_back(AudioTrack());
    if (!track.empty()) {
        layout.tracks[0].chapterRefs = {2};
        layout.tracks.push_back(ChapterTrack(track));
    }
    layout.udta = chpl;
    return layout;
}

ChapterList ReadBytes(const Bytes &bytes)
{
    MemoryStream stream{bytes};
    mp4ff_callback_t callbacks = MemoryCallbacks(&stream);
    const Mp4Handle mp4(mp4ff_open_read(&callbacks));
    EXPECT_TRUE(mp4);
    return mp4 ? ReadChapterList(mp4.get(), FindAacTrack(mp4.get())) : ChapterList{};
}

struct ChapterCase {
    const char *name;
    Mp4Layout (*layout)();
    std::vector<Chapter> expected;
};

class ChapterReader : public ::testing::TestWithParam<ChapterCase>
{
};

// Each way a book stores its chapters, and each way a file can get them wrong, gives the chapters
// a player should show on the MP3's timeline.
TEST_P(ChapterReader, ReadsTheChaptersOnTheMp3Timeline)
{
    const ChapterCase &c = GetParam();
    const ChapterList list = ReadBytes(BuildMp4(c.layout()));
    ASSERT_EQ(list.chapters.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(list.chapters[i].strTitle, c.expected[i].strTitle) << i;
        EXPECT_EQ(list.chapters[i].nStartUs, c.expected[i].nStartUs) << i;
    }
    EXPECT_EQ(list.nLengthUs, c.expected.empty() ? 0 : kLengthUs);
}

const std::string kTokyo = "Chapitre 3 \xE2\x80\x93 \xE6\x9D\xB1\xE4\xBA\xAC";
const QString kTokyoText = QString::fromUtf8(kTokyo);

INSTANTIATE_TEST_SUITE_P(
    Layouts, ChapterReader,
    ::testing::Values(
        ChapterCase{"ChapterListOnly",
                    [] {
                        return Book({}, ChapterListBox(
                                            {{0, "One"}, {10000000, "Two"}, {25000000, kTokyo}}));
                    },
                    {{0, "One"}, {1000000, "Two"}, {2500000, kTokyoText}}},
        ChapterCase{"ChapterListVersion0",
                    [] {
                        return Book({}, ChapterListBox({{0, "A"}, {5000000, "B"}}, 0));
                    },
                    {{0, "A"}, {500000, "B"}}},
        // UTF-8, UTF-16 big-endian and little-endian after their byte order marks.
        ChapterCase{
            "ChapterTrackOnly",
            [] {
                return Book({{1000, "Un"},
                             {1500, std::string("\xFE\xFF\x00\x44\x00\x65\x00\x75\x00\x78"
                                                "\x00\x20\x67\x71\x4E\xAC",
                                                16)},
                             {2000, std::string("\xFF\xFE\x54\x00\x72\x00\x6F\x00", 8)}},
                            {});
            },
            {{0, "Un"},
             {1000000, QStringLiteral("Deux ") + QString::fromUtf8("\xE6\x9D\xB1\xE4\xBA\xAC")},
             {2500000, "Tro"}}},
        ChapterCase{"TheChapterTrackWinsOverADifferentList",
                    [] {
                        return Book({{1200, "Track one"}, {1000, "Track two"}},
                                    ChapterListBox({{0, "List one"}, {20000000, "List two"}}));
                    },
                    {{0, "Track one"}, {1200000, "Track two"}}},
        // Empty, not UTF-8, control characters, an odd UTF-16 length, and a length past the
        // sample.
        ChapterCase{"TitlesThatAreNotTextAreNumbered",
                    [] {
                        return Book({{500, ""},
                                     {500, "\xC3\x28"},
                                     {500, "\x01\x02"},
                                     {500, std::string("\xFF\xFE\x41", 3)},
                                     {500, "Five"}},
                                    {});
                    },
                    {{0, "Chapter 1"},
                     {500000, "Chapter 2"},
                     {1000000, "Chapter 3"},
                     {1500000, "Chapter 4"},
                     {2000000, "Five"}}},
        ChapterCase{"ATitleLengthPastItsSample",
                    [] {
                        Mp4Layout layout = Book({{1000, "One"}, {1000, "Two"}}, {});
                        layout.tracks[1].frames[1][1] = 200;
                        return layout;
                    },
                    {{0, "One"}, {1000000, "Chapter 2"}}},
        // Without an edit list the MP3 starts one frame into the media, and so do the chapters.
        ChapterCase{"NoEditList",
                    [] {
                        Mp4Layout layout = Book({}, ChapterListBox({{0, "A"}, {10000000, "B"}}));
                        layout.tracks[0].nEditMediaTime = -1;
                        return layout;
                    },
                    {{0, "A"}, {(44100 - 1024) * 1000000ull / 44100, "B"}}},
        // Half a second of silence before the media: the chapters come that much earlier.
        ChapterCase{
            "EmptyEditFirst",
            [] {
                Mp4Layout layout = Book({}, ChapterListBox({{10000000, "A"}, {20000000, "B"}}));
                layout.tracks[0].nEditEmptyTime = 500;
                return layout;
            },
            {{500000, "A"}, {1500000, "B"}}},
        ChapterCase{"ChaptersPastTheEndAreDropped",
                    [] {
                        return Book(
                            {},
                            ChapterListBox(
                                {{30000000, "C"}, {0, "A"}, {46300000, "After"}, {20000000, "B"}}));
                    },
                    {{0, "A"}, {2000000, "B"}, {3000000, "C"}}},
        ChapterCase{"ACountThatTheListCannotHold",
                    [] {
                        return Book({}, ChapterListBox({{0, "A"}, {10000000, "B"}}, 1, 255));
                    },
                    {{0, "A"}, {1000000, "B"}}},
        ChapterCase{"ATitlePastTheListsEnd",
                    [] {
                        Bytes chpl = ChapterListBox({{0, "A"}, {10000000, "B"}});
                        chpl[chpl.size() - 2] = 100; // the length of "B"
                        return Book({}, chpl);
                    },
                    {{0, "A"}}},
        ChapterCase{"AReferenceToAMissingTrackFallsBackToTheList",
                    [] {
                        Mp4Layout layout = Book({}, ChapterListBox({{0, "A"}}));
                        layout.tracks[0].chapterRefs = {7, 1};
                        return layout;
                    },
                    {{0, "A"}}},
        ChapterCase{"NoChapters", [] { return Book({}, {}); }, {}}),
    [](const auto &param) { return std::string(param.param.name); });

// A chapter track of more samples than any book has chapters is read up to 4096 of them.
TEST(ChapterReader, ReadsAtMost4096Chapters)
{
    const std::vector<TrackChapter> many(5000, {1, "x"});
    const ChapterList list = ReadBytes(BuildMp4(Book(many, {})));
    ASSERT_EQ(list.chapters.size(), 4096u);
    // Within one sample of the audio, whose time scale the starts are rounded to.
    EXPECT_NEAR(double(list.chapters.back().nStartUs), 4095000.0, 1e6 / 44100);
}

// The chapters of the books ffmpeg writes, in both layouts, are the ones ffprobe lists: the same
// titles (an empty one numbered) and starts.
TEST(ChapterReader, MatchesFfprobe)
{
    for (const char *pszFile : {"chapters.m4b", "chapters_track.m4b"}) {
        const ChapterList list = ReadBytes(ReadFileBytes(FixturePath(pszFile)));
        const QJsonArray probed =
            QJsonDocument::fromJson(
                RunTool(QStringLiteral("ffprobe"),
                        {QStringLiteral("-v"), QStringLiteral("error"),
                         QStringLiteral("-show_chapters"), QStringLiteral("-of"),
                         QStringLiteral("json"), Fixture(pszFile)}))
                .object()
                .value(QStringLiteral("chapters"))
                .toArray();
        ASSERT_EQ(list.chapters.size(), size_t(probed.size())) << pszFile;
        ASSERT_EQ(probed.size(), 3) << pszFile;
        for (qsizetype i = 0; i < probed.size(); ++i) {
            const QJsonObject chapter = probed[i].toObject();
            const QString strProbed = chapter.value(QStringLiteral("tags"))
                                          .toObject()
                                          .value(QStringLiteral("title"))
                                          .toString();
            EXPECT_EQ(list.chapters[size_t(i)].strTitle,
                      strProbed.isEmpty() ? QStringLiteral("Chapter %1").arg(i + 1) : strProbed)
                << pszFile << " " << i;
            EXPECT_NEAR(double(list.chapters[size_t(i)].nStartUs) / 1e6,
                        chapter.value(QStringLiteral("start_time")).toString().toDouble(), 0.001)
                << pszFile << " " << i;
        }
        EXPECT_NEAR(double(list.nLengthUs) / 1e6, 3.5, 0.001) << pszFile;
    }
}

} // namespace
