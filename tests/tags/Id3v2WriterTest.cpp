#include "tags/Id3v2Writer.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{

// The text of frame id in a rendered tag: its encoding byte and what follows.
QByteArray FrameBody(const QByteArray &tag, const char *pszId)
{
    const qsizetype nAt = tag.indexOf(pszId);
    if (nAt < 0)
        return {};
    const qsizetype nSize = qsizetype(uint8_t(tag[nAt + 6])) << 8 | uint8_t(tag[nAt + 7]);
    return tag.mid(nAt + 10, nSize);
}

TEST(Id3v2Writer, TextIsLatin1WhereItFitsElseUtf16)
{
    TrackTags tags;
    tags.strTitle = QStringLiteral("Café");
    tags.strArtist = QStringLiteral("日本");
    const QByteArray tag = RenderId3v2(tags);
    ASSERT_TRUE(tag.startsWith(QByteArray("ID3\x03\x00", 5)));
    EXPECT_EQ(FrameBody(tag, "TIT2"), QByteArray("\x00"
                                                 "Caf\xE9",
                                                 5));
    EXPECT_EQ(FrameBody(tag, "TPE1"), QByteArray("\x01\xFF\xFE\xE5\x65\x2C\x67", 7));
    EXPECT_TRUE(RenderId3v2(TrackTags{}).isEmpty());
}

// Chapters alone make a tag: a CHAP frame per chapter, with its times in milliseconds (the last
// ending with the MP3), no byte offsets and a TIT2 subframe sized as version 3 sizes frames, and a
// top-level, ordered CTOC listing them.
TEST(Id3v2Writer, ChaptersAreFramesUnderAnOrderedTopLevelTable)
{
    TrackTags tags;
    const QString strLong(200, QLatin1Char('a'));
    tags.chapters.chapters = {{0, QStringLiteral("One")}, {1234400, strLong}};
    tags.chapters.nLengthUs = 3500600;
    const QByteArray tag = RenderId3v2(tags);
    ASSERT_TRUE(tag.startsWith(QByteArray("ID3\x03\x00", 5)));
    EXPECT_EQ(FrameBody(tag, "CTOC"), QByteArray("toc\0\x03\x02"
                                                 "ch0\0ch1\0",
                                                 14));
    const auto chapter = [](const char *pszId, uint32_t nStart, uint32_t nEnd) {
        QByteArray body(pszId, qsizetype(std::strlen(pszId) + 1));
        for (const uint32_t n : {nStart, nEnd, 0xFFFFFFFFu, 0xFFFFFFFFu})
            for (int nShift = 24; nShift >= 0; nShift -= 8)
                body.append(char(uint8_t(n >> nShift)));
        return body;
    };
    const QByteArray first = FrameBody(tag, "CHAP");
    EXPECT_EQ(first, chapter("ch0", 0, 1234) + QByteArray("TIT2\0\0\0\x04\0\0\0One", 14));
    const QByteArray second = FrameBody(tag.mid(tag.indexOf("CHAP") + 4), "CHAP");
    EXPECT_EQ(second, chapter("ch1", 1234, 3501) + QByteArray("TIT2\0\0\0\xC9\0\0\0", 11) +
                          strLong.toLatin1());
}

} // namespace
