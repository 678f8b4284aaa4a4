#pragma once

#include <QString>
#include <cstdint>

// The first free name "stem (n).ext" for n = 2, 3, ...: a name that is neither a file nor a folder.
// The extension is taken from the file name only; a name without one gets the number at its end.
// Where the numbered name would not fit the file system's limit on a name, the stem is shortened
// by whole characters.
QString MakeUniquePath(const QString &strPath);

// strPath with strSuffix after its file name; where the whole would not fit the file system's
// limit on a name, the stem is shortened by whole characters and the extension kept.
QString PathWithSuffix(const QString &strPath, const QString &strSuffix);

// Whether a file, a folder or a link (even a dangling one) has that name.
bool PathTaken(const QString &strPath);

// Creates a new empty file under strPath without ever replacing anything: when the name is taken,
// under the first free numbered name, and when that is taken meanwhile the search goes on from the
// unnumbered name. strPath becomes the name created, or the name that failed. Returns the open
// descriptor, or -1 with errno set.
int CreateFreeFile(QString &strPath);

// Creates a folder and every missing parent; 1 when the folder exists afterwards, else 0 with the
// system's error number in *pnError.
int32_t CreateFolderTree(const QString &strFolder, int *pnError = nullptr);

// Which file a destination name stood for when it was reserved: an empty file of the batch, made
// so that the name stays the batch's while the file is converted. Only the finished MP3 replaces
// it; a reservation never filled is removed.
struct DestReservation {
    uint64_t nDevice = 0;
    uint64_t nInode = 0;
    bool IsSet() const { return nInode != 0; }
};

// Reserves strPath, or the first free numbered name, as CreateFreeFile does; strPath becomes the
// name reserved. False with errno set.
bool ReserveDestination(QString &strPath, DestReservation &reservation);
// Whether strPath still names the empty file that was reserved.
bool IsReservation(const QString &strPath, const DestReservation &reservation);
// Removes the reservation when nothing filled it; anything else under the name stays.
void ReleaseDestination(const QString &strPath, const DestReservation &reservation);
