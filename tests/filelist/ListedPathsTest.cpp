#include "filelist/ListedPaths.h"
#include "platform/PathBytes.h"
#include "support/ByteTempDir.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Names are told apart by their bytes: two Latin-1 names that are not UTF-8, and the UTF-8
// spelling of one of them, are three files, however a text conversion would see them.
TEST(ListedPaths, TellsFilesApartByTheirBytes)
{
    ByteTempDir dir;
    const QByteArray folder = PathToBytes(dir.path()) + '/';
    const QByteArray names[] = {"caf\xe9.m4a", "caf\xe8.m4a", "caf\xc3\xa9.m4a"};
    for (const QByteArray &name : names) {
        const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0) << name.toHex().constData();
        ::close(fd);
    }

    CListedPaths listed;
    for (const QByteArray &name : names)
        EXPECT_TRUE(listed.Add(PathFromBytes(folder + name))) << name.toHex().constData();
    const QString strFirst = PathFromBytes(folder + names[0]);
    EXPECT_FALSE(listed.Add(PathFromBytes(folder + "./" + names[0])));
    listed.Remove(strFirst);
    EXPECT_TRUE(listed.Add(PathFromBytes(folder + "./" + names[0])));
}

// A file comes once whatever path or link it comes by: a symbolic link, a hard link, a spelling
// with "." and "..". Once its row is removed, it comes again by any of them.
TEST(ListedPaths, KnowsAFileByAnyPathOrLink)
{
    QTemporaryDir dir;
    const QByteArray folder = PathToBytes(dir.path()) + '/';
    const QByteArray file = folder + "song.m4a";
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::mkdir((folder + "sub").constData(), 0700), 0);
    ASSERT_EQ(::symlink(file.constData(), (folder + "symbolic.m4a").constData()), 0);
    ASSERT_EQ(::link(file.constData(), (folder + "hard.m4a").constData()), 0);
    ASSERT_EQ(::link(file.constData(), (folder + "sub/hard in sub.m4a").constData()), 0);

    const QByteArray others[] = {"symbolic.m4a", "hard.m4a", "sub/hard in sub.m4a",
                                 "sub/../song.m4a"};
    for (const QByteArray &other : others) {
        CListedPaths listed;
        ASSERT_TRUE(listed.Add(PathFromBytes(file)));
        EXPECT_FALSE(listed.Add(PathFromBytes(folder + other))) << other.constData();
        listed.Remove(PathFromBytes(file));
        EXPECT_TRUE(listed.Add(PathFromBytes(folder + other))) << other.constData();
        EXPECT_FALSE(listed.Add(PathFromBytes(file))) << other.constData();
    }
}

} // namespace
