// Where a book is cut into parts, and what the parts are called.
#include "batch/SplitPlan.h"

#include <gtest/gtest.h>

namespace
{

constexpr uint64_t kSecond = 1'000'000;
constexpr uint64_t kMinute = 60 * kSecond;

struct CutCase {
    const char *pszLabel;
    std::vector<uint64_t> chapters; // starts, in seconds
    uint64_t nLength;               // seconds
    uint64_t nLimit;                // minutes
    std::vector<uint64_t> cuts;     // seconds
};

void PrintTo(const CutCase &c, std::ostream *pOut)
{
    *pOut << c.pszLabel;
}

const CutCase kCutCases[] = {
    {"fits_one_part", {0, 30}, 60, 1, {}},
    {"no_chapters_cut_at_the_limit", {}, 150, 1, {60, 120}},
    {"chapter_within_the_minute_before", {0, 45}, 150, 1, {45, 105}},
    {"the_latest_chapter_within_the_minute", {0, 50, 70, 100}, 250, 2, {100, 220}},
    {"chapter_on_the_limit", {0, 120}, 300, 2, {120, 240}},
    {"chapter_more_than_a_minute_before", {0, 50}, 300, 2, {120, 240}},
    {"chapter_after_the_limit", {0, 130}, 300, 2, {120, 240}},
    // A chapter at a part's own start never cuts it again.
    {"chapter_at_the_part_start", {0, 60}, 200, 1, {60, 120, 180}},
};

class PartCuts : public ::testing::TestWithParam<CutCase>
{
};

TEST_P(PartCuts, FallOnTheNearestChapterStartWithinAMinuteElseAtTheLimit)
{
    const CutCase &c = GetParam();
    std::vector<uint64_t> chapters;
    for (uint64_t nStart : c.chapters)
        chapters.push_back(nStart * kSecond);
    std::vector<uint64_t> expected;
    for (uint64_t nCut : c.cuts)
        expected.push_back(nCut * kSecond);
    EXPECT_EQ(PartStartsByLength(chapters, c.nLength * kSecond, c.nLimit * kMinute), expected);
}

INSTANTIATE_TEST_SUITE_P(Limits, PartCuts, ::testing::ValuesIn(kCutCases),
                         [](const auto &param) { return std::string(param.param.pszLabel); });

// A task of a book at 8000 Hz mono, of nSeconds.
CConversionTask BookTask(uint64_t nSeconds)
{
    CConversionTask task;
    task.m_strDest = QStringLiteral("/out/Book.mp3");
    task.m_nOutRate = 8000;
    task.m_nOutChannels = 1;
    task.m_nTotalSamples = nSeconds * 8000;
    return task;
}

// More than 99 chapters take three digits; each part starts on its chapter's sample, the first on
// the book's first, and two chapters that start on one sample make one part.
TEST(SplitPlan, ChapterPartsStartOnTheirChaptersSample)
{
    ChapterList chapters;
    chapters.nLengthUs = 200 * kSecond;
    for (uint64_t i = 0; i < 101; ++i)
        chapters.chapters.push_back({i == 0 ? 500'000 : i * kSecond + 62, QStringLiteral("T")});
    chapters.chapters.push_back({100 * kSecond + 62, QStringLiteral("Same sample")});
    EncoderSettings settings;
    settings.bSplitChapters = true;
    CConversionTask task = BookTask(200);
    PlanParts(settings, chapters, QStringLiteral("Book"), task);
    EXPECT_EQ(task.m_strDest, QStringLiteral("/out/Book"));
    ASSERT_EQ(task.m_parts.size(), 101u);
    EXPECT_EQ(task.m_parts[0].strDest, QStringLiteral("/out/Book/001 T.mp3"));
    EXPECT_EQ(task.m_parts[0].nStartFrame, 0u);
    EXPECT_EQ(task.m_parts[100].strDest, QStringLiteral("/out/Book/101 T.mp3"));
    // 100.000062 s at 8000 Hz: the nearest sample.
    EXPECT_EQ(task.m_parts[100].nStartFrame, 800'000u);
    for (const OutputPart &part : task.m_parts)
        EXPECT_FALSE(part.bKeepChapters);
}

// A book without chapters, or one that fits a part, stays one MP3.
TEST(SplitPlan, WhatGivesOnePartStaysOneMp3)
{
    EncoderSettings settings;
    settings.bSplitChapters = true;
    settings.nSplitMinutes = 5;
    CConversionTask task = BookTask(200);
    PlanParts(settings, ChapterList{}, QStringLiteral("Book"), task);
    EXPECT_EQ(task.m_strDest, QStringLiteral("/out/Book.mp3"));
    EXPECT_TRUE(task.m_parts.empty());
}

} // namespace
