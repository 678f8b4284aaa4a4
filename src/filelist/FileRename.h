#pragma once

#include <QString>

// Renames a listed file in its folder from one name to another. Never replaces a file that has
// the new name, and refuses a new name that holds a "/" (which would move the file elsewhere) or
// a NUL (which the system would cut it at). False when the file keeps its old name.
bool RenameListedFile(const QString &strFolder, const QString &strOldName,
                      const QString &strNewName);
