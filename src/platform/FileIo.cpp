#include "platform/FileIo.h"

#include "platform/PathBytes.h"

#include <QRandomGenerator>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Links followed before a path counts as going round in circles, as the system counts them.
constexpr int kMaxLinks = 40;

bool WriteAll(int fd, const char *p, qsizetype n)
{
    while (n > 0) {
        const ssize_t nDone = ::write(fd, p, size_t(n));
        if (nDone < 0 && errno == EINTR)
            continue;
        if (nDone <= 0)
            return false;
        p += nDone;
        n -= nDone;
    }
    return true;
}

// The file a path names once its symbolic links are followed (settings kept in a folder of their
// own, under version control, are linked into place), which need not exist yet; a relative link
// is read from the link's own folder. False, with errno set, when the links go round in circles.
bool FollowLinks(QByteArray &path)
{
    for (int nLinks = 0; nLinks <= kMaxLinks; ++nLinks) {
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            return errno == EINVAL || errno == ENOENT; // not a link, or nothing there yet
        if (n >= target.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        target.truncate(n);
        const qsizetype nSlash = path.lastIndexOf('/');
        path = target.startsWith('/') || nSlash < 0 ? target : path.left(nSlash + 1) + target;
    }
    errno = ELOOP;
    return false;
}

// A new file beside path that nobody else has, created with the permissions the umask gives.
int CreateSibling(const QByteArray &path, QByteArray &temporaryName)
{
    for (int nAttempt = 0; nAttempt < 100; ++nAttempt) {
        temporaryName =
            path + ".tmp-" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        const int fd = ::open(temporaryName.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// A stream over a regular file opened without blocking; reads then wait for the disk as usual.
std::FILE *BlockingStream(int fd)
{
    const int nFlags = ::fcntl(fd, F_GETFL);
    if (nFlags < 0 || ::fcntl(fd, F_SETFL, nFlags & ~O_NONBLOCK) != 0)
        return nullptr;
    return ::fdopen(fd, "rb");
}

// What link(2) says on a file system that has no hard links (FAT, also through FUSE; MTP devices).
bool NoHardLinks(int nError)
{
    return nError == EPERM || nError == EOPNOTSUPP || nError == ENOSYS;
}

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype nSlash = path.lastIndexOf('/');
    return nSlash < 0 ? QByteArray(".") : nSlash == 0 ? QByteArray("/") : path.left(nSlash);
}

// Called with fdFolder, the destination's folder, open: locks it, then renames only when the name
// is free. The lock goes with the descriptor.
int RenameIfFreeLocked(int fdFolder, const QByteArray &from, const QByteArray &to)
{
    while (::flock(fdFolder, LOCK_EX) != 0)
        if (errno != EINTR)
            return -1;
    struct stat st {
    };
    // A file system that ignores case finds "Song.mp3" under "song.mp3" as well.
    if (::lstat(to.constData(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    if (errno != ENOENT)
        return -1;
    return ::rename(from.constData(), to.constData());
}

// The last resort where the file system can neither rename without replacing nor link: the name
// is checked and the file renamed while the folder is locked, and every process of ours takes that
// lock for its own check and rename, so that none of them replaces another's file. A program that
// takes no such lock can still create the name between the check and the rename, and lose it.
int RenameIfFree(const QByteArray &from, const QByteArray &to)
{
    const int fd = ::open(FolderOf(to).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const int nResult = RenameIfFreeLocked(fd, from, to);
    const int nError = errno;
    ::close(fd);
    errno = nError;
    return nResult;
}

} // namespace

FileHandle OpenRegularFile(const QString &strPath, QString &strReason)
{
    // Non-blocking, so that opening a FIFO without a writer returns at once; no controlling
    // terminal is taken from a terminal device.
    const int fd =
        ::open(PathToBytes(strPath).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        strReason = SystemErrorText(errno);
        return nullptr;
    }
    struct stat st {
    };
    std::FILE *pFile = nullptr;
    if (::fstat(fd, &st) != 0)
        strReason = SystemErrorText(errno);
    else if (S_ISDIR(st.st_mode))
        strReason = QStringLiteral("Is a folder");
    else if (!S_ISREG(st.st_mode))
        strReason = QStringLiteral("Not a regular file");
    else if (!(pFile = BlockingStream(fd)))
        strReason = SystemErrorText(errno);
    if (!pFile)
        ::close(fd);
    return FileHandle(pFile);
}

bool ReadRegularFile(const QString &strPath, QByteArray &bytes, QString &strReason)
{
    const FileHandle file = OpenRegularFile(strPath, strReason);
    if (!file)
        return false;
    bytes.clear();
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        bytes.append(buffer, qsizetype(n));
    if (std::ferror(file.get())) {
        strReason = SystemErrorText(errno);
        return false;
    }
    return true;
}

bool WriteFileAtomically(const QString &strPath, const QByteArray &bytes, QString &strReason)
{
    // A rename over a symbolic link would replace the link by a plain file: the link's target is
    // replaced instead.
    QByteArray path = PathToBytes(strPath);
    if (!FollowLinks(path)) {
        strReason = SystemErrorText(errno);
        return false;
    }
    // A rename would replace even a file that may not be written; the owner's read-only mark is
    // honoured also when the program runs as root.
    struct stat before {
    };
    if (::stat(path.constData(), &before) == 0 &&
        ((before.st_mode & 0222) == 0 || ::access(path.constData(), W_OK) != 0)) {
        strReason = SystemErrorText(EACCES);
        return false;
    }
    QByteArray temporaryName;
    const int fd = CreateSibling(path, temporaryName);
    if (fd < 0) {
        strReason = SystemErrorText(errno);
        return false;
    }
    struct stat st {
    };
    const bool bKeepMode = ::stat(path.constData(), &st) == 0;
    bool bOk = (!bKeepMode || ::fchmod(fd, st.st_mode & 07777) == 0) &&
               WriteAll(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0;
    int nError = bOk ? 0 : errno;
    if (::close(fd) != 0 && bOk) {
        bOk = false;
        nError = errno;
    }
    if (bOk && ::rename(temporaryName.constData(), path.constData()) != 0) {
        bOk = false;
        nError = errno;
    }
    if (!bOk) {
        strReason = SystemErrorText(nError);
        ::unlink(temporaryName.constData());
    }
    return bOk;
}

int MoveNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    if (!NoHardLinks(errno))
        return -1;
    return RenameIfFree(from, to);
}
