#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

// The files the list holds, each known by its device and inode: a file reached twice (a folder
// added again, a symbolic or hard link to a listed file, a path spelt another way) is recognised
// as the same file. A file that has gone is known by its canonical path as bytes instead (links
// resolved, "." and ".." gone, compared byte for byte whether UTF-8 or not). Each row is looked up
// by the path its row shows.
class CListedPaths
{
public:
    // Records a row's file; false, recording nothing, when the list holds the file already.
    bool Add(const QString &strRowPath);
    void Remove(const QString &strRowPath);
    // The row now shows another path of the same file, after a rename.
    void Rename(const QString &strOldRowPath, const QString &strNewRowPath);

private:
    // Each row's path with its file's identity as it was when the row came, which stays the
    // row's even when the file has gone since.
    QHash<QString, QByteArray> m_mapIdentityByRow;
    QSet<QByteArray> m_identities;
};
