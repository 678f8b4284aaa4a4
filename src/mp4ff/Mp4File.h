#pragma once

#include "mp4ff/Mp4Chapters.h"
#include "mp4ff/Mp4Track.h"
#include "mp4ff/mp4ff.h"

#include <cstdint>
#include <vector>

// What the reader keeps of an open file, behind the opaque handle of its call surface.
struct mp4ff_t {
    mp4ff_callback_t callbacks{};
    uint64_t nFileSize = 0;
    uint32_t nMovieTimeScale = 0;
    std::vector<Mp4Track> tracks;
    uint32_t nMetadataSize = 0;
    // The chapter list of moov/udta/chpl, its starts on the movie's timeline in 100 ns units.
    std::vector<Mp4Chapter> listChapters;
};

// Reads nLength bytes at nPosition of the stream; false when they are not all there.
bool ReadAt(const mp4ff_callback_t &cb, uint64_t nPosition, void *pBuffer, uint32_t nLength);
