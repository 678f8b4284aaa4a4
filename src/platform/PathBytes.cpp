/*
 * Converts between raw path bytes and QStrings that carry undecodable bytes as escaped code units,
 * and between those strings and a readable escaped form. PathFromBytes decodes strict UTF-8
 * through DecodeSequence and maps every other byte to U+DC80..U+DCFF; PathToBytes reverses this
 * with AppendUtf8. DisplayPath writes the escaped form and PathFromDisplay reads it back,
 * finishing with a round trip through bytes so that typed bytes forming UTF-8 become text.
 */
#include "platform/PathBytes.h"

namespace
{

// Only bytes 0x80 to 0xFF ever become escapes, since every byte below 0x80 decodes as ASCII.
constexpr char16_t kEscapeBase = 0xDC00;

bool IsEscapedByte(char16_t c)
{
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF;
}

// C0, DEL and C1: the characters a terminal may obey.
bool IsControl(char16_t c)
{
    // Covers 0x00 to 0x1F and 0x7F to 0x9F.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The length of the valid UTF-8 sequence at p, or 0; its code point in *pnCode. Overlong forms,
// surrogates and values above U+10FFFF are not valid, so each of their bytes is escaped alone.
int DecodeSequence(const unsigned char *p, qsizetype nLeft, char32_t *pnCode)
{
    const unsigned char c = p[0];
    int nLength = 0;
    char32_t nCode = 0;
    char32_t nMin = 0;
    // The lead byte fixes the length and the smallest code point that length may encode: 110xxxxx
    // two bytes, 1110xxxx three, 11110xxx four. Continuation bytes and 0xF8 and above are
    // rejected.
    if (c < 0x80) {
        *pnCode = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        nLength = 2, nCode = c & 0x1F, nMin = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        nLength = 3, nCode = c & 0x0F, nMin = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        nLength = 4, nCode = c & 0x07, nMin = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is invalid.
    if (nLeft < nLength)
        return 0;
    for (int i = 1; i < nLength; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        nCode = (nCode << 6) | (p[i] & 0x3F);
    }
    // "C0 80" decodes to 0, below 0x80, so it is overlong; "ED A0 80" decodes to U+D800, a
    // surrogate; both are escaped byte by byte.
    if (nCode < nMin || nCode > 0x10FFFF || (nCode >= 0xD800 && nCode <= 0xDFFF))
        return 0;
    *pnCode = nCode;
    return nLength;
}

void AppendUtf8(QByteArray &out, char32_t n)
{
    if (n < 0x80) {
        out += char(n);
    } else if (n < 0x800) {
        out += char(0xC0 | (n >> 6));
        out += char(0x80 | (n & 0x3F));
    } else if (n < 0x10000) {
        out += char(0xE0 | (n >> 12));
        out += char(0x80 | ((n >> 6) & 0x3F));
        out += char(0x80 | (n & 0x3F));
    } else {
        out += char(0xF0 | (n >> 18));
        out += char(0x80 | ((n >> 12) & 0x3F));
        out += char(0x80 | ((n >> 6) & 0x3F));
        out += char(0x80 | (n & 0x3F));
    }
}

} // namespace

QString PathFromBytes(const QByteArray &bytes)
{
    QString strOut;
    strOut.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        char32_t nCode = 0;
        const int nLength = DecodeSequence(p + i, n - i, &nCode);
        if (nLength == 0) {
            // A Latin-1 "ü", byte 0xFC, becomes U+DCFC.
            strOut += QChar(char16_t(kEscapeBase + p[i]));
            ++i;
            continue;
        }
        // A code point above U+FFFF takes two UTF-16 units; U+1F600 becomes D83D DE00.
        if (nCode < 0x10000) {
            strOut += QChar(char16_t(nCode));
        } else {
            strOut += QChar(QChar::highSurrogate(nCode));
            strOut += QChar(QChar::lowSurrogate(nCode));
        }
        i += nLength;
    }
    return strOut;
}

QByteArray PathToBytes(const QString &strPath)
{
    QByteArray out;
    out.reserve(strPath.size());
    const qsizetype n = strPath.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = strPath.at(i).unicode();
        // A valid surrogate pair is written back as one four-byte code point.
        if (QChar::isHighSurrogate(c) && i + 1 < n &&
            QChar::isLowSurrogate(strPath.at(i + 1).unicode())) {
            AppendUtf8(out, QChar::surrogateToUcs4(c, strPath.at(i + 1).unicode()));
            ++i;
        } else if (IsEscapedByte(c)) {
            // U+DCFC gives back the single byte 0xFC.
            out += char(c - kEscapeBase);
        } else if (QChar::isSurrogate(c)) {
            // Typed text cannot hold a lone surrogate; none came from a path.
            AppendUtf8(out, QChar::ReplacementCharacter);
        } else {
            // Every other BMP character, including U+DC00..U+DC7F, which never came from bytes, is
            // written as UTF-8.
            AppendUtf8(out, c);
        }
    }
    return out;
}

QStringList ArgumentsFromBytes(int argc, const char *const *argv)
{
    QStringList arguments;
    // Each argv entry is read up to its terminating NUL.
    for (int i = 0; i < argc; ++i)
        arguments << PathFromBytes(QByteArray(argv[i]));
    return arguments;
}

QString DisplayPath(const QString &strPath)
{
    // Most names need no escapes and are returned unchanged.
    if (!NeedsEscaping(strPath))
        return strPath;
    QString strOut;
    strOut.reserve(strPath.size() + 8);
    for (const QChar c : strPath) {
        const char16_t n = c.unicode();
        if (IsEscapedByte(n))
            strOut += QString::asprintf("\\x%02x", unsigned(n - kEscapeBase));
        else if (!IsControl(n))
            strOut += c;
        else if (n == '\t')
            strOut += QLatin1String("\\t");
        else if (n == '\n')
            strOut += QLatin1String("\\n");
        else if (n == '\r')
            strOut += QLatin1String("\\r");
        else if (n < 0x80)
            strOut += QString::asprintf("\\x%02x", unsigned(n));
        else
            strOut += QString::asprintf("\\u%04x", unsigned(n));
    }
    return strOut;
}

QString PathFromDisplay(const QString &strShown)
{
    QString strOut;
    strOut.reserve(strShown.size());
    const qsizetype nLength = strShown.size();
    // The value of nDigits hexadecimal digits at nAt, or -1.
    const auto hex = [&](qsizetype nAt, int nDigits) {
        // Returns -1 when fewer than nDigits characters remain.
        if (nAt + nDigits > nLength)
            return -1;
        int nValue = 0;
        for (qsizetype i = nAt; i < nAt + nDigits; ++i) {
            const char16_t c = strShown.at(i).unicode();
            const int nDigit = c >= '0' && c <= '9'   ? c - '0'
                               : c >= 'a' && c <= 'f' ? c - 'a' + 10
                               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                      : -1;
            if (nDigit < 0)
                return -1;
            nValue = nValue * 16 + nDigit;
        }
        return nValue;
    };
    for (qsizetype i = 0; i < nLength; ++i) {
        const QChar c = strShown.at(i);
        // At the end of the text next is a null QChar, so a trailing backslash is kept as it is.
        const QChar next = i + 1 < nLength ? strShown.at(i + 1) : QChar();
        if (c != QLatin1Char('\\')) {
            strOut += c;
        } else if (next == QLatin1Char('t') || next == QLatin1Char('n') ||
                   next == QLatin1Char('r')) {
            strOut += QChar(next == QLatin1Char('t')   ? '\t'
                            : next == QLatin1Char('n') ? '\n'
                                                       : '\r');
            ++i;
        } else if (const int nByte = hex(i + 2, 2); next == QLatin1Char('x') && nByte >= 0) {
            // Below 0x80 a character; above it a byte that is not UTF-8 on its own.
            strOut += QChar(char16_t(nByte < 0x80 ? nByte : kEscapeBase + nByte));
            // Skips "x" and two digits; the loop steps past the backslash. "\xfc" becomes U+DCFC,
            // while "\x1b" becomes the character U+001B.
            i += 3;
        } else if (const int nCode = hex(i + 2, 4); next == QLatin1Char('u') && nCode >= 0) {
            strOut += QChar(char16_t(nCode));
            i += 5;
        } else {
            // An unknown escape such as "\q", or "\x" without two digits, keeps its backslash.
            strOut += c;
        }
    }
    // Bytes typed one by one that make UTF-8 together read as their text, as from the system.
    return PathFromBytes(PathToBytes(strOut));
}

bool NeedsEscaping(const QString &strPath)
{
    // Uses the same tests as DisplayPath, so true exactly when DisplayPath would change something.
    for (const QChar c : strPath)
        if (IsEscapedByte(c.unicode()) || IsControl(c.unicode()))
            return true;
    return false;
}

bool HasUndecodableBytes(const QString &strPath)
{
    for (const QChar c : strPath)
        if (IsEscapedByte(c.unicode()))
            return true;
    return false;
}
