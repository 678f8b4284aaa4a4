/*
 * Parses an INI text into lines kept as they were, answers lookups by scanning those lines in
 * order, and edits only the single line that a set touches, so ToBytes gives back every other byte
 * unchanged. The constructor strips a byte order mark and a final line end and records both, so
 * that ToBytes can put them back. Load and Save connect that text to the file system. Each free
 * profile function loads the file afresh and reads or sets one value; a write saves only when the
 * bytes have changed.
 */
#include "platform/ProfileFile.h"

#include "platform/FileIo.h"
#include "platform/PathBytes.h"

#include <cerrno>
#include <sys/stat.h>

namespace
{

// Editors on some systems begin a UTF-8 file with it.
const QByteArray kByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// The section name of a "[name]" line.
std::optional<QString> SectionOf(const QString &strLine)
{
    const QString strTrimmed = strLine.trimmed();
    // Only a line whose trimmed text begins with "[" is a section header; "[ Main ]" gives "Main",
    // and "[Main" with no "]" takes the rest of the line.
    if (!strTrimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype nEnd = strTrimmed.indexOf(QLatin1Char(']'));
    return (nEnd < 0 ? strTrimmed.mid(1) : strTrimmed.mid(1, nEnd - 1)).trimmed();
}

// The key of a "key=value" line, and its value.
bool SplitEntry(const QString &strLine, QString &strKey, QString &strValue)
{
    const qsizetype nEq = strLine.indexOf(QLatin1Char('='));
    // A line whose trimmed text begins with ";" is a comment even when it holds "=". Otherwise the
    // first "=" splits the line, so "a=b=c" gives key "a" and value "b=c".
    if (nEq < 0 || strLine.trimmed().startsWith(QLatin1Char(';')))
        return false;
    strKey = strLine.left(nEq).trimmed();
    strValue = strLine.mid(nEq + 1).trimmed();
    return true;
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

CProfileFile::CProfileFile(const QByteArray &text)
{
    m_bByteOrderMark = text.startsWith(kByteOrderMark);
    // Only LF splits the lines, so a CR stays at the end of its line. "a\n" splits into ["a", ""],
    // and that empty last element marks the final line end. An empty text splits into [""] and so
    // ends up with no lines.
    m_lines = PathFromBytes(m_bByteOrderMark ? text.mid(kByteOrderMark.size()) : text)
                  .split(QLatin1Char('\n'));
    m_bFinalNewline = m_lines.back().isEmpty();
    if (m_bFinalNewline)
        m_lines.removeLast();
}

bool CProfileFile::Load(const QString &strPath, QString &strReason)
{
    *this = CProfileFile();
    // A link that leads to no file yet reads as a missing file does; a save makes its file.
    struct stat st {
    };
    // stat follows links, so a link to nothing gives ENOENT here. Any other stat failure falls
    // through to ReadRegularFile, which reports its own reason.
    if (::stat(PathToBytes(strPath).constData(), &st) != 0 && errno == ENOENT)
        return true;
    QByteArray text;
    if (!ReadRegularFile(strPath, text, strReason))
        return false;
    *this = CProfileFile(text);
    return true;
}

bool CProfileFile::Save(const QString &strPath, QString &strReason) const
{
    return WriteFileAtomically(strPath, ToBytes(), strReason);
}

QByteArray CProfileFile::ToBytes() const
{
    QString strText = m_lines.join(QLatin1Char('\n'));
    // With no lines at all, the output is empty rather than a lone "\n".
    if (m_bFinalNewline && !m_lines.isEmpty())
        strText += QLatin1Char('\n');
    return (m_bByteOrderMark ? kByteOrderMark : QByteArray()) + PathToBytes(strText);
}

std::optional<QString> CProfileFile::Value(const QString &strSection, const QString &strKey) const
{
    bool bInSection = false;
    for (const QString &strLine : m_lines) {
        // Every header resets bInSection, so a section that appears twice is searched in both
        // places, and the first matching key found wins.
        if (const auto section = SectionOf(strLine)) {
            bInSection = SameName(*section, strSection);
            continue;
        }
        QString strLineKey, strValue;
        if (bInSection && SplitEntry(strLine, strLineKey, strValue) && SameName(strLineKey, strKey))
            return strValue;
    }
    return std::nullopt;
}

int CProfileFile::Int(const QString &strSection, const QString &strKey, int nDefault) const
{
    const auto value = Value(strSection, strKey);
    if (!value)
        return nDefault;
    qsizetype n = 0;
    // Only a leading sign and the digits after it are kept. "+12abc" gives 12, while "abc" or "-"
    // leave nothing that converts and give 0, not nDefault.
    if (n < value->size() && (value->at(n) == QLatin1Char('-') || value->at(n) == QLatin1Char('+')))
        ++n;
    while (n < value->size() && value->at(n).isDigit())
        ++n;
    bool bOk = false;
    const long long nValue = value->left(n).toLongLong(&bOk);
    return bOk ? int(nValue) : 0;
}

QString CProfileFile::String(const QString &strSection, const QString &strKey,
                             const QString &strDefault, qsizetype nMaxChars) const
{
    QString strValue = Value(strSection, strKey).value_or(strDefault);
    // Quotes are stripped only when both ends hold the same quote character, and that applies to
    // the default too. "'a\"" stays as it is, and the length cut comes after unquoting.
    if (strValue.size() >= 2 && strValue.front() == strValue.back() &&
        (strValue.front() == QLatin1Char('"') || strValue.front() == QLatin1Char('\'')))
        strValue = strValue.mid(1, strValue.size() - 2);
    return strValue.left(nMaxChars);
}

void CProfileFile::SetValue(const QString &strSection, const QString &strKey,
                            const QString &strValue)
{
    // Only the first occurrence of the section is edited, because the scan stops at the next
    // header after it. nSectionEnd follows the last non-blank line, so in "[A]\nx=1\n\n[B]" a new
    // key for A goes in at index 2, before the blank line.
    qsizetype nSectionEnd = -1; // index after the last line of the section, once found
    bool bInSection = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (const auto section = SectionOf(m_lines[i])) {
            if (bInSection)
                break;
            bInSection = SameName(*section, strSection);
            if (bInSection)
                nSectionEnd = i + 1;
            continue;
        }
        if (!bInSection)
            continue;
        QString strLineKey, strOld;
        if (SplitEntry(m_lines[i], strLineKey, strOld) && SameName(strLineKey, strKey)) {
            // The line keeps the key as the file spells it, along with its CR. An equal value
            // leaves the line untouched, spacing included.
            if (strOld != strValue)
                m_lines[i] =
                    strLineKey + QLatin1Char('=') + strValue +
                    (m_lines[i].endsWith(QLatin1Char('\r')) ? QStringLiteral("\r") : QString());
            return;
        }
        if (!m_lines[i].trimmed().isEmpty())
            nSectionEnd = i + 1;
    }
    // A missing section is appended as a header; after that insert, m_lines.size() is the index
    // just past it.
    if (nSectionEnd < 0) {
        InsertLine(m_lines.size(), QLatin1Char('[') + strSection + QLatin1Char(']'));
        nSectionEnd = m_lines.size();
    }
    InsertLine(nSectionEnd, strKey + QLatin1Char('=') + strValue);
}

void CProfileFile::InsertLine(qsizetype nIndex, const QString &strLine)
{
    // New lines take their line end from the first line: a CR there means CR LF throughout.
    const bool bCrLf = !m_lines.isEmpty() && m_lines.front().endsWith(QLatin1Char('\r'));
    m_lines.insert(nIndex, bCrLf ? strLine + QLatin1Char('\r') : strLine);
    // A last line that had no line end gets one now that a line follows it.
    if (nIndex == m_lines.size() - 1)
        m_bFinalNewline = true;
}

int GetPrivateProfileInt(const QString &strSection, const QString &strKey, int nDefault,
                         const QString &strPath)
{
    CProfileFile file;
    QString strReason;
    // A failed Load leaves the lines empty, so the lookup below falls back to the default.
    file.Load(strPath, strReason);
    return file.Int(strSection, strKey, nDefault);
}

QString GetPrivateProfileString(const QString &strSection, const QString &strKey,
                                const QString &strDefault, qsizetype nMaxChars,
                                const QString &strPath)
{
    CProfileFile file;
    QString strReason;
    file.Load(strPath, strReason);
    return file.String(strSection, strKey, strDefault, nMaxChars);
}

bool WritePrivateProfileString(const QString &strSection, const QString &strKey,
                               const QString &strValue, const QString &strPath, QString *pstrReason)
{
    CProfileFile file;
    QString strReason;
    // Nothing is set or saved unless the load succeeded, so a file that cannot be read is never
    // overwritten with a partial copy.
    bool bOk = file.Load(strPath, strReason);
    if (bOk) {
        const QByteArray before = file.ToBytes();
        file.SetValue(strSection, strKey, strValue);
        // A value written again as it stands leaves the file alone.
        if (file.ToBytes() != before)
            bOk = file.Save(strPath, strReason);
    }
    // The reason is handed out only on failure; on success *pstrReason is left as it was.
    if (!bOk && pstrReason)
        *pstrReason = strReason;
    return bOk;
}
