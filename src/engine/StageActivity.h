#pragma once

#include <atomic>
#include <cstdint>

// What a stage thread shows the runner that waits for it: a count that grows with every block of
// work it does, whether it is held up by the stage after it (waiting for room to write), and
// whether it is copying the source's tags, one long step with a large picture.
struct StageActivity {
    std::atomic<uint64_t> nSteps{0};
    std::atomic<int32_t> bWaitingForRoom{0};
    std::atomic<int32_t> bWritingTags{0};
};
