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

// A file a cancel left: the shorter MP3 when any audio of it was encoded.
bool IsKeptFile(const QString &strPath)
{
    const QFileInfo kept(strPath);
    return kept.isFile() && kept.size() > 0;
}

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

CliBatchResult RunOneAtATime(const std::vector<FileListRow> &rows, CTerminalView &view,
                             const std::function<bool()> &bInterrupted)
{
    CliBatchResult result;
    bool bCancelled = false;
    {
        CConvProg prog(&view);
        prog.m_nStartDelayMs = 0;
        if (BuildBatch(rows, false, prog)) {
            result.nTasks = int32_t(prog.m_arrTasks.size());
            const CInterruptWatch watch(bInterrupted, [&] {
                // An interrupt after the batch has ended cancels nothing.
                bCancelled = prog.m_bRunning.load() != 0;
                prog.CancelNow();
            });
            prog.Start();
            QCoreApplication::exec();
            // A cancel closes the view at once; the last lines of the batch are still to come.
            while (!view.HasBatchEnded())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    } // the window's end waits for every thread of the batch

    result.nConverted = view.TasksConverted();
    const bool bStoppedInTask = view.TasksBegun() > result.nConverted;
    result.bInterrupted = bCancelled && result.nConverted < result.nTasks;
    if (bStoppedInTask && result.bInterrupted) {
        result.nCancelled = 1;
        if (IsKeptFile(view.Destination()))
            result.kept << QFileInfo(view.Destination()).filePath();
    } else if (bStoppedInTask) {
        result.nFailed = 1;
    }
    return result;
}

CliBatchResult RunAtOnce(const std::vector<FileListRow> &rows, CTerminalView &view,
                         const std::function<bool()> &bInterrupted, int nJobs)
{
    CliBatchResult result;
    std::vector<CConversionTask> tasks = PlanBatch(rows, false);
    result.nTasks = int32_t(tasks.size());
    if (tasks.empty())
        return result;
    bool bCancelled = false;
    BatchState state;
    for (const CConversionTask &task : tasks)
        state.nOverallTotal += task.m_nTotalSamples;
    CLabelledLog log(view, tasks);
    CParallelBatch batch(log, std::move(tasks), state.Share(), {uint32_t(nJobs)});
    const CInterruptWatch watch(bInterrupted, [&] {
        bCancelled = state.bRunning.load() != 0;
        state.bRunning = 0;
    });
    batch.Start();
    while (!batch.HasEnded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    using Outcome = TaskOutcome;
    for (const CParallelBatch::TaskResult &task : batch.Results()) {
        result.nConverted += task.outcome == Outcome::Converted;
        result.nFailed += task.outcome == Outcome::Failed;
        result.nCancelled += task.outcome == Outcome::Cancelled;
        if (task.outcome == Outcome::Cancelled && IsKeptFile(task.strDest))
            result.kept << task.strDest;
    }
    result.bInterrupted = bCancelled && result.nConverted < result.nTasks;
    return result;
}

} // namespace

CliBatchResult RunCliBatch(const std::vector<FileListRow> &rows, CTerminalView &view,
                           const std::function<bool()> &bInterrupted, int nJobs)
{
    return nJobs <= 1 ? RunOneAtATime(rows, view, bInterrupted)
                      : RunAtOnce(rows, view, bInterrupted, nJobs);
}

QString SummaryText(const CliBatchResult &result, int32_t nUnreadable)
{
    const int32_t nFailed = nUnreadable + result.nFailed;
    const int32_t nNotStarted =
        result.nTasks - result.nConverted - result.nFailed - result.nCancelled;
    return result.nCancelled > 0
               ? QString::asprintf("%d converted, %d failed, %d cancelled, %d not started",
                                   result.nConverted, nFailed, result.nCancelled, nNotStarted)
               : QString::asprintf("%d converted, %d failed, %d not started", result.nConverted,
                                   nFailed, nNotStarted);
}

int ExitStatusOf(const CliBatchResult &result, bool bInputsOk)
{
    if (result.bInterrupted)
        return ExitCancelled;
    return bInputsOk && result.nConverted == result.nTasks ? ExitOk : ExitFailed;
}
