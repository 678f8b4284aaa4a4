#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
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
    enum class State { Suspended, Running, Skipped, Ended };
    void Run();

    std::function<void()> m_fnBody;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Atomic as well as guarded: the waits below go through the library's condition variable,
    // whose clock-based wait not every race detector can follow.
    std::atomic<State> m_state{State::Suspended};
    std::once_flag m_joinOnce;
    std::thread m_thread;
};
