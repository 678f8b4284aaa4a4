#include "platform/ProfileFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <optional>

namespace
{

QStringList ReadLines(const QString &strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString strText = QString::fromUtf8(file.readAll());
    strText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = strText.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// The section name of a "[name]" line.
std::optional<QString> SectionOf(const QString &strLine)
{
    const QString strTrimmed = strLine.trimmed();
    if (!strTrimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype nEnd = strTrimmed.indexOf(QLatin1Char(']'));
    return (nEnd < 0 ? strTrimmed.mid(1) : strTrimmed.mid(1, nEnd - 1)).trimmed();
}

// The key of a "key=value" line, and its value.
bool SplitEntry(const QString &strLine, QString &strKey, QString &strValue)
{
    const qsizetype nEq = strLine.indexOf(QLatin1Char('='));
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

std::optional<QString> Lookup(const QString &strSection, const QString &strKey,
                              const QString &strPath)
{
    bool bInSection = false;
    for (const QString &strLine : ReadLines(strPath)) {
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

} // namespace

int GetPrivateProfileInt(const QString &strSection, const QString &strKey, int nDefault,
                         const QString &strPath)
{
    const auto value = Lookup(strSection, strKey, strPath);
    if (!value)
        return nDefault;
    // Like the platform: the leading decimal digits, with an optional sign; 0 when there are none.
    qsizetype n = 0;
    if (n < value->size() && (value->at(n) == QLatin1Char('-') || value->at(n) == QLatin1Char('+')))
        ++n;
    while (n < value->size() && value->at(n).isDigit())
        ++n;
    bool bOk = false;
    const long long nValue = value->left(n).toLongLong(&bOk);
    return bOk ? int(nValue) : 0;
}

QString GetPrivateProfileString(const QString &strSection, const QString &strKey,
                                const QString &strDefault, qsizetype nMaxChars,
                                const QString &strPath)
{
    QString strValue = Lookup(strSection, strKey, strPath).value_or(strDefault);
    if (strValue.size() >= 2 && strValue.front() == strValue.back() &&
        (strValue.front() == QLatin1Char('"') || strValue.front() == QLatin1Char('\'')))
        strValue = strValue.mid(1, strValue.size() - 2);
    return strValue.left(nMaxChars);
}

bool WritePrivateProfileString(const QString &strSection, const QString &strKey,
                               const QString &strValue, const QString &strPath)
{
    QStringList lines = ReadLines(strPath);
    const QString strEntry = strKey + QLatin1Char('=') + strValue;
    qsizetype nSectionEnd = -1; // index after the last line of the section, once found
    bool bInSection = false, bDone = false;
    for (qsizetype i = 0; i < lines.size() && !bDone; ++i) {
        if (const auto section = SectionOf(lines[i])) {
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
        if (SplitEntry(lines[i], strLineKey, strOld) && SameName(strLineKey, strKey)) {
            lines[i] = strLineKey + QLatin1Char('=') + strValue;
            bDone = true;
        } else if (!lines[i].trimmed().isEmpty()) {
            nSectionEnd = i + 1;
        }
    }
    if (!bDone) {
        if (nSectionEnd < 0) {
            lines << QLatin1Char('[') + strSection + QLatin1Char(']') << strEntry;
        } else {
            lines.insert(nSectionEnd, strEntry);
        }
    }

    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(lines.join(QLatin1Char('\n')).toUtf8());
    file.write("\n");
    return file.commit();
}
