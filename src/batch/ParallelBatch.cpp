#include "batch/ParallelBatch.h"

#include "batch/BatchTally.h"
#include "batch/TaskRun.h"
#include "engine/LogSeverity.h"
#include "platform/TimeText.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <thread>

namespace
{

// How often the batch thread looks for a context that has come free.
constexpr int kSlotPollMs = 5;
constexpr int kProgressMs = 100;

TaskFigures FiguresOf(const CConversionContext &job, const std::atomic<float> &fOverallSeconds)
{
    return {job.FilePercent(),      job.BatchPercent(),       job.m_fTaskSeconds.load(),
            job.m_nFileDone.load(), job.m_dwTaskStart.load(), fOverallSeconds.load()};
}

} // namespace

// A context and the thread that runs its current task.
struct CParallelBatch::Slot {
    Slot(IJobHost &host, const BatchShare &batch, const JobServices &services)
        : job(host, batch, services)
    {
        job.OwnRings(kRingCapacity);
    }
    CConversionContext job;
    CThreadSlot thread;
    // Written by the batch thread before the task's threads start, read by them.
    size_t nTask = 0;
};

CParallelBatch::CParallelBatch(IBatchReport &report, std::vector<CConversionTask> tasks,
                               const Settings &settings, const JobServices &services)
    : m_report(report), m_services(services), m_tasks(std::move(tasks)), m_settings(settings),
      m_results(m_tasks.size())
{
    for (const CConversionTask &task : m_tasks)
        m_state.nOverallTotal += task.PlannedWork();
    const size_t nSlots =
        std::clamp<size_t>(settings.nJobs, 1, std::max<size_t>(m_tasks.size(), 1));
    IJobHost &host = *this;
    for (size_t i = 0; i < nSlots; ++i)
        m_slots.push_back(std::make_unique<Slot>(host, m_share, services));
    m_progressTimer.setInterval(kProgressMs);
    QObject::connect(&m_progressTimer, &QTimer::timeout,
                     [this] { m_report.ShowBatchProgress(ProgressText()); });
}

CParallelBatch::~CParallelBatch()
{
    m_state.bRunning = 0;
    // The threads need what they post to this thread: calls to the window and the message boxes
    // they raise. User input waits until they are gone, so that nothing can start another batch
    // or close the view while this batch's threads still run.
    const auto await = [](const CThreadSlot &slot) {
        while (!slot.Join(10))
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    await(m_batchThread);
    for (const auto &pSlot : m_slots)
        await(pSlot->thread);
    // The input held back is due now; an event loop that saw it excluded may not look again
    // until something wakes it.
    if (QAbstractEventDispatcher *pDispatcher = QAbstractEventDispatcher::instance())
        pDispatcher->wakeUp();
    QCoreApplication::removePostedEvents(this);
}

void CParallelBatch::Start()
{
    m_dwBatchStart = m_services.clock.GetTickCount();
    m_state.bRunning = 1;
    m_progressTimer.start();
    auto pThread = std::make_shared<CWorkerThread>([this] { Schedule(); });
    m_batchThread.Record(pThread);
    pThread->Resume();
}

BatchTally CParallelBatch::Tally() const
{
    BatchTally tally;
    for (const TaskResult &result : m_results)
        tally.Add(result.outcome);
    return tally;
}

QString CParallelBatch::ProgressText() const
{
    const uint64_t nTotal = m_state.nOverallTotal.load();
    const float b =
        nTotal
            ? std::min(100.0f, float(double(m_state.nOverallDone.load()) * 100.0 / double(nTotal)))
            : 0.0f;
    const float t = m_services.clock.SecondsSince(m_dwBatchStart);
    const QString strEta = b > 0 ? FormatHMS(int32_t((100 - b) * t / b)) : FormatHMS(0);
    return QStringLiteral("%1/%2 files  %3  speed %4  elapsed %5  ETA %6")
        .arg(QString::number(m_nConverted.load()), QString::number(m_tasks.size()),
             QString::asprintf("%.2f%%", double(b)),
             QString::asprintf("%.2fx", double(m_state.fOverallSeconds.load() / t)),
             FormatHMS(int32_t(t)), strEta);
}

const CParallelBatch::Slot &CParallelBatch::SlotOf(const CConversionContext &job) const
{
    return **std::find_if(m_slots.begin(), m_slots.end(),
                          [&job](const auto &pSlot) { return &pSlot->job == &job; });
}

void CParallelBatch::Post(std::function<void()> fn)
{
    // The jobs' threads post at the same moments. Qt queues under a lock of its own that a race
    // detector cannot see into; taking ours as well lets it see the posts follow one another.
    const std::lock_guard lock(m_postMutex);
    PostCall(this, std::move(fn));
}

void CParallelBatch::Log(const CConversionContext &job, const QString &strText, int nSeverity)
{
    Post([this, nTask = SlotOf(job).nTask, strText, nSeverity] {
        m_report.TaskLog(nTask, strText, nSeverity);
    });
}

void CParallelBatch::Progress(const CConversionContext &job)
{
    Post([this, nTask = SlotOf(job).nTask, figures = FiguresOf(job, m_state.fOverallSeconds)] {
        m_report.TaskProgress(nTask, figures);
    });
}

void CParallelBatch::FinalProgress(const CConversionContext &job)
{
    // Waited for, so that the file's last figures are shown before its task goes on.
    CallAndWait(
        this,
        [this, nTask = SlotOf(job).nTask, figures = FiguresOf(job, m_state.fOverallSeconds)] {
            m_report.TaskProgress(nTask, figures);
        },
        [&job] { return job.IsRunning(); });
}

void CParallelBatch::PartStarted(const CConversionContext &job, const QString &strDest)
{
    Post([this, nTask = SlotOf(job).nTask, strSource = job.m_task.m_strSource, strDest] {
        m_report.TaskNamed(nTask, strSource, strDest);
    });
}

void CParallelBatch::Failed(const CConversionContext &job)
{
    if (!m_settings.bKeepGoing || job.m_bFailsEveryFile.load())
        m_bStopTaking = 1;
}

void CParallelBatch::Schedule()
{
    m_services.AtTestPoint(TestPoint::BatchStarting);
    std::this_thread::sleep_for(std::chrono::milliseconds(m_settings.nStartDelayMs));
    const uint32_t dwStart = m_services.clock.GetTickCount();
    m_dwBatchStart = dwStart;
    Post([this, dwStart] { m_report.BatchStarted(dwStart); });
    size_t nTaken = 0;
    for (; nTaken < m_tasks.size(); ++nTaken) {
        Slot *pFree = WaitForFreeSlot();
        if (!pFree)
            break;
        StartTask(*pFree, nTaken);
    }
    // Each task's own wait gives up on a stage that stalls, so these waits end.
    for (const auto &pSlot : m_slots)
        while (!pSlot->thread.Join(100)) {
        }
    // The finished files of an album cut short by a stop or a cancel get their names now.
    for (size_t i = nTaken; i < m_tasks.size(); ++i)
        if (m_tasks[i].m_pAlbum)
            FailLost(*m_tasks[i].m_pAlbum, m_tasks[i].m_pAlbum->Leave([this](const QString &strText,
                                                                             int nSeverity) {
                Post([this, strText, nSeverity] { m_report.BatchLog(strText, nSeverity, -1); });
            }));
    Post([this] { End(); });
}

CParallelBatch::Slot *CParallelBatch::WaitForFreeSlot()
{
    for (;;) {
        const auto it = std::find_if(m_slots.begin(), m_slots.end(),
                                     [](const auto &pSlot) { return pSlot->thread.Join(0); });
        // Looked at after the slot came free: an error of its last file stops the taking.
        if (!m_state.bRunning || m_bStopTaking)
            return nullptr;
        if (it != m_slots.end())
            return it->get();
        std::this_thread::sleep_for(std::chrono::milliseconds(kSlotPollMs));
    }
}

void CParallelBatch::StartTask(Slot &slot, size_t nTask)
{
    slot.nTask = nTask;
    Post([this, nTask] { m_report.TaskTaken(nTask); });
    slot.job.Begin(m_tasks[nTask]);
    // The last file may spread its encoding over the cores no other file keeps busy.
    if (nTask + 1 == m_tasks.size()) {
        const auto nBusy = std::count_if(m_slots.begin(), m_slots.end(), [&slot](const auto &p) {
            return p.get() != &slot && !p->thread.Join(0);
        });
        slot.job.m_task.m_nEncodeCores = uint32_t(std::max<int64_t>(1, m_settings.nJobs - nBusy));
    }
    if (!PrepareDestination(slot.job)) {
        m_results[nTask].outcome = TaskOutcome::Failed;
        LeaveAlbum(slot.job);
        Post([this, nTask] { m_report.TaskEnded(nTask, TaskOutcome::Failed); });
        return;
    }
    m_results[nTask].strDest = slot.job.m_task.m_strDest;
    auto pThread = std::make_shared<CWorkerThread>([this, &slot] { RunSlot(slot); });
    slot.thread.Record(pThread);
    pThread->Resume();
}

void CParallelBatch::RunSlot(Slot &slot)
{
    const size_t nTask = slot.nTask;
    const CConversionTask &task = slot.job.m_task;
    const TaskOutcome outcome = RunPreparedTask(slot.job, m_settings.nStallLimitMs, [&] {
        Post([this, nTask, strSource = task.m_strSource, strDest = task.m_strDest] {
            m_report.TaskNamed(nTask, strSource, strDest);
        });
    });
    TaskResult &result = m_results[nTask];
    result.strDest = task.m_strDest;
    result.outcome = outcome;
    if (outcome == TaskOutcome::Converted || outcome == TaskOutcome::ConvertedDamaged)
        ++m_nConverted;
    LeaveAlbum(slot.job);
    Post([this, nTask, outcome = result.outcome] { m_report.TaskEnded(nTask, outcome); });
}

void CParallelBatch::LeaveAlbum(CConversionContext &job)
{
    if (job.m_task.m_pAlbum)
        FailLost(*job.m_task.m_pAlbum,
                 job.m_task.m_pAlbum->Leave([&job](const QString &strText, int nSeverity) {
                     job.Log(strText, nSeverity);
                 }));
}

void CParallelBatch::FailLost(const CAlbumGain &album, const QStringList &lost)
{
    // Only the album's own results are read: its tasks have all ended, each before the last one
    // took the album's lock, while other tasks may still be writing theirs.
    for (size_t i = 0; i < m_tasks.size() && !lost.isEmpty(); ++i)
        if (m_tasks[i].m_pAlbum.get() == &album && lost.contains(m_results[i].strDest)) {
            m_results[i].outcome = TaskOutcome::Failed;
            --m_nConverted;
        }
}

void CParallelBatch::End()
{
    m_progressTimer.stop();
    m_report.ShowBatchProgress(ProgressText());
    const BatchEnd end = m_bStopTaking      ? BatchEnd::Stopped
                         : m_state.bRunning ? BatchEnd::Finished
                                            : BatchEnd::Cancelled;
    const BatchTally tally = Tally();
    if (end == BatchEnd::Finished) {
        if (m_tasks.size() > 1) {
            m_report.BatchLog(QString(99, QLatin1Char('-')), LogInfo, -1);
            const float fTotal = m_services.clock.SecondsSince(m_dwBatchStart);
            m_report.BatchLog(
                QString::asprintf("Total time elapsed %.2f secs, overall speed %.2fx.",
                                  double(fTotal), double(m_state.fOverallSeconds / fTotal)),
                LogInfo, -1);
        }
        if (m_settings.bKeepGoing) {
            QString strConverted = QStringLiteral("Converted %1 of %2 file(s)")
                                       .arg(QString::number(tally.nConverted + tally.nDamaged),
                                            QString::number(m_tasks.size()));
            if (tally.nDamaged > 0)
                strConverted += QStringLiteral(", %1 with damaged audio").arg(tally.nDamaged);
            m_report.BatchLog(strConverted + QStringLiteral("; %1 failed.").arg(tally.nFailed),
                              tally.nFailed ? LogWarning : LogInfo, -1);
        }
    } else if (end == BatchEnd::Stopped) {
        // What the error left unconverted; the failed files have said so in their own blocks.
        for (size_t i = 0; i < m_tasks.size(); ++i) {
            const TaskOutcome outcome = m_results[i].outcome;
            if (outcome == TaskOutcome::NotStarted || outcome == TaskOutcome::Cancelled)
                m_report.BatchLog(QStringLiteral("Not converted: %1.").arg(m_tasks[i].m_strSource),
                                  LogWarning, int(i));
        }
        m_report.BatchLog(
            QStringLiteral("Stopped: %1.").arg(tally.Text(QStringLiteral("file(s) converted"))),
            LogError, -1);
    }
    m_state.bRunning = 0;
    m_bEnded = true;
    m_report.BatchEnded(end, tally);
}
