/*
 * Runs a body on a std::thread that first blocks on a condition variable until Resume or the
 * destructor moves its state out of Suspended. The state goes Suspended, Running, Ended, or
 * Suspended, Skipped when the record is destroyed without being resumed. m_joinOnce lets Join and
 * the destructor share a single join.
 */
#include "platform/WorkerThread.h"

#include <chrono>

CWorkerThread::CWorkerThread(std::function<void()> fnBody) : m_fnBody(std::move(fnBody))
{
    // The thread starts at once, but Run blocks until the state leaves Suspended.
    m_thread = std::thread([this] { Run(); });
}

CWorkerThread::~CWorkerThread()
{
    {
        std::lock_guard lock(m_mutex);
        // A record destroyed before Resume marks its body Skipped, so the waiting thread returns
        // without running it.
        if (m_state == State::Suspended)
            m_state = State::Skipped;
    }
    m_changed.notify_all();
    // For a body that is running, this waits until the body ends.
    std::call_once(m_joinOnce, [this] { m_thread.join(); });
}

void CWorkerThread::Run()
{
    {
        std::unique_lock lock(m_mutex);
        // Only Resume, which sets Running, or the destructor, which sets Skipped, releases this
        // wait.
        m_changed.wait(lock, [this] { return m_state != State::Suspended; });
        if (m_state == State::Skipped)
            return;
    }
    try {
        m_fnBody();
    } catch (...) {
        // Bodies guard themselves; this only keeps a stray exception from ending the process.
    }
    {
        std::lock_guard lock(m_mutex);
        m_state = State::Ended;
    }
    m_changed.notify_all();
}

void CWorkerThread::Resume()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_state != State::Suspended)
            return;
        m_state = State::Running;
    }
    m_changed.notify_all();
}

bool CWorkerThread::Join(uint32_t nMilliseconds)
{
    {
        std::unique_lock lock(m_mutex);
        // A thread that was never resumed counts as ended at once, with no wait.
        if (m_state == State::Suspended)
            return true;
        // A timeout while the state is still Running gives false; either Ended or Skipped ends the
        // wait early.
        if (!m_changed.wait_for(lock, std::chrono::milliseconds(nMilliseconds),
                                [this] { return m_state != State::Running; }))
            return false;
    }
    // Several threads may wait for the same record; only one of them may join it.
    std::call_once(m_joinOnce, [this] { m_thread.join(); });
    return true;
}
