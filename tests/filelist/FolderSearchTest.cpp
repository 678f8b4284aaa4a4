#include "filelist/FolderSearch.h"
#include "support/OrdinaryUser.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

void Touch(const QString &strPath)
{
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Every .m4a and .m4b file in name order, whatever the case of its extension; hidden entries and
// links to folders are left out (a link back to a parent would never end), and a folder that cannot
// be read is named with the reason rather than passed over.
TEST(FolderSearch, FindsM4aFilesAndNamesUnreadableFolders)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    for (const char *pszFolder : {"sub/deeper", ".hidden", "locked"})
        ASSERT_TRUE(root.mkpath(QLatin1String(pszFolder)));
    for (const char *pszFile : {"b.m4a", "A.M4A", "notes.txt", ".c.m4a", "sub/deeper/d.m4a",
                                "sub/e.m4a", ".hidden/f.m4a", "locked/g.m4a", "book.m4b", "C.M4B"})
        Touch(root.filePath(QLatin1String(pszFile)));
    ASSERT_TRUE(QFile::link(dir.path(), root.filePath(QStringLiteral("sub/loop"))));
    ASSERT_TRUE(QFile::setPermissions(root.filePath(QStringLiteral("locked")), {}));

    FolderSearch search;
    {
        const OrdinaryUser user;
        search = FindM4aFiles(dir.path());
    }
    QFile::setPermissions(root.filePath(QStringLiteral("locked")), QFile::Permissions(0x7700));
    EXPECT_EQ(search.files, (QStringList{root.filePath(QStringLiteral("A.M4A")),
                                         root.filePath(QStringLiteral("C.M4B")),
                                         root.filePath(QStringLiteral("b.m4a")),
                                         root.filePath(QStringLiteral("book.m4b")),
                                         root.filePath(QStringLiteral("sub/deeper/d.m4a")),
                                         root.filePath(QStringLiteral("sub/e.m4a"))}));
    ASSERT_EQ(search.unreadable.size(), 1u);
    EXPECT_EQ(search.unreadable[0].strPath, root.filePath(QStringLiteral("locked")));
    EXPECT_EQ(search.unreadable[0].strReason, QStringLiteral("Permission denied"));
}

// The search asks before every entry, in subfolders too, and a refusal ends it at once with what
// it had found: a big tree need not be walked whole before a cancel counts.
TEST(FolderSearch, StopsAtTheFirstRefusal)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    for (const char *pszFolder : {"a", "b"}) {
        ASSERT_TRUE(root.mkdir(QLatin1String(pszFolder)));
        for (int i = 0; i < 5; ++i)
            Touch(root.filePath(QStringLiteral("%1/%2.m4a").arg(QLatin1String(pszFolder)).arg(i)));
    }
    int nAsked = 0;
    const QStringList all = FindM4aFiles(dir.path(), [&] { return ++nAsked > 0; }).files;
    ASSERT_EQ(all.size(), 10);
    const int nEntries = nAsked;
    for (const int nAllowed : {0, 1, 4, nEntries / 2, nEntries - 1}) {
        nAsked = 0;
        const QStringList found =
            FindM4aFiles(dir.path(), [&] { return ++nAsked <= nAllowed; }).files;
        EXPECT_EQ(nAsked, nAllowed + 1) << "asked again after a refusal";
        EXPECT_LE(found.size(), nAllowed) << "each file takes an entry";
        for (const QString &strFile : found)
            EXPECT_TRUE(all.contains(strFile)) << strFile.toStdString();
    }
}

} // namespace
