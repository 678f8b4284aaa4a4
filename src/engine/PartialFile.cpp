#include "engine/PartialFile.h"

#include "engine/TestPoint.h"
#include "platform/FileIo.h"
#include "platform/PathBytes.h"

#include <cerrno>
#include <unistd.h>

namespace
{

constexpr int kMoveAttempts = 100;

} // namespace

CPartialFile::~CPartialFile()
{
    Close();
    if (!m_bKeep && !m_strPath.isEmpty())
        ::unlink(PathToBytes(m_strPath).constData());
}

bool CPartialFile::Create(const QString &strFinal)
{
    m_strPath = PathWithSuffix(strFinal, QStringLiteral(".part"));
    m_fd = CreateFreeFile(m_strPath);
    if (m_fd >= 0)
        return true;
    // Nothing of ours is under the name that failed.
    const int nError = errno;
    m_bKeep = true;
    errno = nError;
    return false;
}

bool CPartialFile::Write(const uint8_t *p, uint32_t n)
{
    if (n == 0)
        return true;
    if (const int nError = AtTestPoint(TestPoint::WritingOutput, m_strPath)) {
        errno = nError;
        return false;
    }
    while (n > 0) {
        const ssize_t nDone = ::write(m_fd, p, n);
        if (nDone < 0 && errno == EINTR)
            continue;
        if (nDone <= 0) {
            if (nDone == 0)
                errno = EIO;
            return false;
        }
        p += nDone;
        n -= uint32_t(nDone);
    }
    return true;
}

bool CPartialFile::Close()
{
    if (m_fd < 0)
        return true;
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
}

bool CPartialFile::Commit(QString &strFinal, const DestReservation &reservation)
{
    const QByteArray from = PathToBytes(m_strPath);
    // The reservation is the batch's own empty file; between its removal and the move, another
    // program may take the name, and the move then goes on to a free numbered name.
    if (IsReservation(strFinal, reservation))
        ::unlink(PathToBytes(strFinal).constData());
    const QString strPlanned = strFinal;
    for (int nAttempt = 0; nAttempt < kMoveAttempts; ++nAttempt) {
        if (MoveNoReplace(from, PathToBytes(strFinal)) == 0) {
            m_bKeep = true;
            return true;
        }
        if (errno != EEXIST)
            break;
        strFinal = MakeUniquePath(strPlanned);
    }
    const int nError = errno;
    // Better a clearly marked file with finished audio than none.
    m_bKeep = true;
    strFinal = strPlanned;
    errno = nError;
    return false;
}
