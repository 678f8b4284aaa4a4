#pragma once

#include <QString>
#include <cstdint>

// The first free name "stem (n).ext" for n = 2, 3, ...: a name that is neither a file nor a folder.
// The extension is taken from the file name only; a name without one gets the number at its end.
QString MakeUniquePath(const QString &strPath);

// Whether a file, a folder or a link (even a dangling one) has that name.
bool PathTaken(const QString &strPath);

// Creates a folder and every missing parent; 1 when the folder exists afterwards, else 0.
int32_t CreateFolderTree(const QString &strFolder);
