/*
 * Tests CInstanceLock, which takes a per-name lock file in a private folder and gives the socket
 * path a running instance uses, and InstanceFolders, which lists the candidate folders. The
 * fixture roots every folder in a fresh temporary directory. Take writes its failure reason into
 * m_strReason, so a test can check it after an Unavailable result.
 */
#include "platform/InstanceLock.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

class InstanceLock : public ::testing::Test
{
protected:
    QString Folder() const { return m_runtime.path() + QStringLiteral("/Sonwick"); }
    // lstat reports a symbolic link's own mode, not its target's. Masking with 07777 keeps the
    // permission, setuid, setgid and sticky bits.
    static mode_t ModeOf(const QString &strPath)
    {
        struct stat st {
        };
        ::lstat(QFile::encodeName(strPath).constData(), &st);
        return st.st_mode & 07777;
    }
    CInstanceLock::State Take(CInstanceLock &lock,
                              const QString &strName = QStringLiteral("sonwick"))
    {
        return lock.Take(Folder(), strName, m_strReason);
    }

    QTemporaryDir m_runtime;
    QString m_strReason;
};

// The lock lasts as long as its holder object.
TEST_F(InstanceLock, OneHolderPerNameUntilItGoes)
{
    auto pFirst = std::make_unique<CInstanceLock>();
    ASSERT_EQ(Take(*pFirst), CInstanceLock::State::Acquired);
    EXPECT_TRUE(pFirst->IsHeld());
    EXPECT_EQ(pFirst->SocketPath(), Folder() + QStringLiteral("/sonwick.socket"));
    EXPECT_EQ(ModeOf(Folder()), mode_t(0700));
    EXPECT_EQ(ModeOf(Folder() + QStringLiteral("/sonwick.lock")), mode_t(0600));

    // A refused taker still learns the socket path, the same one the holder has.
    CInstanceLock second;
    EXPECT_EQ(Take(second), CInstanceLock::State::HeldElsewhere);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_EQ(second.SocketPath(), pFirst->SocketPath());

    // A copy of the program under another name has a lock of its own.
    CInstanceLock copy;
    EXPECT_EQ(Take(copy, QStringLiteral("sonwick-copy")), CInstanceLock::State::Acquired);
    EXPECT_EQ(copy.SocketPath(), Folder() + QStringLiteral("/sonwick-copy.socket"));

    // Destroying the holder releases the lock, so the earlier refused object can then take it.
    pFirst.reset();
    EXPECT_EQ(Take(second), CInstanceLock::State::Acquired);
}

// A folder that already exists with mode 0755 is narrowed to 0700 rather than refused.
TEST_F(InstanceLock, AnOpenFolderOfTheUsersIsMadePrivate)
{
    ASSERT_TRUE(QDir().mkdir(Folder()));
    ASSERT_EQ(::chmod(QFile::encodeName(Folder()).constData(), 0755), 0);
    CInstanceLock lock;
    EXPECT_EQ(Take(lock), CInstanceLock::State::Acquired);
    EXPECT_EQ(ModeOf(Folder()), mode_t(0700));
}

// Somebody else's folder, or a link that could lead anywhere, would let others reach the socket.
TEST_F(InstanceLock, FoldersOthersCouldReachAreNotUsed)
{
    const QString strElsewhere = m_runtime.path() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkdir(strElsewhere));
    // The instance folder is a symbolic link to another directory; Take refuses it and creates no
    // lock file in the target.
    ASSERT_TRUE(QFile::link(strElsewhere, Folder()));
    CInstanceLock linked;
    EXPECT_EQ(Take(linked), CInstanceLock::State::Unavailable);
    EXPECT_EQ(m_strReason, QStringLiteral("not a folder"));
    EXPECT_FALSE(QFileInfo::exists(strElsewhere + QStringLiteral("/sonwick.lock")));

    // Only root can give the folder to another user id.
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a folder to another user needs root";
    ASSERT_TRUE(QFile::remove(Folder()));
    ASSERT_TRUE(QDir().mkdir(Folder()));
    ASSERT_EQ(::chown(QFile::encodeName(Folder()).constData(), 65534, 65534), 0);
    CInstanceLock foreign;
    EXPECT_EQ(Take(foreign), CInstanceLock::State::Unavailable);
    EXPECT_EQ(m_strReason, QStringLiteral("the folder belongs to another user"));
}

TEST_F(InstanceLock, FolderIsInTheRuntimeFolderThenInTheCache)
{
    ScopedEnvironment environment;
    environment.Set("XDG_RUNTIME_DIR", m_runtime.path());
    environment.Set("XDG_CACHE_HOME", QStringLiteral("/cache"));
    // With XDG_RUNTIME_DIR set, its Sonwick folder comes first and the cache's second. Without it,
    // the first is the temp folder plus "Sonwick-" and the effective user id, e.g.
    // /tmp/Sonwick-1000.
    EXPECT_EQ(InstanceFolders(), (QStringList{Folder(), QStringLiteral("/cache/Sonwick")}));
    environment.Unset("XDG_RUNTIME_DIR");
    EXPECT_EQ(InstanceFolders(), (QStringList{QDir::tempPath() + QStringLiteral("/Sonwick-") +
                                                  QString::number(::geteuid()),
                                              QStringLiteral("/cache/Sonwick")}));
}

TEST_F(InstanceLock, MissingParentsAreMadePrivate)
{
    CInstanceLock lock;
    // The "cache" parent does not exist beforehand; Take creates it with mode 0700 as well.
    EXPECT_EQ(lock.Take(m_runtime.path() + QStringLiteral("/cache/Sonwick"),
                        QStringLiteral("sonwick"), m_strReason),
              CInstanceLock::State::Acquired)
        << m_strReason.toStdString();
    EXPECT_EQ(ModeOf(m_runtime.path() + QStringLiteral("/cache")), mode_t(0700));
}

} // namespace
