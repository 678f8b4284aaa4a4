/*
 * Runs a batch from the command line: the constructor plans a task for every row, not only
 * selected ones, and builds the log and the parallel batch over them. Run starts the batch, pumps
 * events until it ends, then gathers the tally and the destinations of files cut short. Interrupt
 * cancels only while the batch runs.
 */
#include "cli/CliBatch.h"

#include "batch/BatchBuilder.h"

#include <QCoreApplication>

CCliBatch::CCliBatch(const JobServices &services, const EncoderSettings &settings,
                     const std::vector<FileListRow> &rows, IBatchView &view, int nJobs)
    : m_tasks(PlanBatch(settings, rows, false)), m_log(view, m_tasks, nJobs > 1),
      m_batch(m_log, m_tasks, {.nJobs = uint32_t(nJobs), .bKeepGoing = settings.bKeepGoing},
              services)
{
}

CliBatchResult CCliBatch::Run()
{
    CliBatchResult result;
    result.nTasks = int32_t(m_tasks.size());
    if (m_tasks.empty())
        return result;
    m_batch.Start();
    while (!m_batch.HasEnded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    result.tally = m_batch.Tally();
    for (const CParallelBatch::TaskResult &task : m_batch.Results())
        if (task.outcome == TaskOutcome::CutShort)
            result.kept << task.strDest;
    // With 5 tasks, a cancel after 4 converted and 1 damaged counts as no interruption.
    result.bInterrupted =
        m_bCancelled && result.tally.nConverted + result.tally.nDamaged < result.nTasks;
    return result;
}

void CCliBatch::Interrupt()
{
    // An interrupt after the batch has ended cancels nothing.
    if (!m_batch.IsRunning())
        return;
    m_bCancelled = true;
    m_batch.Cancel();
}

QString SummaryText(const CliBatchResult &result, int32_t nUnreadable)
{
    BatchTally tally = result.tally;
    // Unreadable inputs never became tasks, so the summary counts them as failed here.
    tally.nFailed += nUnreadable;
    return tally.Text();
}

int ExitStatusOf(const CliBatchResult &result, bool bInputsOk)
{
    if (result.bInterrupted)
        return ExitCancelled;
    // A damaged file or a bad input gives ExitFailed; ExitOk needs every task converted cleanly.
    return bInputsOk && result.tally.nConverted == result.nTasks ? ExitOk : ExitFailed;
}
