#pragma once

#include <atomic>
#include <cstdint>

// What the jobs of one batch share, owned by whoever runs the batch: the run flag that a cancel
// clears, the pause flag the encoders honour, and the batch's counters, to which every job's
// encoder adds.
struct BatchShare {
    std::atomic<int32_t> &bRunning;
    const std::atomic<int32_t> &bPaused;
    std::atomic<uint64_t> &nOverallDone;
    const std::atomic<uint64_t> &nOverallTotal;
    std::atomic<float> &fOverallSeconds;
};
