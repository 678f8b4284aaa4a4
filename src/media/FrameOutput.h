#pragma once

#include <cstdint>
#include <neaacdec.h>
#include <vector>

// The largest frame the decoder can return: 64 channels of 2048 values.
inline constexpr uint32_t kMaxFrameValues = 64 * 2048;

// Room for one decoded frame of any shape.
class CFrameOutput
{
public:
    CFrameOutput() : m_values(kMaxFrameValues) {}
    // Decodes one frame into this room; null when the frame yields nothing. The library's own
    // output buffer is never used: FAAD2 2.10 sizes it once and writes past it when a later frame
    // turns on SBR, while a buffer of the caller's is checked against every frame.
    const double *Decode(NeAACDecHandle hDecoder, NeAACDecFrameInfo &info, unsigned char *pFrame,
                         uint32_t nBytes);

private:
    std::vector<double> m_values;
};
