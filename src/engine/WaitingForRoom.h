#pragma once

#include "engine/StageActivity.h"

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
