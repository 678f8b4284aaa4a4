#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

// A worker thread that is created suspended and started by Resume, so that whoever keeps its
// record has stored it before the body can run. It can be waited for with a time limit and is
// never killed: destroying the record waits for the body to end (a body that was never resumed
// does not run at all).
class CWorkerThread
{
public:
    explicit CWorkerThread(std::function<void()> fnBody);
    ~CWorkerThread();
    CWorkerThread(const CWorkerThread &) = delete;
    CWorkerThread &operator=(const CWorkerThread &) = delete;

    void Resume();
    // True when the body has ended within nMilliseconds; a thread never resumed counts as ended.
    bool Join(uint32_t nMilliseconds);

private:
    void Release(bool bRun);

    std::function<void()> m_fnBody;
    std::promise<bool> m_go;
    std::atomic<bool> m_bReleased{false};
    std::promise<void> m_ended;
    std::shared_future<void> m_endedFuture;
    std::once_flag m_joinOnce;
    std::thread m_thread;
};
