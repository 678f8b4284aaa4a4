#pragma once

#include "tags/ReplayGain.h"

#include <cstdint>
#include <vector>

// Writes a track's ReplayGain into the encoder's Info frame, in the fields its LAME extension has
// for it: the radio (track) gain, set by automatic analysis, in steps of 0.1 dB up to 51.1 dB, and
// the peak, in fixed point with 2^23 for full scale as LAME, ffmpeg and other readers take it; the
// frame's check sum follows. False, with the frame untouched, when it has no LAME extension.
bool SetInfoTagGain(std::vector<uint8_t> &frame, const ReplayGain &gain);
