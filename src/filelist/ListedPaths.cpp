#include "filelist/ListedPaths.h"

#include "platform/PathBytes.h"
#include "platform/PathStatus.h"

#include <QDir>

namespace
{

// Device and inode of an existing file, else its path; the two kinds never meet, since a path
// starts with "/".
QByteArray IdentityOf(const QString &strPath)
{
    const PathStatus status = StatPath(strPath);
    if (status.bExists)
        return QByteArray::number(quint64(status.nDevice)) + ':' +
               QByteArray::number(quint64(status.nInode));
    // Gone since it was read: the path as written, without "." and "..", is the best there is.
    return PathToBytes(QDir::cleanPath(strPath));
}

} // namespace

bool CListedPaths::Add(const QString &strRowPath)
{
    const QByteArray identity = IdentityOf(strRowPath);
    if (m_identities.contains(identity))
        return false;
    m_identities.insert(identity);
    m_mapIdentityByRow.insert(strRowPath, identity);
    return true;
}

void CListedPaths::Remove(const QString &strRowPath)
{
    const auto found = m_mapIdentityByRow.constFind(strRowPath);
    if (found == m_mapIdentityByRow.constEnd())
        return;
    m_identities.remove(*found);
    m_mapIdentityByRow.erase(found);
}

void CListedPaths::Rename(const QString &strOldRowPath, const QString &strNewRowPath)
{
    Remove(strOldRowPath);
    Add(strNewRowPath);
}
