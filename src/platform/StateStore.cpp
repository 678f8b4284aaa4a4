/*
 * Keeps state values as text in one INI file through the private profile functions: integers are
 * written in decimal, byte blocks as "hex:" followed by comma-separated hex pairs. Reads go
 * through ReadValue, which refuses overlong text, and then through a strict decoder. Writes first
 * create the folder, then load, change and save the whole file.
 */
#include "platform/StateStore.h"

#include "platform/ExecutableName.h"
#include "platform/KnownFolders.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFileInfo>

namespace
{

const QLatin1String kHexPrefix("hex:");
// Far above any value the program writes; a longer text is not one of ours.
constexpr qsizetype kMaxValueChars = 16384;

// The section's unnamed value, the empty entry, is stored under "@".
QString KeyOf(const QString &strEntry)
{
    return strEntry.isEmpty() ? QStringLiteral("@") : strEntry;
}

std::optional<QString> ReadValue(const QString &strSection, const QString &strEntry)
{
    // One character more than allowed tells a value cut at the limit from one that fits.
    const QString strText = GetPrivateProfileString(strSection, KeyOf(strEntry), QString(),
                                                    kMaxValueChars + 1, StateFilePath());
    if (strText.size() > kMaxValueChars)
        return std::nullopt;
    return strText;
}

bool WriteValue(const QString &strSection, const QString &strEntry, const QString &strText)
{
    const QString strPath = StateFilePath();
    // mkpath also succeeds when the folder is already there. If it fails, the write fails without
    // touching any file.
    return QDir().mkpath(QFileInfo(strPath).path()) &&
           WritePrivateProfileString(strSection, KeyOf(strEntry), strText, strPath);
}

int HexDigit(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

} // namespace

QString StateFilePath()
{
    return XdgConfigHome() + QLatin1String("/Brellam Corporation/Sonwick/") + ExecutableBaseName() +
           QLatin1String(".ini");
}

int GetProfileInt(const QString &strSection, const QString &strEntry, int nDefault)
{
    const auto text = ReadValue(strSection, strEntry);
    // A value that is missing, overlong or malformed gives nDefault.
    return text ? DecodeIntValue(*text).value_or(nDefault) : nDefault;
}

std::optional<QByteArray> GetProfileBinary(const QString &strSection, const QString &strEntry)
{
    const auto text = ReadValue(strSection, strEntry);
    return text ? DecodeBinaryValue(*text) : std::nullopt;
}

bool WriteProfileInt(const QString &strSection, const QString &strEntry, int nValue)
{
    return WriteValue(strSection, strEntry, QString::number(nValue));
}

bool WriteProfileBinary(const QString &strSection, const QString &strEntry, const QByteArray &data)
{
    return WriteValue(strSection, strEntry, EncodeBinaryValue(data));
}

QString EncodeBinaryValue(const QByteArray &data)
{
    // The bytes 0x0A and 0xFF become "hex:0a,ff", and an empty block becomes just "hex:".
    return kHexPrefix + QString::fromLatin1(data.toHex(','));
}

std::optional<QByteArray> DecodeBinaryValue(const QString &strText)
{
    // The prefix matches without regard to case, so "HEX:0a" is accepted.
    if (!strText.startsWith(kHexPrefix, Qt::CaseInsensitive))
        return std::nullopt;
    const QStringView digits = QStringView(strText).mid(kHexPrefix.size());
    // "hex:" with nothing after it is an empty block, not an absent value.
    if (digits.isEmpty())
        return QByteArray();
    // "hh" then ",hh" for every further byte: 3 characters a byte, one less for the first.
    if ((digits.size() + 1) % 3 != 0)
        return std::nullopt;
    QByteArray data;
    data.reserve((digits.size() + 1) / 3);
    for (qsizetype i = 0; i < digits.size(); i += 3) {
        const int nHigh = HexDigit(digits[i]), nLow = HexDigit(digits[i + 1]);
        // Each pair may use either case of hex digit, and each pair except the last must be
        // followed by a comma.
        if (nHigh < 0 || nLow < 0 || (i + 2 < digits.size() && digits[i + 2] != QLatin1Char(',')))
            return std::nullopt;
        data.append(char(nHigh * 16 + nLow));
    }
    return data;
}

std::optional<int> DecodeIntValue(const QString &strText)
{
    bool bOk = false;
    // Text that does not convert whole to a decimal int, or that lies outside int's range, reads
    // as absent.
    const int nValue = strText.toInt(&bOk, 10);
    return bOk ? std::optional<int>(nValue) : std::nullopt;
}
