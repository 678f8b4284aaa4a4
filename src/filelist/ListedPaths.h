#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

// The files the list holds, each known by its canonical path as bytes: links resolved, "." and
// ".." gone, names compared byte for byte whether they are UTF-8 or not. A file reached twice (a
// folder added again, a link to a listed file, a path spelt another way) is recognised as the
// same file. Each row is looked up by the path its row shows.
class CListedPaths
{
public:
    // Records a row's file; false, recording nothing, when the list holds the file already.
    bool Add(const QString &strRowPath);
    void Remove(const QString &strRowPath);
    // The row now shows another path of the same file, after a rename.
    void Rename(const QString &strOldRowPath, const QString &strNewRowPath);

private:
    // Each row's path with its file's canonical path as it was when the row came, which stays
    // the row's even when the file has gone since.
    QHash<QString, QByteArray> m_mapCanonicalByRow;
    QSet<QByteArray> m_canonical;
};
