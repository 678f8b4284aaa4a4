#include "cli/CliBatch.h"

#include "batch/BatchBuilder.h"
#include "batch/ConvProg.h"
#include "batch/LabelledLog.h"
#include "batch/ParallelBatch.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

namespace
{

constexpr int kInterruptCheckMs = 50;

// Calls onInterrupt once, the first time bInterrupted says yes, while it lives.
class CInterruptWatch
{
public:
    CInterruptWatch(const std::function<bool()> &bInterrupted, std::function<void()> onInterrupt)
    {
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this, bInterrupted, onInterrupt = std::move(onInterrupt)] {
                             if (!bInterrupted())
                                 return;
                             m_timer.stop();
                             onInterrupt();
                         });
        m_timer.start(kInterruptCheckMs);
    }

private:
    QTimer m_timer;
};

// Counts what became of the tasks, and whether an interrupt kept any of them from being converted.
void Tally(const CParallelBatch &batch, bool bCancelled, CliBatchResult &result)
{
    result.tally = batch.Tally();
    const std::vector<CParallelBatch::TaskResult> &results = batch.Results();
    for (const CParallelBatch::TaskResult &task : results)
        if (task.outcome == TaskOutcome::CutShort)
            result.kept << task.strDest;
    result.bInterrupted =
        bCancelled && result.tally.nConverted + result.tally.nDamaged < result.nTasks;
}

CliBatchResult RunOneAtATime(const EncoderSettings &settings, const std::vector<FileListRow> &rows,
                             CTerminalView &view, const std::function<bool()> &bInterrupted)
{
    CliBatchResult result;
    bool bCancelled = false;
    {
        CConvProg prog(&view);
        prog.SetStartDelay(0);
        prog.SetKeepGoing(settings.bKeepGoing);
        if (BuildBatch(settings, rows, false, prog)) {
            result.nTasks = int32_t(prog.Tasks().size());
            const CInterruptWatch watch(bInterrupted, [&] {
                // An interrupt after the batch has ended cancels nothing.
                bCancelled = prog.IsRunning();
                prog.CancelNow();
            });
            prog.Start();
            QCoreApplication::exec();
            // A cancel closes the view at once; the last lines of the batch are still to come.
            while (!view.HasBatchEnded())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            Tally(*prog.Batch(), bCancelled, result);
        }
    } // the window's end waits for every thread of the batch
    return result;
}

CliBatchResult RunAtOnce(const EncoderSettings &settings, const std::vector<FileListRow> &rows,
                         CTerminalView &view, const std::function<bool()> &bInterrupted, int nJobs)
{
    CliBatchResult result;
    std::vector<CConversionTask> tasks = PlanBatch(settings, rows, false);
    result.nTasks = int32_t(tasks.size());
    if (tasks.empty())
        return result;
    bool bCancelled = false;
    BatchState state;
    for (const CConversionTask &task : tasks)
        state.nOverallTotal += task.m_nTotalSamples;
    CLabelledLog log(view, tasks);
    CParallelBatch::Settings run;
    run.nJobs = uint32_t(nJobs);
    run.bKeepGoing = settings.bKeepGoing;
    CParallelBatch batch(log, std::move(tasks), state.Share(), run);
    const CInterruptWatch watch(bInterrupted, [&] {
        bCancelled = state.bRunning.load() != 0;
        state.bRunning = 0;
    });
    batch.Start();
    while (!batch.HasEnded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Tally(batch, bCancelled, result);
    return result;
}

} // namespace

CliBatchResult RunCliBatch(const EncoderSettings &settings, const std::vector<FileListRow> &rows,
                           CTerminalView &view, const std::function<bool()> &bInterrupted,
                           int nJobs)
{
    return nJobs <= 1 ? RunOneAtATime(settings, rows, view, bInterrupted)
                      : RunAtOnce(settings, rows, view, bInterrupted, nJobs);
}

QString SummaryText(const CliBatchResult &result, int32_t nUnreadable)
{
    BatchTally tally = result.tally;
    tally.nFailed += nUnreadable;
    return tally.Text();
}

int ExitStatusOf(const CliBatchResult &result, bool bInputsOk)
{
    if (result.bInterrupted)
        return ExitCancelled;
    return bInputsOk && result.tally.nConverted == result.nTasks ? ExitOk : ExitFailed;
}
