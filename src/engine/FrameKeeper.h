#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Cuts an encoder's output, which comes in chunks of any length, into its MP3 frames and keeps
// those of a span of frame numbers: a segment of a file encoded on several cores keeps the frames
// of its own part of the file and drops the ones its encoder made to settle or to finish. Frames
// are numbered on the whole file's count; an Info tag frame at the start is kept and not counted.
class CFrameKeeper
{
public:
    // The encoder's first audio frame is the file's frame nFirst.
    CFrameKeeper(uint64_t nFirst, uint64_t nKeepFrom, uint64_t nKeepTo, bool bTagFrame);

    // Appends the kept frames among the next n bytes to kept; false when the bytes are no MP3
    // frames.
    bool Take(const uint8_t *p, size_t n, std::vector<uint8_t> &kept);
    uint64_t KeptFrames() const { return m_nKept; }

private:
    std::vector<uint8_t> m_pending;
    uint64_t m_nNext;
    uint64_t m_nKeepFrom;
    uint64_t m_nKeepTo;
    uint64_t m_nKept = 0;
    bool m_bTagFrame;
};
