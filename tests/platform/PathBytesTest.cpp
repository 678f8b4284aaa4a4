#include "platform/PathBytes.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

TEST(PathBytes, EveryByteStringComesBackAsItWas)
{
    // Every string of up to three bytes from a set that covers ASCII, continuation bytes, every
    // lead byte kind and the bytes UTF-8 never uses.
    const QByteArray alphabet("a/\x7f\x80\xbf\xc0\xc1\xc3\xa9\xe0\xed\xef\xf0\xf4\xf5\xfc\xff", 17);
    std::vector<QByteArray> strings{QByteArray()};
    for (int nLength = 0; nLength < 3; ++nLength) {
        const std::vector<QByteArray> shorter = strings;
        for (const QByteArray &s : shorter)
            for (char c : alphabet)
                strings.push_back(s + c);
    }
    for (const QByteArray &s : strings)
        ASSERT_EQ(PathToBytes(PathFromBytes(s)), s) << s.toHex().constData();
}

TEST(PathBytes, ValidUtf8ReadsAsText)
{
    const QString strText = QStringLiteral("Müller/日本/😀 song.m4a");
    EXPECT_EQ(PathFromBytes(strText.toUtf8()), strText);
    EXPECT_EQ(PathToBytes(strText), strText.toUtf8());
    EXPECT_FALSE(HasUndecodableBytes(strText));
    EXPECT_EQ(DisplayPath(strText), strText);
}

TEST(PathBytes, BytesThatAreNotUtf8AreShownEscaped)
{
    struct Case {
        QByteArray bytes;
        QString strShown;
    };
    const Case cases[] = {
        {"M\xfcller.m4a", QStringLiteral("M\\xfcller.m4a")},          // Latin-1
        {"\xc3(x", QStringLiteral("\\xc3(x")},                        // cut sequence
        {"\xc0\xaf", QStringLiteral("\\xc0\\xaf")},                   // overlong "/"
        {"\xed\xa0\x80", QStringLiteral("\\xed\\xa0\\x80")},          // a surrogate
        {"\xf4\x90\x80\x80", QStringLiteral("\\xf4\\x90\\x80\\x80")}, // above U+10FFFF
        {"\xe6\x97\xa5\xff", QStringLiteral("日\\xff")},              // text, then a byte
    };
    for (const Case &c : cases) {
        const QString strPath = PathFromBytes(c.bytes);
        EXPECT_TRUE(HasUndecodableBytes(strPath)) << c.bytes.toHex().constData();
        EXPECT_EQ(DisplayPath(strPath), c.strShown) << c.bytes.toHex().constData();
        EXPECT_EQ(PathToBytes(strPath), c.bytes);
    }
}

TEST(PathBytes, ALatin1NameOpensAsTheSystemGaveIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray name = PathToBytes(dir.path()) + "/M\xfcller.m4a";
    const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QString strPath = PathFromBytes(name);
    EXPECT_EQ(::access(PathToBytes(strPath).constData(), F_OK), 0);
    // Qt's own removal cannot name it.
    EXPECT_EQ(::unlink(PathToBytes(strPath).constData()), 0);
}

// Control characters show as C escapes, in the list, the dialogs, the log and the terminal alike,
// and each escape reads back as what it stands for.
TEST(PathBytes, ControlCharactersAreShownEscapedAndReadBack)
{
    struct Case {
        QByteArray bytes;
        QString strShown;
    };
    const Case cases[] = {
        {"tab\there.m4a", QStringLiteral("tab\\there.m4a")},
        {"a\nb\rc", QStringLiteral("a\\nb\\rc")},
        {"\x1b[2J\x7f", QStringLiteral("\\x1b[2J\\x7f")},
        // U+0085 is a character, told apart from the byte 0x85.
        {"next\xc2\x85line\x85", QStringLiteral("next\\u0085line\\x85")},
        {"M\xfc\tller", QStringLiteral("M\\xfc\\tller")},
    };
    for (const Case &c : cases) {
        const QString strPath = PathFromBytes(c.bytes);
        EXPECT_TRUE(NeedsEscaping(strPath)) << c.bytes.toHex().constData();
        EXPECT_EQ(DisplayPath(strPath), c.strShown) << c.bytes.toHex().constData();
        EXPECT_EQ(PathToBytes(PathFromDisplay(c.strShown)), c.bytes) << c.bytes.toHex().constData();
    }
    EXPECT_FALSE(NeedsEscaping(QStringLiteral("Müller \\x.m4a")));
    // Escaped bytes that make UTF-8 together read as their text; a backslash that starts no
    // escape stays.
    EXPECT_EQ(PathFromDisplay(QStringLiteral("caf\\xc3\\xa9")), QStringLiteral("café"));
    EXPECT_EQ(PathFromDisplay(QStringLiteral("a\\b\\x\\x4\\u12 \\")),
              QStringLiteral("a\\b\\x\\x4\\u12 \\"));
}

} // namespace
