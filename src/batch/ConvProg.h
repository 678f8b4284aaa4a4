#pragma once

#include "batch/BatchSignals.h"
#include "batch/ConvProgView.h"
#include "batch/WindowJobHost.h"
#include "engine/ConversionContext.h"
#include "platform/MessageTarget.h"
#include "platform/ThreadSlot.h"

#include <QObject>
#include <atomic>
#include <cstdint>
#include <vector>

// The progress window of a batch, without its widgets: it owns the run and pause flags, the
// progress counters, the thread records and the task list that the runner and the stages share,
// receives their messages (ConvEvents.h), and computes every text, position and colour its view
// shows. Its batch converts one file at a time, in the one conversion context it keeps; the
// stages report to it through that context.
class CConvProg : public CMessageTarget
{
public:
    explicit CConvProg(IConvProgView *pView = nullptr);
    // Waits until no thread of the batch is left, so that no thread outlives the data it uses.
    // Meanwhile it delivers what the threads post, but no user input. The view must outlive it.
    ~CConvProg() override;

    // Opening: resets the counters, shows 0 %, sets the run flag and starts the batch thread.
    void Start();
    void OnPauseOrOpen();
    // Cancel asks first while the batch runs (No leaves the pause state as it was); afterwards
    // it closes at once.
    void OnCancel();
    // Cancel without the question, as for an interrupt from the terminal.
    void CancelNow();
    void OnClear();

    static uint32_t LogTextColour(int nSeverity, uint32_t nDefault);
    static uint32_t RowBackground(int nRow);
    // Number of the newest log row of the process (rows are numbered across batches).
    static int32_t LogLineCount();
    bool IsFinished() const { return m_bFinished; }

    std::atomic<int32_t> m_bRunning{0};
    std::atomic<int32_t> m_bPaused{0};
    // Set together with clearing m_bRunning when an error stops the batch, and never by a cancel.
    std::atomic<int32_t> m_bFailed{0};
    std::atomic<int32_t> m_nConverted{0};
    std::atomic<uint64_t> m_nOverallDone{0};
    std::atomic<uint64_t> m_nOverallTotal{0};
    std::atomic<float> m_fOverallSeconds{0};
    std::atomic<int32_t> m_nCurTask{0};
    CThreadSlot m_pBatchThread;
    std::vector<CConversionTask> m_arrTasks;
    std::atomic<uint32_t> m_dwBatchStart{0};

private:
    CWindowJobHost m_jobHost{*this};

public:
    // The job of the batch, and the names of its state that the window's logic reads.
    CConversionContext m_job{
        m_jobHost, {m_bRunning, m_bPaused, m_nOverallDone, m_nOverallTotal, m_fOverallSeconds}};
    std::atomic<uint64_t> &m_nFileDone = m_job.m_nFileDone;
    std::atomic<float> &m_fTaskSeconds = m_job.m_fTaskSeconds;
    std::atomic<uint32_t> &m_dwTaskStart = m_job.m_dwTaskStart;
    CThreadSlot &m_pEncoderThread = m_job.m_pEncoderThread;
    CThreadSlot &m_pProcessingThread = m_job.m_pProcessingThread;
    // The runner's pause before the first task, which lets a window appear first; a terminal
    // has nothing to wait for.
    uint32_t m_nStartDelayMs = 500;
    // How long a stage may neither move nor be paused before the runner gives it up.
    uint32_t m_nStallLimitMs = 10000;

protected:
    bool event(QEvent *pEvent) override;
    void timerEvent(QTimerEvent *pEvent) override;

private:
    void OnConvProgress(float c, float b);
    void OnConvDone();
    void AppendLogRow(const QString &strText, int nSeverity);
    void Abort();

    // The batch worker thread's body and what it asks of the window.
    void RunBatch();
    void PostBatchLog(const QString &strText, int nSeverity);
    void CallOnWindow(std::function<void()> fn);

    IConvProgView *m_pView;
    CBatchSignals m_desktop;
    int m_nTimerId = 0;
    bool m_bFinished = false;
};

// The progress window of the running batch; set before any producer thread exists.
extern CConvProg *g_pConvProg;
