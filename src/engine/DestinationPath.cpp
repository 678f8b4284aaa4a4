#include "engine/DestinationPath.h"

#include "engine/TestPoint.h"
#include "platform/PathBytes.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <functional>
#include <linux/limits.h>
#include <mutex>
#include <set>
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

// The folder, the stem shortened where needed, and strEnd after it.
QString WithEnd(const PathParts &parts, const QString &strEnd)
{
    return parts.strFolder + FitStem(parts.strFolder, parts.strStem, strEnd) + strEnd;
}

// The first numbered name for which bTaken is false.
QString UniquePath(const QString &strPath, const std::function<bool(const QString &)> &bTaken)
{
    for (int n = 2; n < INT_MAX; ++n) {
        const QString strCandidate = NumberedPath(strPath, n);
        if (!bTaken(strCandidate))
            return strCandidate;
    }
    return strPath;
}

} // namespace

QString MakeUniquePath(const QString &strPath)
{
    return UniquePath(strPath, PathTaken);
}

QString NumberedPath(const QString &strPath, int n)
{
    const PathParts parts = Split(strPath);
    // One pass over the format: a "%1" inside the name or folder stays as it is.
    return WithEnd(parts, QStringLiteral(" (%1)%2").arg(QString::number(n), parts.strExtension));
}

QString FitNameLimit(const QString &strPath)
{
    return PathWithSuffix(strPath, QString());
}

QString PathWithSuffix(const QString &strPath, const QString &strSuffix)
{
    const PathParts parts = Split(strPath);
    return WithEnd(parts, parts.strExtension + strSuffix);
}

QString CutShortPath(const QString &strPath)
{
    const PathParts parts = Split(strPath);
    return WithEnd(parts, QStringLiteral(" (cut short)") + parts.strExtension);
}

bool PathTaken(const QString &strPath)
{
    struct stat st {
    };
    return ::lstat(PathToBytes(strPath).constData(), &st) == 0;
}

int CreateFreeFile(QString &strPath, const TestHook &hook)
{
    const QString strPlanned = strPath;
    for (int nAttempt = 0; nAttempt < kCreateAttempts; ++nAttempt) {
        if (const int nError = AtTestPoint(hook, TestPoint::CreatingFile, strPath)) {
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

bool CReservedNames::TakenOrReserved(const QString &strName) const
{
    return m_names.count(strName) > 0 || PathTaken(strName);
}

void CReservedNames::Reserve(QString &strPath, DestReservation &reservation)
{
    const std::lock_guard lock(m_mutex);
    const auto taken = [this](const QString &strName) { return TakenOrReserved(strName); };
    reservation.strPlanned = strPath;
    strPath = FitNameLimit(strPath);
    if (taken(strPath))
        strPath = UniquePath(strPath, taken);
    m_names.insert(strPath);
    reservation.strName = strPath;
}

QString CReservedNames::ReserveNextFree(DestReservation &reservation)
{
    const std::lock_guard lock(m_mutex);
    m_names.erase(reservation.strName);
    reservation.strName = UniquePath(reservation.strPlanned, [this](const QString &strName) {
        return TakenOrReserved(strName);
    });
    m_names.insert(reservation.strName);
    return reservation.strName;
}

void CReservedNames::Release(DestReservation &reservation)
{
    const std::lock_guard lock(m_mutex);
    if (reservation.IsSet())
        m_names.erase(reservation.strName);
    reservation.strName.clear();
}
