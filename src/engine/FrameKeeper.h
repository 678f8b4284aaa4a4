#pragma once

#include "media/InfoTagStream.h"
#include "media/Mp3FrameSplitter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Cuts an encoder's output, which comes in chunks of any length, into its MP3 frames and keeps
// those of a span of frame numbers: a segment of a file encoded on several cores keeps the frames
// of its own part of the file and drops the ones its encoder made to settle or to finish. Frames
// are numbered on the whole file's count. The room the encoder leaves for its Info frame at the
// start of its stream is kept and not counted.
class CFrameKeeper
{
public:
    // The encoder's first audio frame is the file's frame nFirst.
    CFrameKeeper(int64_t nFirst, int64_t nKeepFrom, int64_t nKeepTo);

    // Appends the kept frames among the next n bytes to kept, and each kept audio frame to the
    // count of the file's frames; false when the bytes are no MP3 frames.
    bool Take(const uint8_t *p, size_t n, std::vector<uint8_t> &kept, CInfoTagStream &frames);

private:
    CMp3FrameSplitter m_splitter;
    int64_t m_nNext;
    int64_t m_nKeepFrom;
    int64_t m_nKeepTo;
    bool m_bFirst = true;
};
