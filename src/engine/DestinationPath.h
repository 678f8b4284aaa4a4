#pragma once

#include "engine/TestPoint.h"

#include <QString>
#include <cstdint>
#include <mutex>
#include <set>

// The first free name "stem (n).ext" for n = 2, 3, ...: a name that is neither a file nor a folder.
// The extension is taken from the file name only; a name without one gets the number at its end.
// Where the numbered name would not fit the file system's limit on a name, the stem is shortened
// by whole characters.
QString MakeUniquePath(const QString &strPath);

// The name numbered n ("stem (n).ext"), shortened as MakeUniquePath shortens it.
QString NumberedPath(const QString &strPath, int n);

// strPath itself when its file name fits the file system's limit on a name, else the name with its
// stem shortened by whole characters and its extension kept.
QString FitNameLimit(const QString &strPath);

// strPath with strSuffix after its file name; where the whole would not fit the file system's
// limit on a name, the stem is shortened by whole characters and the extension kept.
QString PathWithSuffix(const QString &strPath, const QString &strSuffix);

// The name a file cut short by a cancel is kept under: "stem (cut short).ext", so that neither a
// person nor a later run takes it for a finished file.
QString CutShortPath(const QString &strPath);

// Whether a file, a folder or a link (even a dangling one) has that name.
bool PathTaken(const QString &strPath);

// Creates a new empty file under strPath without ever replacing anything: when the name is taken,
// under the first free numbered name, and when that is taken meanwhile the search goes on from the
// unnumbered name. strPath becomes the name created, or the name that failed. Returns the open
// descriptor, or -1 with errno set.
// The hook's CreatingFile point comes before each attempt.
int CreateFreeFile(QString &strPath, const TestHook &hook);

// Creates a folder and every missing parent; 1 when the folder exists afterwards, else 0 with the
// system's error number in *pnError.
int32_t CreateFolderTree(const QString &strFolder, int *pnError = nullptr);

// A destination name held for a file of a batch from the moment the file is planned until it is
// written, inside the program rather than as an empty file on disk, so that a crash leaves nothing
// under the name.
struct DestReservation {
    QString strPlanned; // the name asked for, before any shortening or numbering
    QString strName;
    bool IsSet() const { return !strName.isEmpty(); }
};

// The destination names held by the batches of one program, from the moment a file is planned
// until it is written. Built by the program's start and shared by all its batches, so that two
// batches side by side never plan the same name either.
class CReservedNames
{
public:
    // Reserves strPath (shortened to the file system's limit on a name), or the first numbered
    // name that is neither taken on disk nor reserved; strPath becomes the name reserved.
    void Reserve(QString &strPath, DestReservation &reservation);
    // When another program has taken the reserved name meanwhile: reserves the first free
    // numbered name of the one asked for instead, frees the old one and returns the new.
    QString ReserveNextFree(DestReservation &reservation);
    // Frees the name again once its file is written or has failed.
    void Release(DestReservation &reservation);

private:
    // With m_mutex held.
    bool TakenOrReserved(const QString &strName) const;

    std::mutex m_mutex;
    std::set<QString> m_names;
};
