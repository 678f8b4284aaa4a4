#include "tags/Id3v2Writer.h"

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

} // namespace
