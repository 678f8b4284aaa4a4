/*
 * Escapes control characters in a text, one character at a time, as C escapes. A text holding
 * undecodable bytes is first converted by DisplayPath, and the result is escaped in turn.
 */
#include "platform/TerminalText.h"

#include "platform/PathBytes.h"

QString EscapeControlChars(const QString &strText)
{
    if (HasUndecodableBytes(strText))
        return EscapeControlChars(DisplayPath(strText));
    QString strOut;
    strOut.reserve(strText.size());
    for (const QChar c : strText) {
        if (c.category() != QChar::Other_Control) {
            strOut += c;
            continue;
        }
        switch (c.unicode()) {
        case '\t':
            strOut += QLatin1String("\\t");
            break;
        case '\n':
            strOut += QLatin1String("\\n");
            break;
        case '\r':
            strOut += QLatin1String("\\r");
            break;
        default:
            // Any other control character becomes two hex digits: ESC gives "\x1b", and C1
            // controls, which stop at U+009F, also fit in two digits.
            strOut += QString::asprintf("\\x%02x", unsigned(c.unicode()));
            break;
        }
    }
    return strOut;
}
