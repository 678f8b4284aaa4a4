#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// What a freedesktop desktop entry file (an installed application's .desktop file) says about
// starting its program.
struct DesktopEntry {
    QString strId;   // desktop file id: its path below the applications folder, "/" made "-"
    QString strPath; // the file
    QString strName;
    QString strIcon;
    QString strExec; // string escapes resolved, quoting and field codes still in place
    QStringList mimeTypes;
    bool bHidden = false; // Hidden=true, or a TryExec program that is not there: not installed
};

// The [Desktop Entry] group of a desktop file. None when it is not an application's entry or has
// no Exec key.
std::optional<DesktopEntry> ParseDesktopEntry(const QByteArray &text, const QString &strPath,
                                              const QString &strId);
// The same for a file; none also when it cannot be read.
std::optional<DesktopEntry> ReadDesktopEntry(const QString &strPath, const QString &strId);

// A value of the string type with its escapes (\s \n \t \r \\) resolved.
QString UnescapeDesktopString(const QString &strValue);

// The command that opens one address with the application: its Exec value split into arguments
// (double-quoted ones unquoted, with their \" \` \$ \\ escapes), the first %u %U %f or %F
// replaced by the address and any further one dropped, %i %c %k expanded, %% made %, the
// deprecated codes dropped. An Exec value without an address code gets the address appended.
// None when the value is malformed: an unclosed quote, an unknown field code, no program.
std::optional<QStringList> ExecCommand(const DesktopEntry &entry, const QString &strAddress);
