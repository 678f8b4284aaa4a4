#pragma once

#include <QString>

// Renames a listed file in its folder from one name to another. Never replaces a file or folder
// that has the new name, and refuses a new name that holds a "/" (which would move the file
// elsewhere) or a NUL (which the system would cut it at). False when the file keeps its old
// name, with the reason in strReason: a refused name, or the system's text.
bool RenameListedFile(const QString &strFolder, const QString &strOldName,
                      const QString &strNewName, QString &strReason);

// Whether a rename takes the ".m4a" extension (in any case) off a name that had it.
bool DropsM4aExtension(const QString &strOldName, const QString &strNewName);
