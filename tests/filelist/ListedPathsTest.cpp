#include "filelist/ListedPaths.h"
#include "platform/PathBytes.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

// Names are told apart by their bytes: two Latin-1 names that are not UTF-8, and the UTF-8
// spelling of one of them, are three files, however a text conversion would see them.
TEST(ListedPaths, TellsFilesApartByTheirBytes)
{
    QTemporaryDir dir;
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

} // namespace
