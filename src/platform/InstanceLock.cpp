/*
 * Finds per-user folders for single-instance locks and takes an exclusive, non-waiting flock on a
 * lock file inside a folder it first makes private. InstanceFolders gives the candidate folders.
 * Take opens the folder through OpenPrivateFolder, opens the lock file relative to that folder's
 * descriptor, and keeps the locked descriptor in m_nLockFd until destruction, when closing it
 * releases the lock. The socket path is recorded whenever the folder was usable, including when
 * another process holds the lock, so that a caller can reach the running instance.
 */
#include "platform/InstanceLock.h"

#include "platform/KnownFolders.h"
#include "platform/PathBytes.h"
#include "platform/SystemError.h"

#include <QDir>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Opens the folder, creating it when missing, and makes sure only this user can reach into it.
// Works on the opened folder itself, so that nothing swapped in at the path between the checks
// is ever trusted.
int OpenPrivateFolder(const QString &strFolder, QString &strReason)
{
    const QByteArray path = PathToBytes(strFolder);
    // Each '/' after the first character ends a parent; for "/a/b/c" this creates "/a" and "/a/b",
    // each with mode 0700. Their errors are ignored, and the final mkdir reports what matters.
    for (qsizetype nEnd = path.indexOf('/', 1); nEnd > 0; nEnd = path.indexOf('/', nEnd + 1))
        ::mkdir(path.left(nEnd).constData(), 0700);
    // EEXIST is accepted here; the checks on the opened descriptor below decide whether the
    // existing entry is fit.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        strReason = SystemErrorText(errno);
        return -1;
    }
    // O_NOFOLLOW makes a link in the last component fail with ELOOP, and O_DIRECTORY makes a
    // non-folder fail with ENOTDIR; both read as "not a folder".
    const int nFd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (nFd < 0) {
        strReason = errno == ELOOP || errno == ENOTDIR ? QStringLiteral("not a folder")
                                                       : SystemErrorText(errno);
        return -1;
    }
    struct stat st {
    };
    // fstat checks the object actually opened, which must belong to the effective user.
    if (::fstat(nFd, &st) != 0 || st.st_uid != ::geteuid()) {
        strReason = QStringLiteral("the folder belongs to another user");
    } else if ((st.st_mode & 077) != 0 && ::fchmod(nFd, 0700) != 0) {
        strReason = SystemErrorText(errno);
    } else {
        return nFd;
    }
    ::close(nFd);
    return -1;
}

} // namespace

QStringList InstanceFolders()
{
    const QString strRuntime = XdgRuntimeDir();
    // Under the shared temporary folder the user id goes into the name, so each user gets a
    // distinct folder.
    return {strRuntime.isEmpty()
                ? QDir::tempPath() + QLatin1String("/Sonwick-") + QString::number(::geteuid())
                : strRuntime + QLatin1String("/Sonwick"),
            XdgCacheHome() + QLatin1String("/Sonwick")};
}

CInstanceLock::~CInstanceLock()
{
    if (m_nLockFd >= 0)
        ::close(m_nLockFd);
}

CInstanceLock::State CInstanceLock::Take(const QString &strFolder, const QString &strName,
                                         QString &strReason)
{
    // A second Take after success changes nothing.
    if (m_nLockFd >= 0)
        return State::Acquired;
    m_strSocketPath.clear();
    const int nFolderFd = OpenPrivateFolder(strFolder, strReason);
    if (nFolderFd < 0)
        return State::Unavailable;
    const QByteArray lockName = PathToBytes(strName + QLatin1String(".lock"));
    // openat places the lock file in the folder already checked, and O_NOFOLLOW refuses a link as
    // the lock file.
    const int nFd =
        ::openat(nFolderFd, lockName.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // errno is saved before close can overwrite it.
    const int nOpenError = errno;
    ::close(nFolderFd);
    if (nFd < 0) {
        strReason = SystemErrorText(nOpenError);
        return State::Unavailable;
    }
    m_strSocketPath = strFolder + QLatin1Char('/') + strName + QLatin1String(".socket");
    if (::flock(nFd, LOCK_EX | LOCK_NB) == 0) {
        m_nLockFd = nFd;
        return State::Acquired;
    }
    const int nLockError = errno;
    ::close(nFd);
    // Another holder keeps the socket path set so the caller can reach it. Any other failure
    // clears it.
    if (nLockError == EWOULDBLOCK)
        return State::HeldElsewhere;
    m_strSocketPath.clear();
    strReason = SystemErrorText(nLockError);
    return State::Unavailable;
}
