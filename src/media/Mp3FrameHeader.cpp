#include "media/Mp3FrameHeader.h"

namespace
{

// kbit/s by index, for MPEG-1 and for MPEG-2 and 2.5.
constexpr uint16_t kBitrates[2][16] = {
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
constexpr uint32_t kRates[3] = {44100, 48000, 32000};

} // namespace

size_t Mp3FrameSize(const uint8_t *p, size_t n)
{
    if (n < 4 || p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return 0;
    const unsigned nVersion = (p[1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const unsigned nLayer = (p[1] >> 1) & 3;   // 1 Layer III
    const unsigned nBitrate = p[2] >> 4;
    const unsigned nRate = (p[2] >> 2) & 3;
    if (nVersion == 1 || nLayer != 1 || nRate == 3 || kBitrates[0][nBitrate] == 0)
        return 0;
    const bool bMpeg1 = nVersion == 3;
    const uint32_t nHz = kRates[nRate] >> (bMpeg1 ? 0 : nVersion == 2 ? 1 : 2);
    const uint32_t nKbps = kBitrates[bMpeg1 ? 0 : 1][nBitrate];
    return (bMpeg1 ? 144000u : 72000u) * nKbps / nHz + ((p[2] >> 1) & 1);
}
