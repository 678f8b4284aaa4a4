/*
 * Numbers and time-stamps log rows, and picks their text colour by severity and their background
 * by row parity.
 */
#include "batch/LogRows.h"

#include <QTime>

LogRow CLogLineCounter::NumberRow(const QString &strText, int nSeverity)
{
    // The pre-increment on the atomic gives each caller its own number, even across threads; the
    // first row is 1.
    const int32_t nLine = ++m_nLines;
    const QTime now = QTime::currentTime();
    return {QString::asprintf("%03d ", nLine),
            QString::asprintf("%02d:%02d:%02d", now.hour(), now.minute(), now.second()), strText,
            int(int16_t(nSeverity))};
}

uint32_t LogTextColour(int nSeverity, uint32_t nDefault)
{
    switch (nSeverity) {
    case 0:
        return RGB(0, 0, 255);
    case 1:
        return RGB(153, 0, 0);
    case 2:
        return RGB(255, 0, 0);
    default:
        return nDefault;
    }
}

uint32_t LogRowBackground(int nRow)
{
    return nRow % 2 ? RGB(243, 245, 252) : RGB(255, 255, 255);
}
