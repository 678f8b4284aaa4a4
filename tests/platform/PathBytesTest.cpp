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

} // namespace
