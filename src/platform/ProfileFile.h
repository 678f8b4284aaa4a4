#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// One initialisation ("INI") file with the semantics of the platform's profile functions: section
// and key names match without regard to case, every line the program does not set is kept byte
// for byte, and a missing file, section or key gives the default. Text is UTF-8, lines end in LF
// or CR LF; a byte order mark before the first line is passed over and written back; bytes that
// are not UTF-8 (a Latin-1 comment or folder written by hand) are carried as PathFromBytes carries
// them, so they are written back as they were and a folder read from the file names the same
// folder.
class CProfileFile
{
public:
    CProfileFile() = default;
    explicit CProfileFile(const QByteArray &text);

    // Reads the file; a missing file, or a link that leads to none yet, reads as empty. False, with
    // the system's reason, when the file is there but cannot be read.
    bool Load(const QString &strPath, QString &strReason);
    // Replaces the file at once (new file, then rename), so that a crash never leaves half a file;
    // a symbolic link stays a link and its target is replaced.
    bool Save(const QString &strPath, QString &strReason) const;
    QByteArray ToBytes() const;

    // The value of a key with the blanks around it removed; none when section or key is missing.
    std::optional<QString> Value(const QString &strSection, const QString &strKey) const;
    // Like the platform: the leading decimal digits with an optional sign; 0 when there are none.
    int Int(const QString &strSection, const QString &strKey, int nDefault) const;
    // The value without enclosing quotes, at most nMaxChars long.
    QString String(const QString &strSection, const QString &strKey, const QString &strDefault,
                   qsizetype nMaxChars) const;
    // Replaces the key's value, or adds the key at the end of its section, or the section at the
    // end of the file. New lines end as the file's first line does.
    void SetValue(const QString &strSection, const QString &strKey, const QString &strValue);

private:
    void InsertLine(qsizetype nIndex, const QString &strLine);

    QStringList m_lines; // without their LF; a CR before it stays
    bool m_bByteOrderMark = false;
    bool m_bFinalNewline = true;
};

// The platform's profile functions on a file. A file that cannot be read gives the defaults; a
// write fails then rather than lose the lines it could not read, and says why in *pstrReason.
int GetPrivateProfileInt(const QString &strSection, const QString &strKey, int nDefault,
                         const QString &strPath);
QString GetPrivateProfileString(const QString &strSection, const QString &strKey,
                                const QString &strDefault, qsizetype nMaxChars,
                                const QString &strPath);
bool WritePrivateProfileString(const QString &strSection, const QString &strKey,
                               const QString &strValue, const QString &strPath,
                               QString *pstrReason = nullptr);
