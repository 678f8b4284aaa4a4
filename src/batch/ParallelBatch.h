#pragma once

#include "batch/BatchReport.h"
#include "batch/BatchTally.h"
#include "engine/ConversionContext.h"
#include "platform/MessageTarget.h"
#include "platform/ThreadSlot.h"

#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The batch runner of both front ends: it converts up to a number of files at once, each in a
// conversion context of its own, taking the tasks in order as contexts come free, and reports to
// its IBatchReport. It owns the batch's run and pause flags and counters, which its jobs share. A
// destination is reserved when its task is taken, in task order, so that files of the same name
// never share one and the earlier file gets the name without a number. An error stops the batch
// from taking further tasks (unless it goes on after a failed file, as it may be set to) while the
// files in flight are finished; a cancel (clearing the shared run flag) stops those too, each
// finished validly as far as it was encoded.
class CParallelBatch : public CMessageTarget, private IJobHost
{
public:
    struct Settings {
        uint32_t nJobs = 1;
        // A pause before the first task, which lets a window appear first.
        uint32_t nStartDelayMs = 0;
        // How long a stage may neither move nor be paused before its file is given up.
        uint32_t nStallLimitMs = 10000;
        // A failed file does not stop the batch, unless its error would fail every later file.
        bool bKeepGoing = false;
    };
    struct TaskResult {
        TaskOutcome outcome = TaskOutcome::NotStarted;
        QString strDest; // the name the file was written under, once it was reserved
    };

    CParallelBatch(IBatchReport &report, std::vector<CConversionTask> tasks,
                   const Settings &settings, const JobServices &services);
    // Stops the batch and waits until no thread of it is left, delivering events but no user
    // input meanwhile.
    ~CParallelBatch() override;
    CParallelBatch(const CParallelBatch &) = delete;
    CParallelBatch &operator=(const CParallelBatch &) = delete;

    // Sets the run flag and starts the batch's thread.
    void Start();
    // Clears the run flag: no task is taken any more, and the files in flight are finished
    // validly as far as they were encoded. From any thread.
    void Cancel() { m_state.bRunning = 0; }
    // Holds or lets go the batch's encoders, from any thread.
    void SetPaused(bool bPaused) { m_state.bPaused = bPaused ? 1 : 0; }
    // These may be asked from any thread.
    bool IsRunning() const { return m_state.bRunning.load() != 0; }
    bool IsPaused() const { return m_state.bPaused.load() != 0; }
    // Samples encoded of the whole batch, and planned; all channels.
    uint64_t OverallDone() const { return m_state.nOverallDone.load(); }
    uint64_t OverallTotal() const { return m_state.nOverallTotal.load(); }
    // Whether the batch's thread has ended within nMilliseconds (every task's threads with it).
    bool Join(uint32_t nMilliseconds) const { return m_batchThread.Join(nMilliseconds); }
    bool HasEnded() const { return m_bEnded; }
    // What became of each task, in task order; complete once the batch has ended.
    const std::vector<TaskResult> &Results() const { return m_results; }
    // What became of the tasks, counted; complete once the batch has ended.
    BatchTally Tally() const;
    // The progress line: files converted of all, the batch's percentage of all planned samples,
    // its speed, elapsed and remaining time.
    QString ProgressText() const;

private:
    struct Slot;
    // The flags and counters the jobs of the batch share.
    struct State {
        std::atomic<int32_t> bRunning{0};
        std::atomic<int32_t> bPaused{0};
        std::atomic<uint64_t> nOverallDone{0};
        std::atomic<uint64_t> nOverallTotal{0};
        std::atomic<float> fOverallSeconds{0};
    };

    void Log(const CConversionContext &job, const QString &strText, int nSeverity) override;
    void Progress(const CConversionContext &job) override;
    void FinalProgress(const CConversionContext &job) override;
    void PartStarted(const CConversionContext &job, const QString &strDest) override;
    void Failed(const CConversionContext &job) override;

    const Slot &SlotOf(const CConversionContext &job) const;
    // Runs fn on this object's thread, after everything posted before it.
    void Post(std::function<void()> fn);
    void Schedule();
    // A context whose last task is done, or none once no further task is to be taken.
    Slot *WaitForFreeSlot();
    void StartTask(Slot &slot, size_t nTask);
    void RunSlot(Slot &slot);
    // The job's file has ended, as one of its album's; the album's last names the album's files.
    void LeaveAlbum(CConversionContext &job);
    // Files of an album that were converted but lost when the album named them count as failed.
    void FailLost(const CAlbumGain &album, const QStringList &lost);
    void End();

    IBatchReport &m_report;
    const JobServices &m_services;
    const std::vector<CConversionTask> m_tasks;
    State m_state;
    const BatchShare m_share{m_state.bRunning, m_state.bPaused, m_state.nOverallDone,
                             m_state.nOverallTotal, m_state.fOverallSeconds};
    const Settings m_settings;
    std::vector<TaskResult> m_results;
    // Set by the first error: no further task is taken.
    std::atomic<int32_t> m_bStopTaking{0};
    std::atomic<int32_t> m_nConverted{0};
    std::atomic<uint32_t> m_dwBatchStart{0};
    std::vector<std::unique_ptr<Slot>> m_slots;
    CThreadSlot m_batchThread;
    std::mutex m_postMutex;
    QTimer m_progressTimer;
    bool m_bEnded = false;
};
