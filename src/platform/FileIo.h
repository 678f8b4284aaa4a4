#pragma once

#include "platform/FileHandle.h"
#include "platform/SystemError.h"

#include <QByteArray>
#include <QString>

// Opens a file for reading only when it is a regular file (a link to one counts). A folder, a
// FIFO or a device is refused without being read, so that nothing ever blocks on one. On failure
// returns null and says why in strReason: the system's text or what the path names instead.
FileHandle OpenRegularFile(const QString &strPath, QString &strReason);

// The whole content of a regular file, as OpenRegularFile opens it.
bool ReadRegularFile(const QString &strPath, QByteArray &bytes, QString &strReason);

// Replaces a file at once: the bytes go to a new file beside it, which is then renamed over it,
// so that a crash never leaves half a file. An existing file keeps its permissions; one that may
// not be written (read-only) is never replaced: "Permission denied". A symbolic link stays a link:
// the file it leads to is replaced, beside which the new file is made.
bool WriteFileAtomically(const QString &strPath, const QByteArray &bytes, QString &strReason);

// Gives a file a new name that must be free: never replaces anything, unlike rename(2). A file
// system without a no-replace rename gets a new link, which fails on a taken name just the same,
// and then loses the old one. One without either (FAT through FUSE) has the name checked and the
// file renamed under a lock on the folder that every process of ours honours; only a program that
// creates the same name in that instant can still lose its file. Returns 0, or -1 with errno set.
int MoveNoReplace(const QByteArray &from, const QByteArray &to);
