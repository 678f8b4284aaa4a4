#pragma once

#include <QString>

// Initialisation ("INI") files with the semantics of the platform's profile functions: section
// and key names match without regard to case, every other line of the file is kept as it is, a
// missing file, section or key gives the default, and a write replaces the whole file at once
// (temporary file, then rename), so a crash never leaves half a file. Text is UTF-8.
int GetPrivateProfileInt(const QString &strSection, const QString &strKey, int nDefault,
                         const QString &strPath);
QString GetPrivateProfileString(const QString &strSection, const QString &strKey,
                                const QString &strDefault, qsizetype nMaxChars,
                                const QString &strPath);
bool WritePrivateProfileString(const QString &strSection, const QString &strKey,
                               const QString &strValue, const QString &strPath);
