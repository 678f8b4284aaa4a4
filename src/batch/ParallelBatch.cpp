#include "batch/ParallelBatch.h"

#include "batch/LogRows.h"
#include "batch/TaskRun.h"
#include "platform/ConvEvents.h"
#include "platform/TickCount.h"
#include "platform/TimeText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace
{

// How often the batch thread looks for a context that has come free.
constexpr int kSlotPollMs = 5;
constexpr int kProgressMs = 100;

} // namespace

// A context and the thread that runs its current task.
struct CParallelBatch::Slot {
    Slot(IJobHost &host, const BatchShare &batch) : job(host, batch)
    {
        job.OwnRings(kRingCapacity);
    }
    CConversionContext job;
    CThreadSlot thread;
    size_t nTask = 0;
    // Written by the batch thread before the task's threads start, read by them.
    QString strLabel;
};

CParallelBatch::CParallelBatch(IBatchView &view, std::vector<CConversionTask> tasks, uint32_t nJobs)
    : m_view(view), m_tasks(std::move(tasks)), m_results(m_tasks.size())
{
    for (const CConversionTask &task : m_tasks)
        m_nOverallTotal += task.m_nTotalSamples;
    const size_t nSlots = std::clamp<size_t>(nJobs, 1, std::max<size_t>(m_tasks.size(), 1));
    const BatchShare share{m_bRunning, m_bNeverPaused, m_nOverallDone, m_nOverallTotal,
                           m_fOverallSeconds};
    IJobHost &host = *this;
    for (size_t i = 0; i < nSlots; ++i)
        m_slots.push_back(std::make_unique<Slot>(host, share));
    m_progressTimer.setInterval(kProgressMs);
    QObject::connect(&m_progressTimer, &QTimer::timeout,
                     [this] { m_view.ShowBatchProgress(ProgressText()); });
}

CParallelBatch::~CParallelBatch()
{
    m_bRunning = 0;
    // A stage may wait for this thread (a message box); it is served meanwhile.
    while (!m_batchThread.Join(10))
        QCoreApplication::processEvents();
    for (const auto &pSlot : m_slots)
        while (!pSlot->thread.Join(10))
            QCoreApplication::processEvents();
    QCoreApplication::removePostedEvents(this);
}

void CParallelBatch::Start()
{
    m_dwBatchStart = GetTickCount();
    m_bRunning = 1;
    m_progressTimer.start();
    auto pThread = std::make_shared<CWorkerThread>([this] { Schedule(); });
    m_batchThread.Record(pThread);
    pThread->Resume();
}

void CParallelBatch::Cancel()
{
    m_bRunning = 0;
}

QString CParallelBatch::ProgressText() const
{
    const uint64_t nTotal = m_nOverallTotal.load();
    const float b =
        nTotal ? std::min(100.0f, float(double(m_nOverallDone.load()) * 100.0 / double(nTotal)))
               : 0.0f;
    const float t = SecondsSince(m_dwBatchStart);
    const QString strEta = b > 0 ? FormatHMS(int32_t((100 - b) * t / b)) : FormatHMS(0);
    return QStringLiteral("%1/%2 files  %3  speed %4  elapsed %5  ETA %6")
        .arg(QString::number(m_nConverted.load()), QString::number(m_tasks.size()),
             QString::asprintf("%.2f%%", double(b)),
             QString::asprintf("%.2fx", double(m_fOverallSeconds.load() / t)),
             FormatHMS(int32_t(t)), strEta);
}

void CParallelBatch::Log(const CConversionContext &job, const QString &strText, int nSeverity)
{
    const auto it = std::find_if(m_slots.begin(), m_slots.end(),
                                 [&job](const auto &pSlot) { return &pSlot->job == &job; });
    Post((*it)->strLabel + strText, nSeverity);
}

void CParallelBatch::Failed(const CConversionContext &)
{
    m_bStopTaking = 1;
}

void CParallelBatch::Post(const QString &strText, int nSeverity)
{
    // The jobs' threads post at the same moments. Qt queues under a lock of its own that a race
    // detector cannot see into; taking ours as well lets it see the posts follow one another.
    const std::lock_guard lock(m_postMutex);
    PostMessage<ConvLogEvent>(this, strText, nSeverity);
}

bool CParallelBatch::event(QEvent *pEvent)
{
    // Taken over before anything of it is read, its type included: a job's thread wrote it.
    MarkTakenOver(pEvent);
    if (pEvent->type() != WM_CONV_LOG)
        return CMessageTarget::event(pEvent);
    const auto *p = static_cast<ConvLogEvent *>(pEvent);
    m_view.AppendLogRow(NumberLogRow(p->m_strText, p->m_nSeverity));
    return true;
}

QString CParallelBatch::Label(size_t nTask) const
{
    return QStringLiteral("[%1/%2 %3] ")
        .arg(QString::number(nTask + 1), QString::number(m_tasks.size()),
             QFileInfo(m_tasks[nTask].m_strSource).fileName());
}

void CParallelBatch::Schedule()
{
    for (size_t i = 0; i < m_tasks.size(); ++i) {
        Slot *pFree = WaitForFreeSlot();
        if (!pFree)
            break;
        StartTask(*pFree, i);
    }
    // Each task's own wait gives up on a stage that stalls, so these waits end.
    for (const auto &pSlot : m_slots)
        while (!pSlot->thread.Join(100)) {
        }
    PostCall(this, [this] { End(); });
}

CParallelBatch::Slot *CParallelBatch::WaitForFreeSlot()
{
    for (;;) {
        const auto it = std::find_if(m_slots.begin(), m_slots.end(),
                                     [](const auto &pSlot) { return pSlot->thread.Join(0); });
        // Looked at after the slot came free: an error of its last file stops the taking.
        if (!m_bRunning || m_bStopTaking)
            return nullptr;
        if (it != m_slots.end())
            return it->get();
        std::this_thread::sleep_for(std::chrono::milliseconds(kSlotPollMs));
    }
}

void CParallelBatch::StartTask(Slot &slot, size_t nTask)
{
    slot.nTask = nTask;
    slot.strLabel = Label(nTask);
    slot.job.Begin(m_tasks[nTask]);
    if (!PrepareDestination(slot.job)) {
        m_results[nTask].outcome = Outcome::Failed;
        return;
    }
    m_results[nTask].strDest = slot.job.m_task.m_strDest;
    auto pThread = std::make_shared<CWorkerThread>([this, &slot] { RunSlot(slot); });
    slot.thread.Record(pThread);
    pThread->Resume();
}

void CParallelBatch::RunSlot(Slot &slot)
{
    const bool bConverted = RunPreparedTask(slot.job, m_nStallLimitMs, {});
    TaskResult &result = m_results[slot.nTask];
    result.strDest = slot.job.m_task.m_strDest;
    result.outcome = bConverted                  ? Outcome::Converted
                     : slot.job.m_bFailed.load() ? Outcome::Failed
                                                 : Outcome::Cancelled;
    if (bConverted)
        ++m_nConverted;
}

void CParallelBatch::End()
{
    m_progressTimer.stop();
    m_view.ShowBatchProgress(ProgressText());
    const QString strSeparator(99, QLatin1Char('-'));
    if (m_bRunning && !m_bStopTaking) {
        if (m_tasks.size() > 1) {
            Post(strSeparator, LogInfo);
            const float fTotal = SecondsSince(m_dwBatchStart);
            Post(QString::asprintf("Total time elapsed %.2f secs, overall speed %.2fx.",
                                   double(fTotal), double(m_fOverallSeconds / fTotal)),
                 LogInfo);
        }
        Post(QStringLiteral("Finished converting, all done"), LogInfo);
    } else if (m_bStopTaking) {
        // What the error left unconverted: the failed files and those never started.
        for (size_t i = 0; i < m_tasks.size(); ++i)
            if (m_results[i].outcome == Outcome::Failed ||
                m_results[i].outcome == Outcome::NotStarted)
                Post(Label(i) + QStringLiteral("Not converted: %1.").arg(m_tasks[i].m_strSource),
                     LogWarning);
    }
    m_bRunning = 0;
    // The last lines are posted behind every line of the files; the end comes after them.
    PostCall(this, [this] {
        m_bEnded = true;
        m_view.BatchEnded();
    });
}
