#include "media/InfoTagLayout.h"

#include "media/Mp3FrameHeader.h"

#include <cstring>

std::optional<InfoTagLayout> FindInfoTag(const std::vector<uint8_t> &frame)
{
    const std::optional<Mp3FrameHeader> header = ParseMp3FrameHeader(frame.data(), frame.size());
    if (!header)
        return std::nullopt;
    InfoTagLayout layout;
    // Right after the side information, where readers look for it: lame leaves no room for a
    // check sum here even when the frame's header announces one.
    layout.nInfoAt = 4 + header->nSideInfoSize;
    layout.nSamples = header->nSamples;
    if (frame.size() < layout.nInfoAt + 8 || (std::memcmp(&frame[layout.nInfoAt], "Info", 4) != 0 &&
                                              std::memcmp(&frame[layout.nInfoAt], "Xing", 4) != 0))
        return std::nullopt;
    // Frames, bytes, table of contents and quality, each present only when its flag is set.
    const uint32_t nFlags = ReadBigEndian(&frame[layout.nInfoAt + 4], 4);
    size_t nAt = layout.nInfoAt + 8;
    const auto field = [&](uint32_t nFlag, size_t nSize) {
        if (!(nFlags & nFlag))
            return size_t(0);
        nAt += nSize;
        return nAt - nSize;
    };
    layout.nFramesAt = field(1, 4);
    layout.nBytesAt = field(2, 4);
    layout.nTocAt = field(4, 100);
    field(8, 4);
    layout.nLameAt = nAt;
    if (frame.size() < layout.nLameAt + kLameExtensionSize)
        return std::nullopt;
    return layout;
}

uint32_t ReadBigEndian(const uint8_t *p, int nBytes)
{
    uint32_t nValue = 0;
    for (int i = 0; i < nBytes; ++i)
        nValue = (nValue << 8) | p[i];
    return nValue;
}

void PutBigEndian(uint8_t *p, uint32_t nValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        p[i] = uint8_t(nValue >> (8 * (nBytes - 1 - i)));
}
