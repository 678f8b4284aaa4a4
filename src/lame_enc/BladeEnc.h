#pragma once

// The interface of the MP3 encoder module: BladeEnc-style entry points and their configuration
// record. The module is loaded at run time; the engine looks the entry points up by these names.

#include <cstdint>

extern "C" {

using BE_ERR = uint32_t;
using HBE_STREAM = void *;

inline constexpr BE_ERR BE_ERR_SUCCESSFUL = 0;
inline constexpr BE_ERR BE_ERR_INVALID_FORMAT = 1;
inline constexpr BE_ERR BE_ERR_INVALID_FORMAT_PARAMETERS = 2;
inline constexpr BE_ERR BE_ERR_NO_MORE_HANDLES = 3;
inline constexpr BE_ERR BE_ERR_INVALID_HANDLE = 4;
inline constexpr BE_ERR BE_ERR_BUFFER_TOO_SMALL = 5;

inline constexpr uint32_t BE_CONFIG_LAME = 256;
inline constexpr int32_t BE_MP3_MODE_STEREO = 0;
inline constexpr int32_t BE_MP3_MODE_JSTEREO = 1;
inline constexpr int32_t BE_MP3_MODE_DUALCHANNEL = 2;
inline constexpr int32_t BE_MP3_MODE_MONO = 3;
inline constexpr int32_t LQP_NOPRESET = -1;
inline constexpr uint32_t MPEG1 = 1;
inline constexpr uint32_t MPEG2 = 0;

#pragma pack(push, 1)
// 331 bytes: the configuration tag, the LAME field set, and reserved bytes up to the full size.
struct BE_CONFIG {
    uint32_t dwConfig;
    uint32_t dwStructVersion;
    uint32_t dwStructSize;
    uint32_t dwSampleRate;
    uint32_t dwReSampleRate;
    int32_t nMode;
    uint32_t dwBitrate;
    uint32_t dwMaxBitrate;
    int32_t nPreset;
    uint32_t dwMpegVersion;
    uint32_t dwPsyModel;
    uint32_t dwEmphasis;
    int32_t bPrivate;
    int32_t bCRC;
    int32_t bCopyright;
    int32_t bOriginal;
    int32_t bWriteVBRHeader;
    int32_t bEnableVBR;
    int32_t nVBRQuality;
    uint32_t dwVbrAbr_bps;
    int32_t nVbrMethod;
    int32_t bNoRes;
    int32_t bStrictIso;
    uint16_t nQuality; // high byte 255 minus the low byte, which is the quality
    uint8_t btReserved[237];
};
#pragma pack(pop)
static_assert(sizeof(BE_CONFIG) == 331);

// beInitStream takes fifteen further 32-bit values after the documented four; this encoder
// ignores them.
using BEINITSTREAM = BE_ERR (*)(BE_CONFIG *pConfig, uint32_t *pdwSamples, uint32_t *pdwBufferSize,
                                HBE_STREAM *phStream, uint32_t, uint32_t, const char *,
                                const char *, const char *, const char *, const char *,
                                const char *, const char *, uint32_t, uint32_t, uint32_t, uint32_t,
                                uint32_t, uint32_t);
// Encodes nSamples per channel of floats in the 16-bit range; pRight is null for mono.
using BEENCODECHUNKFLOATS16NI = BE_ERR (*)(HBE_STREAM hStream, uint32_t nSamples,
                                           const float *pLeft, const float *pRight,
                                           uint8_t *pOutput, uint32_t *pdwOutput);
using BEDEINITSTREAM = BE_ERR (*)(HBE_STREAM hStream, uint8_t *pOutput, uint32_t *pdwOutput);
using BECLOSESTREAM = BE_ERR (*)(HBE_STREAM hStream);
// Completes the tag frame in the first MP3 frame of the closed file, which follows an ID3v2 tag
// when the file starts with one, and releases the stream; a null name releases it without
// writing.
using BEWRITEINFOTAG = BE_ERR (*)(HBE_STREAM hStream, const char *pszFileName);
// The same for the most recently closed stream.
using BEWRITEVBRHEADER = BE_ERR (*)(const char *pszFileName);
// Copies the tag frame of the closed stream, which takes the place of its first MP3 frame, into
// pBuffer of *pdwSize bytes, so that the caller can write it through a file it holds open;
// *pdwSize becomes the frame's size, 0 when the stream has no tag frame. The stream stays until
// beWriteInfoTag releases it. Optional.
using BEGETINFOTAG = BE_ERR (*)(HBE_STREAM hStream, uint8_t *pBuffer, uint32_t *pdwSize);
// The bitrate the stream really uses, in kbit/s: one that the output rate cannot carry is
// changed to the nearest one it can. Optional.
using BEGETSTREAMBITRATE = BE_ERR (*)(HBE_STREAM hStream, uint32_t *pdwBitrate);
}
