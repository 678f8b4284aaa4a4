#pragma once

#include "mp4ff/SampleTable.h"

#include <cstdint>
#include <span>
#include <vector>

// What the reader keeps of one trak box.
struct Mp4Track {
    uint32_t nTimeScale = 0;
    // AudioSpecificConfig of an AAC audio track; empty for any other track.
    std::vector<uint8_t> decoderConfig;
    SampleTable samples;
    bool bSamplesValid = false;
};

// Parses the payload of a trak box. A track whose media or tables are malformed is kept with
// what could be read, so that the indexes of the other tracks stay as in the file.
Mp4Track ParseTrack(std::span<const uint8_t> trak, uint64_t nFileSize);

// The AudioSpecificConfig inside an esds payload when its object type is 0x40 (MPEG-4 audio).
bool ParseEsds(std::span<const uint8_t> esds, std::vector<uint8_t> &config);
