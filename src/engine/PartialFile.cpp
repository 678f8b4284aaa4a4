#include "engine/PartialFile.h"

#include "engine/TestPoint.h"
#include "platform/DirHandle.h"
#include "platform/FileIo.h"
#include "platform/PathBytes.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Reads or writes all n bytes at nAt, in as many calls as the system needs; false with errno set.
template <typename Io, typename Byte> bool WholeAt(Io io, int fd, Byte *p, uint32_t n, uint64_t nAt)
{
    while (n > 0) {
        const ssize_t nDone = io(fd, p, n, off_t(nAt));
        if (nDone < 0 && errno == EINTR)
            continue;
        if (nDone <= 0) {
            if (nDone == 0)
                errno = EIO;
            return false;
        }
        p += nDone;
        nAt += uint64_t(nDone);
        n -= uint32_t(nDone);
    }
    return true;
}

constexpr int kLinkAttempts = 100;

QString FolderOf(const QString &strPath)
{
    const qsizetype nSlash = strPath.lastIndexOf(QLatin1Char('/'));
    return nSlash < 0    ? QStringLiteral(".")
           : nSlash == 0 ? QStringLiteral("/")
                         : strPath.left(nSlash);
}

// ".name.mp3.part" beside "name.mp3": hidden from file managers and from folder searches.
QString HiddenPartialPath(const QString &strFinal)
{
    const qsizetype nName = strFinal.lastIndexOf(QLatin1Char('/')) + 1;
    return PathWithSuffix(strFinal.left(nName) + QLatin1Char('.') + strFinal.mid(nName),
                          QStringLiteral(".part"));
}

// A hidden partial file that no process holds locked is what a killed run left.
bool RemoveIfLeftover(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {
    };
    const bool bLeftover = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &st) == 0 &&
                           S_ISREG(st.st_mode) && ::unlink(path.constData()) == 0;
    ::close(fd);
    return bLeftover;
}

// The n of a name that ends in " (n).part", or 0.
int PartNumber(const QString &strPath)
{
    const QLatin1String end(").part");
    const qsizetype nOpen = strPath.lastIndexOf(QLatin1String(" ("));
    if (!strPath.endsWith(end) || nOpen < 0)
        return 0;
    const qsizetype nDigits = strPath.size() - end.size() - (nOpen + 2);
    bool bOk = false;
    const int n = nDigits > 0 ? QStringView(strPath).sliced(nOpen + 2, nDigits).toInt(&bOk) : 0;
    return bOk ? n : 0;
}

// Whether strPath is strHidden or one of its numbered forms (".name.mp3 (2).part"), which a second
// writer of the same name gets while the first holds strHidden.
bool IsHiddenPartialOf(const QString &strPath, const QString &strHidden)
{
    const int n = PartNumber(strPath);
    return strPath == strHidden || (n >= 2 && NumberedPath(strHidden, n) == strPath);
}

// Unnamed files are missing on FAT file systems and some network shares.
bool NoUnnamedFiles(int nError)
{
    return nError == EOPNOTSUPP || nError == EISDIR || nError == EINVAL;
}

} // namespace

CPartialFile::~CPartialFile()
{
    if (!m_bKeep && !m_bUnnamed && !m_strPath.isEmpty() && m_fd >= 0)
        ::unlink(PathToBytes(m_strPath).constData());
    // Closing drops the lock of a hidden file only after its removal, and removes an unnamed one.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CPartialFile::Create(const QString &strFinal)
{
    m_strPath = strFinal;
    const QString strFolder = FolderOf(strFinal);
    int nError = m_services.AtTestPoint(TestPoint::CreatingUnnamedFile, strFolder);
    if (nError == 0) {
        m_fd = ::open(PathToBytes(strFolder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        nError = m_fd >= 0 ? 0 : errno;
    }
    if (m_fd >= 0) {
        m_bUnnamed = m_bWriting = true;
        return true;
    }
    if (NoUnnamedFiles(nError))
        return CreateHidden(strFinal);
    errno = nError;
    return false;
}

bool CPartialFile::CreateHidden(const QString &strFinal)
{
    m_strPath = HiddenPartialPath(strFinal);
    RemoveLeftovers();
    for (int nAttempt = 0; nAttempt < kLinkAttempts; ++nAttempt) {
        m_fd = CreateFreeFile(m_strPath, m_services.testHook);
        if (m_fd < 0)
            return false;
        struct stat st {
        };
        // Between the create and the lock, another run may have taken the new file for a
        // leftover and removed it; then the file is made again.
        if (::flock(m_fd, LOCK_EX) == 0 && ::fstat(m_fd, &st) == 0 && st.st_nlink > 0) {
            m_bWriting = true;
            return true;
        }
        ::close(m_fd);
        m_fd = -1;
    }
    errno = EAGAIN;
    return false;
}

void CPartialFile::RemoveLeftovers()
{
    const QString strFolder = FolderOf(m_strPath);
    const DirHandle dir(::opendir(PathToBytes(strFolder).constData()));
    if (!dir)
        return;
    const QString strPrefix =
        strFolder == QLatin1String("/") ? strFolder : strFolder + QLatin1Char('/');
    while (const dirent *pEntry = ::readdir(dir.get())) {
        const QByteArray name(pEntry->d_name);
        if (!name.startsWith('.') || !name.endsWith(".part"))
            continue;
        const QString strPath = strPrefix + PathFromBytes(name);
        if (IsHiddenPartialOf(strPath, m_strPath) && RemoveIfLeftover(PathToBytes(strPath)))
            m_leftovers << strPath;
    }
}

QString CPartialFile::OpenPath() const
{
    return m_bUnnamed ? QStringLiteral("/proc/self/fd/%1").arg(m_fd) : m_strPath;
}

bool CPartialFile::Write(const uint8_t *p, uint32_t n)
{
    if (!WriteAt(m_nSize, p, n))
        return false;
    m_nSize += n;
    return true;
}

bool CPartialFile::WriteAt(uint64_t nAt, const uint8_t *p, uint32_t n)
{
    if (n == 0)
        return true;
    if (const int nError = m_services.AtTestPoint(TestPoint::WritingOutput, m_strPath)) {
        errno = nError;
        return false;
    }
    return WholeAt(::pwrite, m_fd, p, n, nAt);
}

bool CPartialFile::ReadAt(uint64_t nAt, uint8_t *p, uint32_t n) const
{
    return WholeAt(::pread, m_fd, p, n, nAt);
}

bool CPartialFile::Close()
{
    if (!m_bWriting)
        return true;
    m_bWriting = false;
    // The file stays open until it has its name; late write errors show here instead of at close.
    return ::fdatasync(m_fd) == 0 || errno == EINVAL || errno == EROFS;
}

int CPartialFile::LinkUnnamed(const QByteArray &to) const
{
    const QByteArray from = PathToBytes(OpenPath());
    if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != ENOENT)
        return -1;
    // Without /proc, linking the descriptor itself needs a privilege most users lack.
    return ::linkat(m_fd, "", AT_FDCWD, to.constData(), AT_EMPTY_PATH);
}

bool CPartialFile::Commit(QString &strFinal, DestReservation &reservation)
{
    const QString strReserved = strFinal;
    for (int nAttempt = 0; nAttempt < kLinkAttempts; ++nAttempt) {
        const QByteArray to = PathToBytes(strFinal);
        if ((m_bUnnamed ? LinkUnnamed(to) : MoveNoReplace(PathToBytes(m_strPath), to)) == 0) {
            m_bKeep = true;
            return true;
        }
        if (errno != EEXIST)
            break;
        strFinal = reservation.IsSet() ? m_services.reservedNames.ReserveNextFree(reservation)
                                       : MakeUniquePath(strReserved);
    }
    const int nError = errno;
    // Better a clearly marked file with finished audio than none.
    m_bKeep = true;
    strFinal = strReserved;
    errno = nError;
    return false;
}
