/*
 * Turns a name pattern into a relative output path. Fields between percent signs become tag
 * values, which are cleaned before the path is split at slashes. Each part is then cleaned again
 * and cut to a byte limit. Only the pattern's own slashes, and those of %folder%, separate
 * folders. Names between percent signs that are no field stay as text.
 */
#include "batch/NamePattern.h"

#include <QRegularExpression>
#include <QStringList>
#include <optional>

namespace
{

constexpr int kNameLimit = 255;
// Room for the number of a taken name and the extension.
constexpr int kFileNameLimit = kNameLimit - int(sizeof(" (2).mp3") - 1);

bool IsControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// A value as it may stand in a name: control characters (NUL too) become "_", and so does "/"
// unless it separates the folders of the value itself.
QString CleanValue(QString strValue, bool bKeepSlashes)
{
    for (QChar &c : strValue)
        if (IsControl(c) || (c == QLatin1Char('/') && !bKeepSlashes))
            c = QLatin1Char('_');
    return strValue;
}

QString TrimSpaces(const QString &strName, bool bTrailingDots)
{
    qsizetype nBegin = 0;
    qsizetype nEnd = strName.size();
    // Trailing dots go only with bTrailingDots; leading dots always stay, so ".hidden" keeps its
    // dot.
    while (nBegin < nEnd && strName[nBegin] == QLatin1Char(' '))
        ++nBegin;
    while (nEnd > nBegin && (strName[nEnd - 1] == QLatin1Char(' ') ||
                             (bTrailingDots && strName[nEnd - 1] == QLatin1Char('.'))))
        --nEnd;
    return strName.mid(nBegin, nEnd - nBegin);
}

// The longest start of the name whose UTF-8 takes at most nLimit bytes, whole characters only.
QString CutToBytes(const QString &strName, int nLimit)
{
    int nBytes = 0;
    qsizetype i = 0;
    while (i < strName.size()) {
        const bool bPair = strName[i].isHighSurrogate() && i + 1 < strName.size() &&
                           strName[i + 1].isLowSurrogate();
        const char32_t c = bPair ? QChar::surrogateToUcs4(strName[i], strName[i + 1])
                                 : char32_t(strName[i].unicode());
        // UTF-8 length per code point. An unpaired surrogate counts 3 bytes. With a limit of 5,
        // "aé" plus a 4-byte emoji keeps "aé" (1 + 2 bytes).
        const int nSize = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (nBytes + nSize > nLimit)
            break;
        nBytes += nSize;
        i += bPair ? 2 : 1;
    }
    return strName.left(i);
}

// Device names that FAT and Windows keep for themselves, with or without an extension.
bool IsDeviceName(const QString &strName)
{
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return device.match(strName.section(QLatin1Char('.'), 0, 0)).hasMatch();
}

QString CleanComponent(QString strName, int nLimit, bool bFatSafe)
{
    strName = CleanValue(strName, false);
    if (bFatSafe)
        for (QChar &c : strName)
            if (QStringView(u"<>:\"\\|?*").contains(c))
                c = QLatin1Char('_');
    // Trimmed before the cut so that leading spaces use none of the limit, and again after it,
    // since the cut may leave a trailing space or dot.
    strName = TrimSpaces(CutToBytes(TrimSpaces(strName, bFatSafe), nLimit), bFatSafe);
    if (strName == QLatin1String(".") || strName == QLatin1String(".."))
        strName.fill(QLatin1Char('_'));
    if (bFatSafe && IsDeviceName(strName)) {
        // The "_" goes before the first dot, so "con.txt" becomes "con_.txt" and "NUL" becomes
        // "NUL_".
        const qsizetype nDot = strName.indexOf(QLatin1Char('.'));
        strName.insert(nDot < 0 ? strName.size() : nDot, QLatin1Char('_'));
    }
    return strName;
}

QString FirstOf(std::initializer_list<QString> values)
{
    // A value of spaces only counts as missing, but a chosen value is returned untrimmed.
    for (const QString &strValue : values)
        if (!strValue.trimmed().isEmpty())
            return strValue;
    return QString();
}

// The value of a field, or nothing for a name that is no field.
std::optional<QString> FieldValue(QStringView name, const NameFields &fields)
{
    const TrackTags &tags = fields.tags;
    const QString strUnknownArtist = QStringLiteral("Unknown Artist");
    if (name == u"artist")
        return FirstOf({tags.strArtist, tags.strAlbumArtist, strUnknownArtist});
    if (name == u"albumartist")
        return FirstOf({tags.strAlbumArtist, tags.strArtist, strUnknownArtist});
    if (name == u"album")
        return FirstOf({tags.strAlbum, QStringLiteral("Unknown Album")});
    if (name == u"title")
        return FirstOf({tags.strTitle, fields.strStem});
    // A zero track means none and gives an empty value, which ExpandNamePattern uses to drop the
    // separators after it.
    if (name == u"track")
        return tags.nTrack ? QString::asprintf("%02u", tags.nTrack) : QString();
    if (name == u"disc")
        return tags.nDisc ? QString::number(tags.nDisc) : QString();
    if (name == u"year") {
        // Only a leading four-digit year is kept, so "1999-05-01" gives "1999"; a date without one
        // is used whole.
        static const QRegularExpression year(QStringLiteral("^\\d{4}"));
        const QRegularExpressionMatch match = year.match(tags.strDate);
        return match.hasMatch() ? match.captured() : tags.strDate;
    }
    if (name == u"genre")
        return tags.strGenre;
    if (name == u"name")
        return fields.strStem;
    if (name == u"folder")
        return fields.strSubfolder;
    return std::nullopt;
}

} // namespace

QString ExpandNamePattern(const QString &strPattern, const NameFields &fields, bool bFatSafe)
{
    QString strPath;
    qsizetype i = 0;
    while (i < strPattern.size()) {
        // A field needs a closing %. When the name is no field, only the opening % is copied and
        // the scan goes on at the next character, so that character can open a field:
        // "100%%title%" gives "100%" and the title.
        const qsizetype nClose = strPattern[i] == QLatin1Char('%')
                                     ? strPattern.indexOf(QLatin1Char('%'), i + 1)
                                     : qsizetype(-1);
        const QStringView name =
            nClose < 0 ? QStringView() : QStringView(strPattern).mid(i + 1, nClose - i - 1);
        const std::optional<QString> value = nClose < 0 ? std::nullopt : FieldValue(name, fields);
        if (!value) {
            strPath += strPattern[i++];
            continue;
        }
        // Slashes survive only in %folder%, whose value is a subfolder path, so no other value can
        // add folders.
        strPath += CleanValue(*value, name == u"folder");
        i = nClose + 1;
        // "%track% %title%" without a track number is the title alone.
        if (value->isEmpty() && (name == u"track" || name == u"disc"))
            while (i < strPattern.size() && QStringView(u" -._").contains(strPattern[i]))
                ++i;
    }
    // Splitting after expansion lets empty parts, as from a leading slash or an empty field
    // between slashes, be dropped below.
    const QStringList parts = strPath.split(QLatin1Char('/'));
    QStringList names;
    for (qsizetype n = 0; n < parts.size(); ++n) {
        const bool bFileName = n == parts.size() - 1;
        QString strName =
            CleanComponent(parts[n], bFileName ? kFileNameLimit : kNameLimit, bFatSafe);
        // An empty file name falls back to the cleaned stem, then to "_", so the last part is
        // never dropped; empty folder names simply vanish.
        if (strName.isEmpty() && bFileName)
            strName = CleanComponent(fields.strStem, kFileNameLimit, bFatSafe);
        if (strName.isEmpty() && bFileName)
            strName = QStringLiteral("_");
        if (!strName.isEmpty())
            names << strName;
    }
    return names.join(QLatin1Char('/'));
}

bool PatternPlacesFolder(const QString &strPattern)
{
    return strPattern.contains(QLatin1String("%folder%"));
}
