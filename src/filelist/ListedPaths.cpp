#include "filelist/ListedPaths.h"

#include "platform/PathBytes.h"

#include <QDir>
#include <cstdlib>
#include <memory>

namespace
{

QByteArray CanonicalBytes(const QString &strPath)
{
    const QByteArray bytes = PathToBytes(strPath);
    const std::unique_ptr<char, decltype(&std::free)> pResolved(
        ::realpath(bytes.constData(), nullptr), &std::free);
    if (pResolved)
        return QByteArray(pResolved.get());
    // Gone since it was read: the path as written, without "." and "..", is the best there is.
    return PathToBytes(QDir::cleanPath(strPath));
}

} // namespace

bool CListedPaths::Add(const QString &strRowPath)
{
    const QByteArray canonical = CanonicalBytes(strRowPath);
    if (m_canonical.contains(canonical))
        return false;
    m_canonical.insert(canonical);
    m_mapCanonicalByRow.insert(strRowPath, canonical);
    return true;
}

void CListedPaths::Remove(const QString &strRowPath)
{
    const auto found = m_mapCanonicalByRow.constFind(strRowPath);
    if (found == m_mapCanonicalByRow.constEnd())
        return;
    m_canonical.remove(*found);
    m_mapCanonicalByRow.erase(found);
}

void CListedPaths::Rename(const QString &strOldRowPath, const QString &strNewRowPath)
{
    Remove(strOldRowPath);
    Add(strNewRowPath);
}
