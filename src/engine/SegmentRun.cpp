/*
 * Runs one later segment of a file as a conversion context of its own on a worker thread, while
 * its log lines and failures go to the file's context. The constructor copies the file's task with
 * this segment in place, begins the context and links it to the file. Start then runs it, and the
 * destructor waits for it.
 */
#include "engine/SegmentRun.h"

#include "platform/WorkerThread.h"

CSegmentRun::CSegmentRun(CConversionContext &file, const EncodeSegment &segment)
    : m_file(file), m_job(*this, file.Batch(), file.Services())
{
    m_job.OwnRings(kRingCapacity);
    CConversionTask task = file.m_task;
    task.m_segment = segment;
    m_job.Begin(task);
    m_job.SetSegmentOf(file);
}

CSegmentRun::~CSegmentRun()
{
    // Blocks in 100 ms polls until the thread has ended, because the thread's lambda uses this
    // object and its m_job.
    while (!m_thread.Join(100)) {
    }
}

void CSegmentRun::Start(uint32_t nStallLimitMs)
{
    auto pThread =
        std::make_shared<CWorkerThread>([this, nStallLimitMs] { m_job.Run(nStallLimitMs); });
    m_thread.Record(pThread);
    pThread->Resume();
}

uint64_t CSegmentRun::Steps() const
{
    return m_job.m_processingActivity.nSteps.load() + m_job.m_encoderActivity.nSteps.load();
}

void CSegmentRun::Log(const CConversionContext &, const QString &strText, int nSeverity)
{
    m_file.Log(strText, nSeverity);
}

void CSegmentRun::Failed(const CConversionContext &job)
{
    m_file.SegmentFailed(job.m_bFailsEveryFile.load() != 0);
}
