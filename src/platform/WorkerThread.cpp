#include "platform/WorkerThread.h"

#include <chrono>

CWorkerThread::CWorkerThread(std::function<void()> fnBody)
    : m_fnBody(std::move(fnBody)), m_endedFuture(m_ended.get_future().share())
{
    m_thread = std::thread([this, go = m_go.get_future()]() mutable {
        if (go.get()) {
            try {
                m_fnBody();
            } catch (...) {
                // Bodies guard themselves; this only keeps a stray exception from ending the
                // process.
            }
        }
        m_ended.set_value();
    });
}

CWorkerThread::~CWorkerThread()
{
    Release(false);
    std::call_once(m_joinOnce, [this] { m_thread.join(); });
}

void CWorkerThread::Release(bool bRun)
{
    if (!m_bReleased.exchange(true))
        m_go.set_value(bRun);
}

void CWorkerThread::Resume()
{
    Release(true);
}

bool CWorkerThread::Join(uint32_t nMilliseconds)
{
    if (!m_bReleased.load())
        return true;
    if (m_endedFuture.wait_for(std::chrono::milliseconds(nMilliseconds)) !=
        std::future_status::ready)
        return false;
    // Several threads may wait for the same record; only one of them may join it.
    std::call_once(m_joinOnce, [this] { m_thread.join(); });
    return true;
}
