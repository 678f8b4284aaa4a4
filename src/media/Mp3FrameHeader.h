#pragma once

#include <cstddef>
#include <cstdint>

// The length in bytes of the MPEG audio Layer III frame whose header starts at p (n bytes
// readable), or 0 when no valid header starts there.
size_t Mp3FrameSize(const uint8_t *p, size_t n);
