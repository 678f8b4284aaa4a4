#pragma once

#include <cstdint>
#include <map>
#include <vector>

// The bytes of a file that the samples of its movie fragments have taken so far. A file written
// honestly never lets two samples share bytes; without this record a small file could name the
// same bytes again and again, as millions of samples that each cost a read and a decode, and
// hours of work would hide in a few kilobytes. With it, the samples read are bounded by the bytes
// the file holds.
class ClaimedBytes
{
public:
    struct Range {
        uint64_t nStart = 0;
        uint64_t nEnd = 0; // one past the last byte
    };
    // Takes every range, or none of them when any overlaps another of them or one taken before.
    bool TakeAll(std::vector<Range> ranges);

private:
    bool Overlaps(const Range &range) const;

    std::map<uint64_t, uint64_t> m_taken; // start -> end; the ranges never overlap
};
