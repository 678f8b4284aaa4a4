#include "engine/DestinationPath.h"

#include "engine/TestPoint.h"
#include "platform/PathBytes.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Names taken by others between a search and a create before the create gives up.
constexpr int kCreateAttempts = 100;

struct PathParts {
    QString strFolder; // with its trailing "/", or empty
    QString strStem;
    QString strExtension; // from the last "." of the file name, or empty
};

PathParts Split(const QString &strPath)
{
    const qsizetype nName = strPath.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype nDot = strPath.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder name is no extension.
    if (nDot < nName)
        return {strPath.left(nName), strPath.mid(nName), QString()};
    return {strPath.left(nName), strPath.mid(nName, nDot - nName), strPath.mid(nDot)};
}

qsizetype NameLimit(const QString &strFolder)
{
    const long nLimit =
        ::pathconf(PathToBytes(strFolder.isEmpty() ? QStringLiteral(".") : strFolder).constData(),
                   _PC_NAME_MAX);
    return nLimit > 0 ? qsizetype(nLimit) : NAME_MAX;
}

// The stem shortened by whole characters until stem and suffix fit the folder's limit together.
QString FitStem(const QString &strFolder, QString strStem, const QString &strSuffix)
{
    const qsizetype nLimit = NameLimit(strFolder);
    const qsizetype nSuffix = PathToBytes(strSuffix).size();
    while (!strStem.isEmpty() && PathToBytes(strStem).size() + nSuffix > nLimit)
        strStem.chop(strStem.size() >= 2 && strStem.back().isLowSurrogate() &&
                             strStem.at(strStem.size() - 2).isHighSurrogate()
                         ? 2
                         : 1);
    return strStem;
}

} // namespace

QString MakeUniquePath(const QString &strPath)
{
    const PathParts parts = Split(strPath);
    for (int n = 2; n < INT_MAX; ++n) {
        // One pass over the format: a "%1" inside the name or folder stays as it is.
        const QString strSuffix =
            QStringLiteral(" (%1)%2").arg(QString::number(n), parts.strExtension);
        const QString strCandidate = QStringLiteral("%1%2%3").arg(
            parts.strFolder, FitStem(parts.strFolder, parts.strStem, strSuffix), strSuffix);
        if (!PathTaken(strCandidate))
            return strCandidate;
    }
    return strPath;
}

QString PathWithSuffix(const QString &strPath, const QString &strSuffix)
{
    const PathParts parts = Split(strPath);
    const QString strEnd = parts.strExtension + strSuffix;
    return parts.strFolder + FitStem(parts.strFolder, parts.strStem, strEnd) + strEnd;
}

bool PathTaken(const QString &strPath)
{
    struct stat st {
    };
    return ::lstat(PathToBytes(strPath).constData(), &st) == 0;
}

int CreateFreeFile(QString &strPath)
{
    const QString strPlanned = strPath;
    for (int nAttempt = 0; nAttempt < kCreateAttempts; ++nAttempt) {
        if (const int nError = AtTestPoint(TestPoint::CreatingFile, strPath)) {
            errno = nError;
            return -1;
        }
        const int fd =
            ::open(PathToBytes(strPath).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
        strPath = MakeUniquePath(strPlanned);
    }
    errno = EEXIST;
    return -1;
}

int32_t CreateFolderTree(const QString &strFolder, int *pnError)
{
    const auto fail = [pnError](int nError) {
        if (pnError)
            *pnError = nError;
        return 0;
    };
    const QByteArray path = PathToBytes(strFolder);
    if (path.isEmpty())
        return fail(ENOENT);
    // The platform's own limit on a path, not a fixed 260 characters.
    if (path.size() >= PATH_MAX)
        return fail(ENAMETOOLONG);
    // Every parent first, then the folder itself.
    for (qsizetype nEnd = 1; nEnd <= path.size(); ++nEnd) {
        if (nEnd < path.size() && path[nEnd] != '/')
            continue;
        if (::mkdir(path.left(nEnd).constData(), 0777) != 0 && errno != EEXIST)
            return fail(errno);
    }
    struct stat st {
    };
    if (::stat(path.constData(), &st) != 0)
        return fail(errno);
    return S_ISDIR(st.st_mode) ? 1 : fail(ENOTDIR);
}

bool ReserveDestination(QString &strPath, DestReservation &reservation)
{
    const int fd = CreateFreeFile(strPath);
    if (fd < 0)
        return false;
    struct stat st {
    };
    const bool bKnown = ::fstat(fd, &st) == 0;
    const int nError = errno;
    ::close(fd);
    if (!bKnown) {
        ::unlink(PathToBytes(strPath).constData());
        errno = nError;
        return false;
    }
    reservation = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
    return true;
}

bool IsReservation(const QString &strPath, const DestReservation &reservation)
{
    struct stat st {
    };
    return reservation.IsSet() && ::lstat(PathToBytes(strPath).constData(), &st) == 0 &&
           S_ISREG(st.st_mode) && st.st_size == 0 && uint64_t(st.st_dev) == reservation.nDevice &&
           uint64_t(st.st_ino) == reservation.nInode;
}

void ReleaseDestination(const QString &strPath, const DestReservation &reservation)
{
    if (IsReservation(strPath, reservation))
        ::unlink(PathToBytes(strPath).constData());
}
