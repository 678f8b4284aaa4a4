#pragma once

#include "mp4ff/mp4ff.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

// Reader callbacks over an open C stream (the stream is the user data) or over bytes in memory.
mp4ff_callback_t FileCallbacks(std::FILE *pFile);

struct MemoryStream {
    std::span<const uint8_t> data;
    uint64_t nPosition = 0;
};
mp4ff_callback_t MemoryCallbacks(MemoryStream *pStream);

struct Mp4Closer {
    void operator()(mp4ff_t *p) const { mp4ff_close(p); }
};
using Mp4Handle = std::unique_ptr<mp4ff_t, Mp4Closer>;
