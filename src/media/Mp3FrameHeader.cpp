/*
 * Decodes the four header bytes of a Layer III frame. The version, bitrate index and rate index
 * bits pick entries from the tables below. From them it derives the sample count, the frame size
 * and the size of the side information, which give where main data starts.
 */
#include "media/Mp3FrameHeader.h"

namespace
{

// Layer III bitrates in kbit/s; index 0 is free format, 15 is forbidden.
constexpr uint32_t kBitratesMpeg1[15] = {0,   32,  40,  48,  56,  64,  80, 96,
                                         112, 128, 160, 192, 224, 256, 320};
constexpr uint32_t kBitratesMpeg2[15] = {0,  8,  16, 24,  32,  40,  48, 56,
                                         64, 80, 96, 112, 128, 144, 160};
constexpr uint32_t kSampleRatesMpeg1[3] = {44100, 48000, 32000};

} // namespace

std::optional<Mp3FrameHeader> ParseMp3FrameHeader(const uint8_t *p, size_t n)
{
    // The 11 sync bits must all be set: all of the first byte and the top three bits of the
    // second.
    if (n < 4 || p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const uint32_t nVersionBits = (p[1] >> 3) & 3;
    const uint32_t nLayerBits = (p[1] >> 1) & 3;
    const uint32_t nBitrateIndex = p[2] >> 4;
    const uint32_t nRateIndex = (p[2] >> 2) & 3;
    // Version bits 01 are reserved, layer bits 01 mean Layer III, and rate index 3 is reserved;
    // refusing bitrate index 0 keeps the size formula from seeing a bitrate of 0.
    if (nVersionBits == 1 || nLayerBits != 1 || nBitrateIndex == 0 || nBitrateIndex == 15 ||
        nRateIndex == 3)
        return std::nullopt;

    Mp3FrameHeader header;
    // Version bits 11 give MPEG-1, 10 MPEG-2 and 00 MPEG-2.5.
    header.version = nVersionBits == 3   ? MpegVersion::Mpeg1
                     : nVersionBits == 2 ? MpegVersion::Mpeg2
                                         : MpegVersion::Mpeg25;
    const bool bMpeg1 = header.version == MpegVersion::Mpeg1;
    // MPEG-2 halves the rates of MPEG-1, MPEG-2.5 halves them again.
    header.nSampleRate =
        kSampleRatesMpeg1[nRateIndex] >> (bMpeg1                                 ? 0
                                          : header.version == MpegVersion::Mpeg2 ? 1
                                                                                 : 2);
    header.nBitrate = (bMpeg1 ? kBitratesMpeg1 : kBitratesMpeg2)[nBitrateIndex];
    header.bPadding = (p[2] >> 1) & 1;
    header.nChannelMode = p[3] >> 6;
    // The protection bit is inverted: 0 means a check sum follows.
    header.bCrc = (p[1] & 1) == 0;
    header.nSamples = bMpeg1 ? 1152 : 576;
    // nSamples must be set before this line. Multiplying before dividing keeps precision: MPEG-1
    // at 128 kbit/s and 44100 Hz gives 144 * 1000 * 128 / 44100 = 417, or 418 with padding.
    header.nFrameSize = header.nSamples / 8 * 1000 * header.nBitrate / header.nSampleRate +
                        (header.bPadding ? 1 : 0);
    const bool bMono = header.nChannelMode == 3;
    header.nSideInfoSize = bMpeg1 ? (bMono ? 17 : 32) : (bMono ? 9 : 17);
    // MPEG-1 stereo with a check sum: 4 + 2 + 32 = 38.
    header.nMainDataAt = 4 + (header.bCrc ? 2 : 0) + header.nSideInfoSize;
    // Every frame holds its side information: the smallest, 8 kbit/s at 24 kHz, has 24 bytes.
    return header;
}
