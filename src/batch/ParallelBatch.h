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

// The flags and counters the jobs of a batch share, for an owner that keeps none of its own.
struct BatchState {
    std::atomic<int32_t> bRunning{0};
    std::atomic<int32_t> bPaused{0};
    std::atomic<uint64_t> nOverallDone{0};
    std::atomic<uint64_t> nOverallTotal{0};
    std::atomic<float> fOverallSeconds{0};
    BatchShare Share() { return {bRunning, bPaused, nOverallDone, nOverallTotal, fOverallSeconds}; }
};

// The batch runner of both front ends: it converts up to a number of files at once, each in a
// conversion context of its own, taking the tasks in order as contexts come free, and reports to
// its IBatchReport. A destination is reserved when its task is taken, in task order, so that files
// of the same name never share one and the earlier file gets the name without a number. An error
// stops the batch from taking further tasks (unless it goes on after a failed file, as it may be
// set to) while the files in flight are finished; a cancel
// (clearing the shared run flag) stops those too, each finished validly as far as it was encoded.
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

    // share.nOverallTotal holds the planned samples of all tasks already.
    CParallelBatch(IBatchReport &report, std::vector<CConversionTask> tasks,
                   const BatchShare &share, const Settings &settings);
    // Stops the batch and waits until no thread of it is left, delivering events but no user
    // input meanwhile.
    ~CParallelBatch() override;
    CParallelBatch(const CParallelBatch &) = delete;
    CParallelBatch &operator=(const CParallelBatch &) = delete;

    // Sets the run flag and starts the batch's thread.
    void Start();
    // Whether the batch's thread has ended within nMilliseconds (every task's threads with it).
    bool Join(uint32_t nMilliseconds) const { return m_batchThread.Join(nMilliseconds); }
    bool HasEnded() const { return m_bEnded; }
    // What became of each task, in task order; complete once the batch has ended.
    const std::vector<TaskResult> &Results() const { return m_results; }
    // What became of the tasks, counted; complete once the batch has ended.
    BatchTally Tally() const;
    // The context of job slot n, for a look at its stage threads.
    const CConversionContext &Job(size_t nSlot) const;
    // The progress line: files converted of all, the batch's percentage of all planned samples,
    // its speed, elapsed and remaining time.
    QString ProgressText() const;

private:
    struct Slot;

    void Log(const CConversionContext &job, const QString &strText, int nSeverity) override;
    void Progress(const CConversionContext &job) override;
    void FinalProgress(const CConversionContext &job) override;
    void Failed(const CConversionContext &job) override;

    const Slot &SlotOf(const CConversionContext &job) const;
    // Runs fn on this object's thread, after everything posted before it.
    void Post(std::function<void()> fn);
    void Schedule();
    // A context whose last task is done, or none once no further task is to be taken.
    Slot *WaitForFreeSlot();
    void StartTask(Slot &slot, size_t nTask);
    void RunSlot(Slot &slot);
    void End();

    IBatchReport &m_report;
    const std::vector<CConversionTask> m_tasks;
    const BatchShare m_share;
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
