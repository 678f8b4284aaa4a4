#include "batch/BatchSignals.h"

#include "platform/DesktopSignals.h"

#include <QString>
#include <algorithm>

namespace
{

QString Files(int nFiles)
{
    return nFiles == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(nFiles);
}

} // namespace

CBatchSignals::~CBatchSignals()
{
    if (m_bRunning)
        Publish(false);
}

void CBatchSignals::Started()
{
    m_bRunning = true;
    m_nPercent = 0;
    Publish(true);
}

void CBatchSignals::Progress(float fPercent)
{
    // Also what a batch of nothing (no samples planned) may report.
    const int nPercent = fPercent > 0 ? int(std::min(fPercent, 100.0f)) : 0;
    if (!m_bRunning || nPercent == m_nPercent)
        return;
    m_nPercent = nPercent;
    Publish(true);
}

void CBatchSignals::Ended(int nConverted, int nFailed, int nTasks, bool bWindowActive)
{
    if (!m_bRunning)
        return;
    m_bRunning = false;
    Publish(false);
    if (bWindowActive)
        return;
    QString strSummary = QStringLiteral("Sonwick: converted ") + Files(nConverted);
    if (nFailed > 0)
        strSummary += QStringLiteral(", %1 failed").arg(nFailed);
    const int nLeft = nTasks - nConverted - nFailed;
    DesktopSignals().ShowNotice(
        strSummary,
        nLeft > 0 ? QStringLiteral("Stopped with %1 not converted.").arg(Files(nLeft)) : QString());
}

void CBatchSignals::Publish(bool bVisible)
{
    DesktopSignals().ShowLauncherProgress(m_nPercent / 100.0, bVisible);
}
