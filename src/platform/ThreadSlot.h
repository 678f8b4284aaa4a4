#pragma once

#include "platform/WorkerThread.h"

#include <memory>
#include <mutex>

// Where a thread record is kept: written by the thread that starts a stage, read by the threads
// that wait for it. A record stays alive for as long as anyone holds it, so a reader can never
// be left with a freed record. A plain mutex rather than std::atomic<std::shared_ptr>, whose
// lock the standard library of this platform hides inside the pointer, out of ThreadSanitizer's
// sight.
class CThreadSlot
{
public:
    void Record(std::shared_ptr<CWorkerThread> pThread)
    {
        const std::lock_guard lock(m_mutex);
        m_pThread = std::move(pThread);
    }
    std::shared_ptr<CWorkerThread> Get() const
    {
        const std::lock_guard lock(m_mutex);
        return m_pThread;
    }
    void Clear() { Record(nullptr); }
    // True when the slot is empty or its thread ended within nMilliseconds.
    bool Join(uint32_t nMilliseconds) const
    {
        const auto pThread = Get();
        return !pThread || pThread->Join(nMilliseconds);
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<CWorkerThread> m_pThread;
};
