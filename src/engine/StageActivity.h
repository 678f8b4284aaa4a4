#pragma once

#include <atomic>
#include <cstdint>

// What a stage thread shows the runner that waits for it: a count that grows with every block of
// work it does, and whether it is held up by the stage after it (waiting for room to write).
struct StageActivity {
    std::atomic<uint64_t> nSteps{0};
    std::atomic<int32_t> bWaitingForRoom{0};
};
