#pragma once

#include "batch/BatchReport.h"
#include "batch/BatchSignals.h"
#include "batch/BatchTally.h"
#include "batch/ConvProgView.h"
#include "batch/LogRows.h"
#include "batch/ParallelBatch.h"
#include "engine/ConversionTask.h"
#include "platform/MessageTarget.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

// The progress window of a batch, without its widgets: it runs the batch on CParallelBatch, as
// many files at once as it is set to, presents what the runner reports (IBatchReport), and
// computes every text, position and colour its view shows. With several files in flight, "current"
// is the file in flight that was taken first, and the log still holds each file's lines as one
// block, the blocks in task order.
class CConvProg : public CMessageTarget, public IBatchReport
{
public:
    // What the progress windows of one program run count together (the log's row numbers, and the
    // progress messages of which every tenth shows times and speeds); its start keeps them.
    struct Counters {
        CLogLineCounter logLines;
        std::atomic<uint32_t> nProgressMessages{0};
    };

    // The services and counters must outlive it. Without a view it shows nothing; without
    // desktop signals it tells the desktop nothing.
    CConvProg(const JobServices &services, Counters &counters, IConvProgView *pView = nullptr,
              IDesktopSignals *pDesktop = nullptr);
    // Waits until no thread of the batch is left, so that no thread outlives the data it uses.
    // Meanwhile it delivers what the threads post, but no user input. The view must outlive it.
    ~CConvProg() override;

    // Opening: shows 0 % and starts the batch.
    void Start();
    void OnPauseOrOpen();
    // Cancel asks first while the batch runs (No leaves the pause state as it was); afterwards
    // it closes at once.
    void OnCancel();
    // Cancel without the question, as for an interrupt from the terminal.
    void CancelNow();
    void OnClear();

    bool IsFinished() const { return m_bFinished; }
    // What became of the files, once the batch has ended.
    const BatchTally &Tally() const { return m_tally; }
    // The batch's runner, once started.
    CParallelBatch *Batch() const { return m_pBatch.get(); }

    // Before Start: the tasks, in list order, which also give the samples the batch expects; how
    // many files are converted at once; the runner's pause before the first task, which lets a
    // window appear first (a terminal has nothing to wait for); how long a stage may neither move
    // nor be paused before the runner gives it up; whether the batch goes on with the next file
    // when one fails; and what "Open Dir" opens once the batch has ended.
    void SetTasks(std::vector<CConversionTask> tasks);
    void SetJobs(uint32_t nJobs) { m_settings.nJobs = nJobs; }
    void SetStartDelay(uint32_t nMilliseconds) { m_settings.nStartDelayMs = nMilliseconds; }
    void SetStallLimit(uint32_t nMilliseconds) { m_settings.nStallLimitMs = nMilliseconds; }
    void SetKeepGoing(bool bKeepGoing) { m_settings.bKeepGoing = bKeepGoing; }
    void SetOutputFolder(const QString &strFolder) { m_strOutputFolder = strFolder; }
    // Lines the log opens with, before any file's: the files left out as converted before.
    void SetOpeningLines(QStringList lines) { m_openingLines = std::move(lines); }

    const std::vector<CConversionTask> &Tasks() const { return m_arrTasks; }
    // Samples planned of the whole batch; all channels.
    uint64_t OverallTotal() const { return m_nOverallTotal; }
    // These may be asked from any thread once the batch has started.
    bool IsRunning() const { return m_pBatch && m_pBatch->IsRunning(); }
    bool IsPaused() const { return m_pBatch && m_pBatch->IsPaused(); }
    // The file shown as current: its index, and the samples encoded of it, as last reported.
    size_t CurrentTask() const { return size_t(m_nCurTask.load()); }
    uint64_t FileDone() const { return m_nFileDone.load(); }

protected:
    void timerEvent(QTimerEvent *pEvent) override;

private:
    // What the runner reports, through the interface.
    void BatchStarted(uint32_t dwStart) override;
    void TaskTaken(size_t nTask) override;
    void TaskLog(size_t nTask, const QString &strText, int nSeverity) override;
    void TaskNamed(size_t nTask, const QString &strSource, const QString &strDest) override;
    void TaskProgress(size_t nTask, const TaskFigures &figures) override;
    void TaskEnded(size_t nTask, TaskOutcome outcome) override;
    void BatchLog(const QString &strText, int nSeverity, int nTask) override;
    void BatchEnded(BatchEnd end, const BatchTally &tally) override;

    // Shows the percentages; on every tenth call, the times and speeds too.
    void ShowProgress(float c, float b);
    void OnConvDone(const BatchTally &tally);
    // An error has stopped the batch and no file is in flight any more.
    void OnConvStopped();
    // The times of a batch that has ended: the real elapsed time, and no forecast.
    void ShowEndTimes();
    void AppendLogRow(const QString &strText, int nSeverity);
    void Abort();
    // Shows the blocks of the log that are due: each task's lines once every earlier task has
    // ended, and the oldest unfinished task's lines as they come.
    void FlushBlocks();
    // Shows the oldest file in flight as the current one.
    void FollowOldestInFlight();
    void ShowAsCurrent(const TaskFigures &figures);

    // A task's place in the display.
    struct TaskShown {
        std::vector<std::pair<QString, int>> pending; // lines not yet shown
        bool bEnded = false;
        QString strSource, strDest;
        TaskFigures figures;
    };

    const JobServices &m_services;
    Counters &m_counters;
    uint64_t m_nOverallTotal = 0;
    // The current file: its index, its encoded samples and seconds, and when it started; the
    // seconds of audio encoded of the whole batch.
    std::atomic<int32_t> m_nCurTask{0};
    std::atomic<uint64_t> m_nFileDone{0};
    float m_fTaskSeconds = 0;
    uint32_t m_dwTaskStart = 0;
    float m_fOverallSeconds = 0;
    std::vector<CConversionTask> m_arrTasks;
    uint32_t m_dwBatchStart = 0;
    // A window waits half a second before the first task, so that it shows first.
    CParallelBatch::Settings m_settings{1, 500, 10000, false};
    QString m_strOutputFolder;
    QStringList m_openingLines;
    std::unique_ptr<IConvProgView> m_pNoView;
    IConvProgView *m_pView;
    std::unique_ptr<CParallelBatch> m_pBatch;
    std::vector<TaskShown> m_shown;
    size_t m_nNextBlock = 0;
    std::set<size_t> m_inFlight;
    size_t m_nCurrent = SIZE_MAX; // the task shown as current, none at first
    float m_fCurrentPercent = 0;
    // What the desktop learns of the batch.
    CNoDesktopSignals m_noDesktop;
    CBatchSignals m_desktop;
    BatchTally m_tally;
    int m_nTimerId = 0;
    bool m_bFinished = false;
};
