#include "batch/LogRows.h"

#include <QTime>
#include <atomic>

namespace
{

std::atomic<int32_t> s_nLogLines{0};

} // namespace

LogRow NumberLogRow(const QString &strText, int nSeverity)
{
    const int32_t nLine = ++s_nLogLines;
    const QTime now = QTime::currentTime();
    return {QString::asprintf("%03d ", nLine),
            QString::asprintf("%02d:%02d:%02d", now.hour(), now.minute(), now.second()), strText,
            int(int16_t(nSeverity))};
}

int32_t LogRowsNumbered()
{
    return s_nLogLines.load();
}
