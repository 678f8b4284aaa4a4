#pragma once

#include "support/Mp4Builder.h"

#include <optional>

// Writes fragmented MP4 files for tests that need fragment shapes no encoder here produces: a
// given movie box, then one moof box and one mdat box per fragment.
struct FragmentRun {
    uint32_t nFirst = 0; // frames of the track the run carries
    uint32_t nCount = 0;
    bool bDataOffset = true; // else the data follows that of the run or traf before
    bool bOwnSizes = true;   // else the sizes come from the defaults
    bool bOwnDurations = true;
};

enum class DataBase { Moof, Explicit, Previous };

struct TrackFragment {
    uint32_t nTrackId = 1;
    DataBase base = DataBase::Moof;
    std::optional<uint32_t> nDefaultSize;
    std::optional<uint32_t> nDefaultDuration;
    std::vector<FragmentRun> runs;
};

struct FragmentedTrack {
    Bytes moov;                      // the whole movie box
    std::vector<Bytes> frames;       // what the runs carry
    std::vector<uint32_t> durations; // one per frame
};

Bytes BuildFragmentedMp4(const FragmentedTrack &track,
                         const std::vector<std::vector<TrackFragment>> &fragments);

// A file of one mdat box of one-byte samples followed by nMoofs moof boxes of nTrafs track
// fragments each; every traf is one run of nRunSamples samples that takes its size and duration
// from the movie's trex box (whose size must be 1). With bShared every run names the same first
// bytes of the mdat, else each run has bytes of its own.
Bytes BuildOneByteFragments(const Bytes &moov, uint32_t nMoofs, uint32_t nTrafs,
                            uint32_t nRunSamples, bool bShared);

// The movie box of a file, with the defaults of its first trex box set when given.
Bytes MovieBoxOf(const Bytes &file, std::optional<uint32_t> nTrexDuration = std::nullopt,
                 std::optional<uint32_t> nTrexSize = std::nullopt);
