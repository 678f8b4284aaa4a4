#pragma once

#include <atomic>
#include <cstdint>

// What a stage thread shows the runner that waits for it: a count that grows with every block of
// work it does, and whether it is held up by the stage after it (waiting for room to write).
struct StageActivity {
    std::atomic<uint64_t> nSteps{0};
    std::atomic<int32_t> bWaitingForRoom{0};
};

// Marks a stage as held up by the stage after it for as long as it lives.
class CWaitingForRoom
{
public:
    explicit CWaitingForRoom(StageActivity &activity) : m_activity(activity)
    {
        m_activity.bWaitingForRoom = 1;
    }
    ~CWaitingForRoom() { m_activity.bWaitingForRoom = 0; }
    CWaitingForRoom(const CWaitingForRoom &) = delete;
    CWaitingForRoom &operator=(const CWaitingForRoom &) = delete;

private:
    StageActivity &m_activity;
};
