#pragma once

#include "mp4ff/mp4ff.h"

#include <cstdint>
#include <memory>
#include <span>

// Reader callbacks over an open file, read at a position of their own (pread): other readers of
// the same descriptor neither move it nor are moved by it.
struct DescriptorStream {
    int fd = -1;
    uint64_t nPosition = 0;
};
mp4ff_callback_t DescriptorCallbacks(DescriptorStream *pStream);

// Reader callbacks over bytes in memory.
struct MemoryStream {
    std::span<const uint8_t> data;
    uint64_t nPosition = 0;
};
mp4ff_callback_t MemoryCallbacks(MemoryStream *pStream);

struct Mp4Closer {
    void operator()(mp4ff_t *p) const { mp4ff_close(p); }
};
using Mp4Handle = std::unique_ptr<mp4ff_t, Mp4Closer>;
