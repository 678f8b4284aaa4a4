#pragma once

#include "mp4ff/FragmentTable.h"
#include "mp4ff/SampleTable.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// What the reader keeps of one trak box, and the samples that movie fragments add to it.
struct Mp4Track {
    uint32_t nTrackId = 0; // 0 when the track header is missing: no fragment then names it
    uint32_t nTimeScale = 0;
    uint32_t nEntryType = 0; // four-character code of the first sample entry
    // AudioSpecificConfig of an AAC audio track; empty for any other track.
    std::vector<uint8_t> decoderConfig;
    SampleTable samples;
    bool bSamplesValid = false;
    // Samples of movie fragments, which follow those of the sample table.
    FragmentTable fragments;
    // Where the track's presentation starts, from its edit list: the empty time before it, in the
    // movie's time scale, and the media time it shows first. Without an edit list, 0 and 0.
    uint64_t nEditEmptyTime = 0;
    int64_t nEditMediaTime = 0;
    // The ids of the tracks that its chapter reference (tref/chap) names.
    std::vector<uint32_t> chapterTrackIds;

    uint64_t SampleCount() const { return samples.SampleCount() + fragments.SampleCount(); }
    std::optional<uint32_t> Duration(uint32_t nSample) const;
    std::optional<SampleTable::Location> Locate(uint32_t nSample) const;
};

// Parses the payload of a trak box. A track whose media or tables are malformed is kept with
// what could be read, so that the indexes of the other tracks stay as in the file.
Mp4Track ParseTrack(std::span<const uint8_t> trak, uint64_t nFileSize);

// The AudioSpecificConfig inside an esds payload when its object type is 0x40 (MPEG-4 audio).
bool ParseEsds(std::span<const uint8_t> esds, std::vector<uint8_t> &config);
