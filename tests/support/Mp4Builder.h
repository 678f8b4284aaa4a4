#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Writes small MP4 files for tests that need a container shape no encoder here produces.
struct TrackLayout {
    std::vector<Bytes> frames;
    std::vector<uint32_t> durations; // one per frame
    uint32_t nTimeScale = 44100;
    Bytes config; // AudioSpecificConfig; empty gives a track without esds
    uint8_t nObjectType = 0x40;
    bool bLongDescriptorLengths = false; // four-byte descriptor lengths in esds
    std::vector<uint32_t> chunkSizes;    // samples per chunk; empty: one frame per chunk
    bool bCo64 = false;
    bool bConstantSize = false;        // all frames must then have the same size
    uint32_t nSampleCountOverride = 0; // stsz count to claim instead of the real one
    std::string handler = "soun";      // "text" gives a text sample entry
    uint32_t nTrackId = 0;             // nonzero writes a track header with it
    std::vector<uint32_t> chapterRefs; // ids of a tref/chap, written when not empty
    // An edit list: the empty time before the media (movie time scale), then the media time shown
    // first; written when nEditMediaTime is not negative.
    uint32_t nEditEmptyTime = 0;
    int32_t nEditMediaTime = -1;
};

struct Mp4Layout {
    std::vector<TrackLayout> tracks;
    bool bMoovFirst = false;
    bool bLargeSizes = false;      // 64-bit sizes on the top-level boxes
    bool bLastBoxSizeZero = false; // the last top-level box says "to the end of the file"
    uint32_t nMovieTimeScale = 0;  // nonzero writes a movie header with it
    Bytes udta;                    // the payload of a moov/udta box, written when not empty
};

Bytes Box(const char *type, const Bytes &payload);

// A chapter of a chpl box: its start in 100 ns units and its title's bytes.
struct ListedChapter {
    uint64_t nStart;
    std::string strTitle;
};
// A chpl box, for the payload of a udta box. Version 1 has four reserved bytes before its 8-bit
// count; nCount 0 writes the real count.
Bytes ChapterListBox(const std::vector<ListedChapter> &chapters, uint8_t nVersion = 1,
                     uint32_t nCount = 0);
Bytes BuildMp4(const Mp4Layout &layout);

// Frames, durations, time scale and configuration of the AAC track of a real file, read with the
// reader under test; the tests that use this compare against references that are not ours.
TrackLayout TrackFromFile(const std::string &path);
Bytes ReadFileBytes(const std::string &path);
void WriteFileBytes(const std::string &path, const Bytes &bytes);
