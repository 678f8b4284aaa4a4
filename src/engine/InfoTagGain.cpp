/*
 * Patches the gain and peak fields of a LAME Info frame in place, then recomputes the tag CRC over
 * all bytes before it.
 */
#include "engine/InfoTagGain.h"

#include "media/InfoTagLayout.h"
#include "media/LameCrc16.h"

#include <algorithm>
#include <cmath>

bool SetInfoTagGain(std::vector<uint8_t> &frame, const ReplayGain &gain)
{
    const std::optional<InfoTagLayout> layout = FindInfoTag(frame);
    if (!layout)
        return false;
    uint8_t *pLame = &frame[layout->nLameAt];
    // Clamped so that the fixed-point value fits 32 bits; a peak of 1.0 stores 8388608.
    const double fPeak = std::clamp(gain.fPeak, 0.0, double(UINT32_MAX) / 8388608.0);
    PutBigEndian(&pLame[kLamePeakAt], uint32_t(std::lround(fPeak * 8388608.0)), 4);
    // Name code 1 (radio), originator 3 (automatic), then the sign and the tenths of a decibel.
    const long nTenths = std::min(std::lround(std::fabs(gain.fGainDb) * 10.0), 511L);
    // A gain of -6.5 dB gives 65 tenths with the sign bit set; a gain that rounds to zero tenths
    // gets no sign bit.
    const uint32_t nRadio =
        (1u << 13) | (3u << 10) | (gain.fGainDb < 0 && nTenths ? 1u << 9 : 0) | uint32_t(nTenths);
    PutBigEndian(&pLame[kLameRadioGainAt], nRadio, 2);
    PutBigEndian(&pLame[kLameTagCrcAt], LameCrc16(frame.data(), layout->nLameAt + kLameTagCrcAt),
                 2);
    return true;
}
