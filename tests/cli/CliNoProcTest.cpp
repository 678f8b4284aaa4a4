// Without /proc, an unnamed output file has no path to be opened by: the MP3 file still gets its
// Info tag, written through the open file.
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

// Runs a command in a mount namespace of its own whose /proc is an empty folder; exit code 77
// when /proc cannot be hidden.
QStringList WithoutProc(const QStringList &command)
{
    return QStringList{
               QStringLiteral("--mount"),
               QStringLiteral("--propagation"),
               QStringLiteral("private"),
               QStringLiteral("sh"),
               QStringLiteral("-c"),
               QStringLiteral("mount -t tmpfs none /proc && ! test -e /proc/self || exit 77; "
                              "exec \"$@\""),
               QStringLiteral("sh")} +
           command;
}

// Where the first MP3 frame starts: after the ID3v2 tag the file starts with.
qint64 FirstFrame(const QByteArray &mp3)
{
    if (!mp3.startsWith("ID3") || mp3.size() < 10)
        return 0;
    const auto b = [&](int i) { return qint64(uint8_t(mp3[i])); };
    return 10 + (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9));
}

TEST(CliWithoutProc, Mp3KeepsItsInfoTag)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "hiding /proc needs a mount namespace of its own, which needs root";
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer reads its options and its leak check reads /proc, which "
                    "this test hides; the plain build runs it";
#endif
    int nExit = -1;
    RunTool(QStringLiteral("unshare"), WithoutProc({QStringLiteral("true")}), &nExit);
    if (nExit != 0)
        GTEST_SKIP() << "no mount namespace with /proc hidden can be made here";

    TempConfigHome config;
    QTemporaryDir out;
    RunTool(QStringLiteral("unshare"),
            WithoutProc({QStringLiteral(SONWICK_CLI), QStringLiteral("-q"), QStringLiteral("-o"),
                         out.path(), Fixture("tagged.m4a")}),
            &nExit);
    EXPECT_EQ(nExit, 0);
    const QString mp3 = out.filePath(QStringLiteral("tagged.mp3"));
    QFile file(mp3);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The tag frame stands in the first frame, behind the source's ID3v2 tag.
    const qint64 nFirst = FirstFrame(bytes);
    ASSERT_GT(nFirst, 0);
    EXPECT_EQ(uint8_t(bytes[nFirst]), 0xFF);
    EXPECT_TRUE(bytes.mid(nFirst, 64).contains("Info"));
    // Its delay and padding give the decoders exactly the source's samples.
    EXPECT_EQ(FfmpegDecodeS32(mp3).size(), 2u * 22050u);
}

} // namespace
