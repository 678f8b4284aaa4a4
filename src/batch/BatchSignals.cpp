/*
 * Keeps the desktop's launcher progress in step with a batch. Started shows it at zero, and
 * Progress republishes only when the whole percentage changes. Ended hides it and, when the window
 * is not active, shows a summary notice built from the tally. m_bRunning turns Progress and Ended
 * into no-ops outside a run.
 */
#include "batch/BatchSignals.h"

#include "batch/BatchTally.h"

#include <QString>
#include <algorithm>

namespace
{

QString Files(int nFiles)
{
    // Singular only for one: "1 file", otherwise for example "0 files" or "3 files".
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

void CBatchSignals::Ended(const BatchTally &tally, bool bWindowActive)
{
    if (!m_bRunning)
        return;
    m_bRunning = false;
    Publish(false);
    if (bWindowActive)
        return;
    // For example, 3 converted and 1 failed gives "Sonwick: converted 3 files, 1 failed".
    QString strSummary = QStringLiteral("Sonwick: converted ") + Files(tally.nConverted);
    if (tally.nDamaged > 0)
        strSummary += QStringLiteral(", %1 with damaged audio").arg(tally.nDamaged);
    if (tally.nCutShort > 0)
        strSummary += QStringLiteral(", %1 cut short").arg(tally.nCutShort);
    if (tally.nFailed > 0)
        strSummary += QStringLiteral(", %1 failed").arg(tally.nFailed);
    m_desktop.ShowNotice(
        strSummary,
        tally.nNotConverted > 0
            ? QStringLiteral("Stopped with %1 not converted.").arg(Files(tally.nNotConverted))
            : QString());
}

void CBatchSignals::Publish(bool bVisible)
{
    // The percentage 0 to 100 becomes the fraction 0.0 to 1.0 that the launcher entry takes.
    m_desktop.ShowLauncherProgress(m_nPercent / 100.0, bVisible);
}
