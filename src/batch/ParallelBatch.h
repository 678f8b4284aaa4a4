#pragma once

#include "batch/BatchView.h"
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

// A batch that converts several files at once, each in a conversion context of its own, taking
// the tasks in order as contexts come free. Every log line names the file it belongs to, and the
// lines of one file keep their order. A destination is reserved when its task is taken, in task
// order, so that files of the same name never share one and the earlier file gets the name
// without a number. An error stops the batch from taking further tasks while the files in flight
// are finished; a cancel stops those too, each finished validly as far as it was encoded.
class CParallelBatch : public CMessageTarget, private IJobHost
{
public:
    enum class Outcome { NotStarted, Converted, Failed, Cancelled };
    struct TaskResult {
        Outcome outcome = Outcome::NotStarted;
        QString strDest; // the name the file was written under, once it was reserved
    };

    CParallelBatch(IBatchView &view, std::vector<CConversionTask> tasks, uint32_t nJobs);
    // Stops the batch and waits until no thread of it is left, delivering events meanwhile.
    ~CParallelBatch() override;
    CParallelBatch(const CParallelBatch &) = delete;
    CParallelBatch &operator=(const CParallelBatch &) = delete;

    void Start();
    void Cancel();
    // True from Start until the batch ends or is cancelled.
    bool IsRunning() const { return m_bRunning.load() != 0; }
    bool HasEnded() const { return m_bEnded; }
    // What became of each task, in task order; complete once the batch has ended.
    const std::vector<TaskResult> &Results() const { return m_results; }
    // The progress line: files converted of all, the batch's percentage of all planned samples,
    // its speed, elapsed and remaining time.
    QString ProgressText() const;

    // How long a stage may neither move nor be paused before its file is given up.
    uint32_t m_nStallLimitMs = 10000;

private:
    struct Slot;

    void Log(const CConversionContext &job, const QString &strText, int nSeverity) override;
    void Progress(const CConversionContext &) override {}
    void FinalProgress(const CConversionContext &) override {}
    void Failed(const CConversionContext &job) override;

    bool event(QEvent *pEvent) override;
    void Schedule();
    // A context whose last task is done, or none once no further task is to be taken.
    Slot *WaitForFreeSlot();
    void StartTask(Slot &slot, size_t nTask);
    void RunSlot(Slot &slot);
    void End();
    void Post(const QString &strText, int nSeverity);
    QString Label(size_t nTask) const;

    IBatchView &m_view;
    const std::vector<CConversionTask> m_tasks;
    std::vector<TaskResult> m_results;
    std::atomic<int32_t> m_bRunning{0};
    const std::atomic<int32_t> m_bNeverPaused{0};
    std::atomic<uint64_t> m_nOverallDone{0};
    std::atomic<uint64_t> m_nOverallTotal{0};
    std::atomic<float> m_fOverallSeconds{0};
    // Set by the first error: no further task is taken.
    std::atomic<int32_t> m_bStopTaking{0};
    std::atomic<int32_t> m_nConverted{0};
    uint32_t m_dwBatchStart = 0;
    std::vector<std::unique_ptr<Slot>> m_slots;
    CThreadSlot m_batchThread;
    std::mutex m_postMutex;
    QTimer m_progressTimer;
    bool m_bEnded = false;
};
