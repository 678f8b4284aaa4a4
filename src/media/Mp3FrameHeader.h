#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

enum class MpegVersion { Mpeg1, Mpeg2, Mpeg25 };

// What the four header bytes of an MPEG audio Layer III frame tell, and where its parts lie.
struct Mp3FrameHeader {
    MpegVersion version = MpegVersion::Mpeg1;
    uint32_t nSampleRate = 0;
    uint32_t nBitrate = 0; // kbit/s
    bool bPadding = false;
    uint32_t nChannelMode = 0; // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    bool bCrc = false;         // two bytes of check sum follow the header
    uint32_t nFrameSize = 0;   // bytes, header included
    uint32_t nSamples = 0;     // per channel
    uint32_t nSideInfoSize = 0;
    uint32_t nMainDataAt = 0; // offset in the frame: after header, check sum and side information
};

// The header that the first four of n bytes at p make, or nothing when there are fewer or they are
// not the header of a Layer III frame; free format (no bitrate in the header) is refused, as
// nothing could tell its frame's size.
std::optional<Mp3FrameHeader> ParseMp3FrameHeader(const uint8_t *p, size_t n);
