/*
 * Reads an application's desktop entry file and turns its Exec value into a command line.
 * ParseDesktopEntry takes the values of the [Desktop Entry] group through CProfileFile, resolving
 * string escapes with UnescapeDesktopString, and ReadDesktopEntry feeds it a file's bytes.
 * ExecCommand hands the parsed entry and an address to ExecSplitter, which walks the Exec string
 * once, tracking quoting and the argument being built, and expands field codes as it meets them.
 */
#include "platform/DesktopEntry.h"

#include "platform/FileIo.h"
#include "platform/ProfileFile.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace
{

const QString kGroup = QStringLiteral("Desktop Entry");

// Blank items are dropped and the rest trimmed: "audio/mp4; ;audio/x-m4a;" gives two types.
QStringList SplitList(const QString &strValue)
{
    QStringList items;
    for (const QString &strItem : strValue.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!strItem.trimmed().isEmpty())
            items << strItem.trimmed();
    return items;
}

// A name with a slash must be an executable file at that path; a bare name is looked up along
// PATH.
bool ProgramIsThere(const QString &strProgram)
{
    if (strProgram.contains(QLatin1Char('/'))) {
        const QFileInfo info(strProgram);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(strProgram).isEmpty();
}

// Builds the arguments of an Exec value one character at a time.
class ExecSplitter
{
public:
    ExecSplitter(const DesktopEntry &entry, const QString &strAddress)
        : m_entry(entry), m_strAddress(strAddress)
    {
    }

    // Example: Exec "vlc --x %U" with address a.m4a gives vlc, --x, a.m4a, and Exec "vlc" gives
    // vlc, a.m4a. Fails on a dangling or unknown % code, an unclosed quote, or a result of one
    // argument or with an empty first one.
    std::optional<QStringList> Split()
    {
        const QString &strExec = m_entry.strExec;
        for (qsizetype i = 0; i < strExec.size(); ++i) {
            const QChar c = strExec[i];
            // Field codes are expanded even inside quotes, since this test comes before the quoted
            // branch.
            if (c == QLatin1Char('%')) {
                if (++i == strExec.size() || !FieldCode(strExec[i]))
                    return std::nullopt;
            } else if (m_bQuoted) {
                if (c == QLatin1Char('"'))
                    m_bQuoted = false;
                else if (c == QLatin1Char('\\') && i + 1 < strExec.size() &&
                         QStringLiteral("\"`$\\").contains(strExec[i + 1]))
                    Append(strExec[++i]);
                else
                    Append(c);
            } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
                // Several blanks in a row make no empty arguments, because EndArgument keeps only
                // an argument that has begun.
                EndArgument();
            } else if (c == QLatin1Char('"')) {
                // Marking the argument begun keeps "" as an empty argument.
                m_bQuoted = true;
                m_bInArgument = true;
            } else {
                Append(c);
            }
        }
        if (m_bQuoted)
            return std::nullopt;
        EndArgument();
        // Without any address code the address goes last as an argument of its own.
        if (!m_bAddressPlaced)
            m_arguments << m_strAddress;
        if (m_arguments.size() < 2 || m_arguments.front().isEmpty())
            return std::nullopt;
        return m_arguments;
    }

private:
    void Append(const QString &strText)
    {
        m_strArgument += strText;
        m_bInArgument = true;
    }
    void Append(QChar c) { Append(QString(c)); }

    void EndArgument()
    {
        if (m_bInArgument)
            m_arguments << m_strArgument;
        m_strArgument.clear();
        m_bInArgument = false;
    }

    bool FieldCode(QChar code)
    {
        switch (code.unicode()) {
        case '%':
            Append(code);
            return true;
        case 'f':
        case 'F':
        case 'u':
        case 'U':
            // One address only: the first list or file code takes it, the others stay empty.
            if (!m_bAddressPlaced)
                Append(m_strAddress);
            m_bAddressPlaced = true;
            return true;
        case 'i':
            // %i becomes two arguments of its own, ending any argument being built; with no icon
            // it vanishes.
            if (!m_entry.strIcon.isEmpty()) {
                EndArgument();
                m_arguments << QStringLiteral("--icon") << m_entry.strIcon;
            }
            return true;
        case 'c':
            Append(m_entry.strName);
            return true;
        case 'k':
            Append(m_entry.strPath);
            return true;
        // Deprecated codes expand to nothing.
        case 'd':
        case 'D':
        case 'n':
        case 'N':
        case 'v':
        case 'm':
            return true;
        default:
            return false;
        }
    }

    const DesktopEntry &m_entry;
    const QString &m_strAddress;
    QStringList m_arguments;
    QString m_strArgument;
    bool m_bInArgument = false; // an argument has begun, even an empty quoted one
    bool m_bQuoted = false;
    bool m_bAddressPlaced = false;
};

} // namespace

// An unknown escape or a lone trailing backslash is kept as written: "a\xb" stays, "a\sb" becomes
// "a b".
QString UnescapeDesktopString(const QString &strValue)
{
    QString strText;
    strText.reserve(strValue.size());
    for (qsizetype i = 0; i < strValue.size(); ++i) {
        if (strValue[i] != QLatin1Char('\\') || i + 1 == strValue.size()) {
            strText += strValue[i];
            continue;
        }
        switch (strValue[i + 1].unicode()) {
        case 's':
            strText += QLatin1Char(' ');
            break;
        case 'n':
            strText += QLatin1Char('\n');
            break;
        case 't':
            strText += QLatin1Char('\t');
            break;
        case 'r':
            strText += QLatin1Char('\r');
            break;
        case '\\':
            strText += QLatin1Char('\\');
            break;
        default:
            strText += strValue[i];
            continue;
        }
        // Skips the escape's second character, already translated.
        ++i;
    }
    return strText;
}

std::optional<DesktopEntry> ParseDesktopEntry(const QByteArray &text, const QString &strPath,
                                              const QString &strId)
{
    const CProfileFile file(text);
    // A missing key reads as an empty string, so a file without Type or Exec is refused.
    const auto value = [&](const char *pszKey) {
        return UnescapeDesktopString(file.Value(kGroup, QLatin1String(pszKey)).value_or(QString()));
    };
    DesktopEntry entry;
    entry.strExec = value("Exec");
    if (value("Type") != QLatin1String("Application") || entry.strExec.isEmpty())
        return std::nullopt;
    entry.strId = strId;
    entry.strPath = strPath;
    entry.strName = value("Name");
    entry.strIcon = value("Icon");
    entry.mimeTypes = SplitList(value("MimeType"));
    const QString strTryExec = value("TryExec");
    // Hidden must be exactly "true"; a TryExec program not found hides the entry rather than
    // refusing it.
    entry.bHidden = value("Hidden") == QLatin1String("true") ||
                    (!strTryExec.isEmpty() && !ProgramIsThere(strTryExec));
    return entry;
}

std::optional<DesktopEntry> ReadDesktopEntry(const QString &strPath, const QString &strId)
{
    QByteArray text;
    QString strReason;
    // The reason is dropped: an unreadable file simply gives no entry.
    if (!ReadRegularFile(strPath, text, strReason))
        return std::nullopt;
    return ParseDesktopEntry(text, strPath, strId);
}

std::optional<QStringList> ExecCommand(const DesktopEntry &entry, const QString &strAddress)
{
    // A fresh splitter for each call, since it keeps quoting and argument state between
    // characters.
    return ExecSplitter(entry, strAddress).Split();
}
