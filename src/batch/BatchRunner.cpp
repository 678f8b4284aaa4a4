/*
 * Runs a batch's tasks one after another on CConvProg's batch thread. For each task, it starts the
 * job context, prepares the destination and runs the task. The window is updated through waiting
 * calls on its thread and through posted log events. If a destination cannot be prepared, the loop
 * ends; a failed task only leaves the converted count unchanged. At the end, a batch still running
 * posts the totals and the done event. A failed batch instead lists the files left unconverted.
 */
#include "batch/ConvProg.h"
#include "batch/TaskRun.h"
#include "engine/Engine.h"
#include "engine/TestPoint.h"
#include "platform/ConvEvents.h"
#include "platform/MessageTarget.h"
#include "platform/TickCount.h"

#include <chrono>
#include <thread>

void CConvProg::CallOnWindow(std::function<void()> fn)
{
    // Runs fn on the window's thread through CallAndWait, with a condition that holds only while
    // m_bRunning is set.
    CallAndWait(this, std::move(fn), [this] { return m_bRunning.load() != 0; });
}

void CConvProg::PostBatchLog(const QString &strText, int nSeverity)
{
    PostMessage<ConvLogEvent>(this, strText, nSeverity);
}

void CConvProg::RunBatch()
{
    AtTestPoint(TestPoint::BatchStarting);
    std::this_thread::sleep_for(std::chrono::milliseconds(m_nStartDelayMs));
    // Posted to the window's thread, because a Qt timer must be started by the thread the object
    // lives in.
    PostCall(this, [this] { m_nTimerId = startTimer(1000); });
    const uint32_t nBatchStart = GetTickCount();
    m_dwBatchStart = nBatchStart;
    m_nCurTask = 0;
    const int32_t nTasks = int32_t(m_arrTasks.size());
    const QString strSeparator(99, QLatin1Char('-'));
    // Index where the final list of unconverted files begins; it stays nTasks when no task failed.
    int32_t nFirstNotConverted = nTasks;
    // Copies the job's source and destination at the moment it is called, so the window shows the
    // names as they were then.
    const auto showFiles = [this] {
        CallOnWindow(
            [this, strSource = m_job.m_task.m_strSource, strDest = m_job.m_task.m_strDest] {
                m_pView->SetControlText(IDC_SOURCE, strSource);
                m_pView->SetControlText(IDC_DESTINATION, strDest);
            });
    };

    // Also ends as soon as m_bRunning drops, leaving m_nCurTask at the first task not run.
    while (m_nCurTask < nTasks && m_bRunning) {
        PostBatchLog(strSeparator, LogInfo);
        const QString strCaption =
            QStringLiteral("Converting %1/%2")
                .arg(QString::number(m_nCurTask + 1), QString::number(nTasks));
        CallOnWindow([this, strCaption] { m_pView->SetCaption(strCaption); });
        // The job runs on the context's own copy of the task, with the window's two buffers.
        m_job.UseRings(*g_ringDecoded, *g_ringProcessed);
        m_job.Begin(m_arrTasks[size_t(m_nCurTask.load())]);
        g_pCurrentJob = &m_job.m_task;
        // A destination that cannot be prepared ends the whole batch, not just this task.
        if (!PrepareDestination(m_job)) {
            nFirstNotConverted = m_nCurTask;
            break;
        }
        if (!RunPreparedTask(m_job, m_nStallLimitMs, showFiles))
            nFirstNotConverted = m_nCurTask;
        else
            ++m_nConverted;
        ++m_nCurTask;
    }

    if (m_bRunning) {
        if (nTasks > 1) {
            PostBatchLog(strSeparator, LogInfo);
            const float fTotal = SecondsSince(nBatchStart);
            // Speed is encoded audio seconds over wall seconds: 300 s of audio in 60 s gives
            // 5.00x.
            PostBatchLog(QString::asprintf("Total time elapsed %.2f secs, overall speed %.2fx.",
                                           double(fTotal), double(m_fOverallSeconds / fTotal)),
                         LogInfo);
        }
        PostMessage<ConvDoneEvent>(this);
    } else if (m_bFailed) {
        // An error stopped the batch: the failed file and every file after it stay unconverted.
        for (int32_t i = nFirstNotConverted; i < nTasks; ++i)
            PostBatchLog(
                QStringLiteral("Not converted: %1.").arg(m_arrTasks[size_t(i)].m_strSource),
                LogWarning);
    }
}
