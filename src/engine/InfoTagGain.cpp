#include "engine/InfoTagGain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// The Info header follows the frame header and the side information, whose size depends on the
// MPEG version and on mono or not.
size_t InfoHeaderAt(const std::vector<uint8_t> &frame)
{
    const bool bMpeg1 = ((frame[1] >> 3) & 3) == 3;
    const bool bMono = (frame[3] >> 6) == 3;
    return 4 + (bMpeg1 ? (bMono ? 17 : 32) : (bMono ? 9 : 17));
}

uint32_t BigEndian32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void PutBigEndian(uint8_t *p, uint32_t nValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        p[i] = uint8_t(nValue >> (8 * (nBytes - 1 - i)));
}

// CRC-16 with the polynomial 0x8005, bits reflected, starting at 0: the LAME extension's own.
uint16_t Crc16(const uint8_t *p, size_t n)
{
    uint16_t nCrc = 0;
    for (size_t i = 0; i < n; ++i) {
        nCrc ^= p[i];
        for (int nBit = 0; nBit < 8; ++nBit)
            nCrc = (nCrc & 1) ? uint16_t((nCrc >> 1) ^ 0xA001) : uint16_t(nCrc >> 1);
    }
    return nCrc;
}

// Offsets in the LAME extension: the encoder's name and version, revision and method, low-pass,
// then the fields below; its check sum over everything before it closes the 36 bytes.
constexpr size_t kPeakAt = 11;
constexpr size_t kRadioGainAt = 15;
constexpr size_t kTagCrcAt = 34;
constexpr size_t kExtensionSize = 36;

} // namespace

bool SetInfoTagGain(std::vector<uint8_t> &frame, const ReplayGain &gain)
{
    if (frame.size() < 4 || frame[0] != 0xFF || (frame[1] & 0xE0) != 0xE0)
        return false;
    const size_t nInfo = InfoHeaderAt(frame);
    if (frame.size() < nInfo + 8 ||
        (std::memcmp(&frame[nInfo], "Info", 4) != 0 && std::memcmp(&frame[nInfo], "Xing", 4) != 0))
        return false;
    // Frames, bytes, table of contents and quality, each present only when its flag is set.
    const uint32_t nFlags = BigEndian32(&frame[nInfo + 4]);
    const size_t nLame = nInfo + 8 + ((nFlags & 1) ? 4 : 0) + ((nFlags & 2) ? 4 : 0) +
                         ((nFlags & 4) ? 100 : 0) + ((nFlags & 8) ? 4 : 0);
    if (frame.size() < nLame + kExtensionSize)
        return false;

    const double fPeak = std::clamp(gain.fPeak, 0.0, double(UINT32_MAX) / 8388608.0);
    PutBigEndian(&frame[nLame + kPeakAt], uint32_t(std::lround(fPeak * 8388608.0)), 4);
    // Name code 1 (radio), originator 3 (automatic), then the sign and the tenths of a decibel.
    const long nTenths = std::min(std::lround(std::fabs(gain.fGainDb) * 10.0), 511L);
    const uint32_t nRadio =
        (1u << 13) | (3u << 10) | (gain.fGainDb < 0 && nTenths ? 1u << 9 : 0) | uint32_t(nTenths);
    PutBigEndian(&frame[nLame + kRadioGainAt], nRadio, 2);
    PutBigEndian(&frame[nLame + kTagCrcAt], Crc16(frame.data(), nLame + kTagCrcAt), 2);
    return true;
}
