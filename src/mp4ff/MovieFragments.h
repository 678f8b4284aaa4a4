#pragma once

#include "mp4ff/ClaimedBytes.h"
#include "mp4ff/Mp4Track.h"

#include <cstdint>
#include <span>
#include <vector>

// What a trex box gives the samples of one track in fragments when the fragments name nothing.
struct TrackExtends {
    uint32_t nTrackId = 0;
    uint32_t nDuration = 0;
    uint32_t nSize = 0;
};

// The trex boxes of an mvex payload; a malformed one ends the list.
std::vector<TrackExtends> ParseMvex(std::span<const uint8_t> mvex);

// Adds the sample runs of one moof box, whose payload is given and whose first byte lies at
// nMoofStart, to the tracks they belong to, and takes their bytes in claimed. Either the whole
// fragment is added or, when any part of it is malformed, names data outside the file or data
// that other samples have taken, or would take a track past 2^31 - 1 samples, nothing is and the
// result is false.
bool ReadMovieFragment(std::span<const uint8_t> moof, uint64_t nMoofStart, uint64_t nFileSize,
                       const std::vector<TrackExtends> &extends, std::vector<Mp4Track> &tracks,
                       ClaimedBytes &claimed);
