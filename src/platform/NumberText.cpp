/*
 * Formats a double with fixed decimals, or, for negative decimals, trims "%f" output: "2.500000"
 * becomes "2.5" and "3.000000" becomes "3".
 */
#include "platform/NumberText.h"

QString NumberText(double dValue, int nDecimals)
{
    if (nDecimals >= 0)
        return QString::asprintf("%.*f", nDecimals, dValue);
    QString strText = QString::asprintf("%f", dValue);
    while (strText.endsWith(QLatin1Char('0')))
        strText.chop(1);
    while (strText.endsWith(QLatin1Char('.')))
        strText.chop(1);
    return strText;
}
