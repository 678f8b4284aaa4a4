#pragma once

#include "platform/WorkerThread.h"

#include <atomic>
#include <memory>

// Where a thread record is kept: written by the thread that starts a stage, read by the threads
// that wait for it. A record stays alive for as long as anyone holds it, so a reader can never
// be left with a freed record.
class CThreadSlot
{
public:
    void Record(std::shared_ptr<CWorkerThread> pThread) { m_pThread.store(std::move(pThread)); }
    std::shared_ptr<CWorkerThread> Get() const { return m_pThread.load(); }
    void Clear() { m_pThread.store(nullptr); }
    // True when the slot is empty or its thread ended within nMilliseconds.
    bool Join(uint32_t nMilliseconds) const
    {
        const auto pThread = Get();
        return !pThread || pThread->Join(nMilliseconds);
    }

private:
    std::atomic<std::shared_ptr<CWorkerThread>> m_pThread;
};
