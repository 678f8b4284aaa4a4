#include "cli/CliBatch.h"

#include "batch/BatchBuilder.h"
#include "batch/ConvProg.h"
#include "engine/Engine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

namespace
{

constexpr int kInterruptCheckMs = 50;

} // namespace

CliBatchResult RunCliBatch(const std::vector<FileListRow> &rows, CTerminalView &view,
                           const std::function<bool()> &bInterrupted)
{
    CliBatchResult result;
    SampleRing decoded(kRingCapacity), processed(kRingCapacity);
    g_ringDecoded = &decoded;
    g_ringProcessed = &processed;
    bool bCancelled = false;
    {
        CConvProg prog(&view);
        prog.m_nStartDelayMs = 0;
        if (BuildBatch(rows, false, prog)) {
            result.nTasks = int32_t(prog.m_arrTasks.size());
            QTimer interruptCheck;
            QObject::connect(&interruptCheck, &QTimer::timeout, [&] {
                if (!bInterrupted())
                    return;
                interruptCheck.stop();
                // An interrupt after the batch has ended cancels nothing.
                bCancelled = prog.m_bRunning.load() != 0;
                prog.CancelNow();
            });
            interruptCheck.start(kInterruptCheckMs);
            prog.Start();
            QCoreApplication::exec();
            // A cancel closes the view at once; the last lines of the batch are still to come.
            while (!view.HasBatchEnded())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    } // the window's end waits for every thread of the batch
    g_ringDecoded = g_ringProcessed = nullptr;

    result.nConverted = view.TasksConverted();
    result.bStoppedInTask = view.TasksBegun() > result.nConverted;
    result.bInterrupted = bCancelled && result.nConverted < result.nTasks;
    const QFileInfo kept(view.Destination());
    if (result.bInterrupted && result.bStoppedInTask && kept.isFile() && kept.size() > 0)
        result.strKept = kept.filePath();
    return result;
}

QString SummaryText(const CliBatchResult &result, int32_t nUnreadable)
{
    const bool bCancelledInTask = result.bStoppedInTask && result.bInterrupted;
    const int32_t nFailed = nUnreadable + (result.bStoppedInTask && !result.bInterrupted ? 1 : 0);
    const int32_t nNotStarted = result.nTasks - result.nConverted - (result.bStoppedInTask ? 1 : 0);
    return bCancelledInTask
               ? QString::asprintf("%d converted, %d failed, 1 cancelled, %d not started",
                                   result.nConverted, nFailed, nNotStarted)
               : QString::asprintf("%d converted, %d failed, %d not started", result.nConverted,
                                   nFailed, nNotStarted);
}

int ExitStatusOf(const CliBatchResult &result, bool bInputsOk)
{
    if (result.bInterrupted)
        return ExitCancelled;
    return bInputsOk && result.nConverted == result.nTasks ? ExitOk : ExitFailed;
}
