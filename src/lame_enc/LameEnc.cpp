// The MP3 encoder module: BladeEnc-style entry points over libmp3lame, for constant-bitrate
// streams with an Info tag.
#include "lame_enc/BladeEnc.h"

#include <atomic>
#include <cstdio>
#include <lame/lame.h>
#include <new>
#include <vector>

namespace
{

// Owns one LAME encoder, and the destructor closes it, so deleting a Stream is the only release.
// bClosed marks a stream that beCloseStream has handed over for tag writing; encoding calls reject
// such a stream.
struct Stream {
    lame_t gfp = nullptr;
    // The byte capacity promised to the caller in beInitStream. It is passed to LAME as the output
    // limit on every encode and flush.
    uint32_t nBufferSize = 0;
    bool bClosed = false;
    ~Stream() { lame_close(gfp); }
};

// beWriteVBRHeader names no stream; it completes the one closed last.
std::atomic<Stream *> g_pLastClosed{nullptr};

// Any mode value other than joint stereo, dual channel or mono maps to plain stereo, including
// BE_MP3_MODE_STEREO and unknown values.
MPEG_mode ModeOf(int32_t nMode)
{
    switch (nMode) {
    case BE_MP3_MODE_JSTEREO:
        return JOINT_STEREO;
    case BE_MP3_MODE_DUALCHANNEL:
        return DUAL_CHANNEL;
    case BE_MP3_MODE_MONO:
        return MONO;
    default:
        return STEREO;
    }
}

// Where the first MP3 frame starts: after an ID3v2 tag at the start of the file (header, size
// in seven-bit bytes, and a footer when flagged), else at 0. -1 when no frame starts there, so
// that nothing but the stream's own first frame is ever overwritten.
long FirstFrameOffset(std::FILE *pFile)
{
    unsigned char header[10];
    long nOffset = 0;
    // The ID3v2 header is accepted only when neither version byte is 0xFF and every size byte has
    // its top bit clear. Otherwise the frame search starts at 0.
    if (std::fread(header, 1, sizeof header, pFile) == sizeof header && header[0] == 'I' &&
        header[1] == 'D' && header[2] == '3' && header[3] != 0xFF && header[4] != 0xFF &&
        ((header[6] | header[7] | header[8] | header[9]) & 0x80) == 0) {
        // The size is four seven-bit groups, high group first, plus the 10-byte header: bytes 00
        // 00 02 01 give (2 << 7 | 1) + 10 = 267.
        nOffset = 10 + (long(header[6]) << 21 | long(header[7]) << 14 | long(header[8]) << 7 |
                        long(header[9]));
        // Flag bit 0x10 announces a 10-byte footer after the tag body.
        if (header[5] & 0x10)
            nOffset += 10;
    }
    unsigned char sync[2];
    // A frame starts with eleven set bits: 0xFF, then the top three bits of the next byte. The
    // final seek puts the file back at the frame so that the caller's write lands on it.
    if (std::fseek(pFile, nOffset, SEEK_SET) != 0 ||
        std::fread(sync, 1, sizeof sync, pFile) != sizeof sync || sync[0] != 0xFF ||
        (sync[1] & 0xE0) != 0xE0 || std::fseek(pFile, nOffset, SEEK_SET) != 0)
        return -1;
    return nOffset;
}

// The Info tag frame takes the place of the stream's first frame, which the encoder left for it.
BE_ERR WriteTag(Stream *pStream, const char *pszFileName)
{
    unsigned char frame[4096];
    // Returns the tag's size. When the Info tag was not requested the size is 0, nothing is
    // written, and the call still succeeds.
    const size_t nFrame = lame_get_lametag_frame(pStream->gfp, frame, sizeof frame);
    BE_ERR nStatus = BE_ERR_SUCCESSFUL;
    if (nFrame > 0 && nFrame <= sizeof frame) {
        // Opened for update so that the file is not truncated; only the tag's bytes are
        // overwritten.
        std::FILE *pFile = pszFileName ? std::fopen(pszFileName, "r+b") : nullptr;
        if (!pFile)
            nStatus = BE_ERR_INVALID_HANDLE;
        else {
            if (FirstFrameOffset(pFile) < 0)
                nStatus = BE_ERR_INVALID_FORMAT;
            else if (std::fwrite(frame, 1, nFrame, pFile) != nFrame)
                nStatus = BE_ERR_BUFFER_TOO_SMALL;
            // A short write and a failed close both report BE_ERR_BUFFER_TOO_SMALL.
            if (std::fclose(pFile) != 0)
                nStatus = BE_ERR_BUFFER_TOO_SMALL;
        }
    }
    // Clears the global only if it still points at this stream, so that a later beWriteVBRHeader
    // cannot reach the stream deleted below.
    Stream *pExpected = pStream;
    g_pLastClosed.compare_exchange_strong(pExpected, nullptr);
    // The stream is deleted whatever the status, so writing the tag always ends the stream's life.
    delete pStream;
    return nStatus;
}

} // namespace

extern "C" {

// The trailing unnamed parameters are accepted to match the interface's shape and are ignored.
__attribute__((visibility("default"))) BE_ERR
beInitStream(BE_CONFIG *pConfig, uint32_t *pdwSamples, uint32_t *pdwBufferSize,
             HBE_STREAM *phStream, uint32_t, uint32_t, const char *, const char *, const char *,
             const char *, const char *, const char *, const char *, uint32_t, uint32_t, uint32_t,
             uint32_t, uint32_t, uint32_t)
{
    if (!pConfig || !pdwSamples || !pdwBufferSize || !phStream)
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    *phStream = nullptr;
    // Only the LAME form of the configuration is accepted, and only with a struct size that
    // matches this build's BE_CONFIG.
    if (pConfig->dwConfig != BE_CONFIG_LAME || pConfig->dwStructSize != sizeof(BE_CONFIG))
        return BE_ERR_INVALID_FORMAT;

    auto *pStream = new (std::nothrow) Stream;
    if (!pStream || !(pStream->gfp = lame_init())) {
        delete pStream;
        return BE_ERR_NO_MORE_HANDLES;
    }
    lame_t gfp = pStream->gfp;
    const bool bMono = pConfig->nMode == BE_MP3_MODE_MONO;
    // A resample rate of zero keeps the input rate.
    const uint32_t nOutRate =
        pConfig->dwReSampleRate ? pConfig->dwReSampleRate : pConfig->dwSampleRate;
    lame_set_in_samplerate(gfp, int(pConfig->dwSampleRate));
    lame_set_out_samplerate(gfp, int(nOutRate));
    lame_set_num_channels(gfp, bMono ? 1 : 2);
    lame_set_mode(gfp, ModeOf(pConfig->nMode));
    lame_set_VBR(gfp, vbr_off);
    lame_set_brate(gfp, int(pConfig->dwBitrate));
    lame_set_copyright(gfp, pConfig->bCopyright);
    lame_set_original(gfp, pConfig->bOriginal);
    lame_set_extension(gfp, pConfig->bPrivate);
    lame_set_error_protection(gfp, pConfig->bCRC);
    lame_set_emphasis(gfp, int(pConfig->dwEmphasis));
    lame_set_bWriteVbrTag(gfp, pConfig->bWriteVBRHeader ? 1 : 0);
    lame_set_disable_reservoir(gfp, pConfig->bNoRes ? 1 : 0);
    lame_set_strict_ISO(gfp, pConfig->bStrictIso ? 1 : 0);
    // The quality word holds a level in its low byte and the level's complement to 255 in its high
    // byte. For example, 0xFA05 splits into 5 and 250, which match, so quality 5 is set. Any other
    // word leaves LAME's default quality.
    const unsigned nLow = pConfig->nQuality & 0xFF, nHigh = pConfig->nQuality >> 8;
    if (nHigh == 255 - nLow && nLow <= 9)
        lame_set_quality(gfp, int(nLow));
    // Parameters are checked only here. A rejected bitrate or rate pair frees the encoder and
    // leaves *phStream null.
    if (lame_init_params(gfp) < 0) {
        delete pStream;
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    }
    // The samples for one call count all channels: a 1152-sample frame in stereo asks for 2304.
    // The buffer then comes to 1152 * 5 / 4 + 7200 = 8640 bytes.
    const uint32_t nFrame = uint32_t(lame_get_framesize(gfp));
    *pdwSamples = nFrame * (bMono ? 1 : 2);
    // What LAME asks for one call: 1.25 times the samples per channel plus 7200 bytes.
    pStream->nBufferSize = nFrame * 5 / 4 + 7200;
    *pdwBufferSize = pStream->nBufferSize;
    *phStream = pStream;
    return BE_ERR_SUCCESSFUL;
}

__attribute__((visibility("default"))) BE_ERR
beEncodeChunkFloatS16NI(HBE_STREAM hStream, uint32_t nSamples, const float *pLeft,
                        const float *pRight, uint8_t *pOutput, uint32_t *pdwOutput)
{
    auto *pStream = static_cast<Stream *>(hStream);
    // A closed stream is refused. A null right channel is allowed, because the left channel is
    // then encoded in both.
    if (!pStream || pStream->bClosed || !pOutput || !pdwOutput || (nSamples && !pLeft))
        return BE_ERR_INVALID_HANDLE;
    // A chunk never holds more than one frame a channel, which the buffer size was made for.
    if (nSamples > uint32_t(lame_get_framesize(pStream->gfp)))
        return BE_ERR_BUFFER_TOO_SMALL;
    // LAME's float input takes samples in the 16-bit range. Output is capped at the promised
    // buffer size, and a negative result reports zero bytes.
    const int nBytes = lame_encode_buffer_float(pStream->gfp, pLeft, pRight ? pRight : pLeft,
                                                int(nSamples), pOutput, int(pStream->nBufferSize));
    if (nBytes < 0) {
        *pdwOutput = 0;
        return BE_ERR_BUFFER_TOO_SMALL;
    }
    *pdwOutput = uint32_t(nBytes);
    return BE_ERR_SUCCESSFUL;
}

__attribute__((visibility("default"))) BE_ERR beDeinitStream(HBE_STREAM hStream, uint8_t *pOutput,
                                                             uint32_t *pdwOutput)
{
    auto *pStream = static_cast<Stream *>(hStream);
    if (!pStream || pStream->bClosed || !pOutput || !pdwOutput)
        return BE_ERR_INVALID_HANDLE;
    // Flushing emits the remaining frames but keeps the stream open. beCloseStream must still be
    // called before any tag is written.
    const int nBytes = lame_encode_flush(pStream->gfp, pOutput, int(pStream->nBufferSize));
    if (nBytes < 0) {
        *pdwOutput = 0;
        return BE_ERR_BUFFER_TOO_SMALL;
    }
    *pdwOutput = uint32_t(nBytes);
    return BE_ERR_SUCCESSFUL;
}

__attribute__((visibility("default"))) BE_ERR beCloseStream(HBE_STREAM hStream)
{
    auto *pStream = static_cast<Stream *>(hStream);
    if (!pStream || pStream->bClosed)
        return BE_ERR_INVALID_HANDLE;
    // The stream stays alive until its tag is written, which needs its frame statistics.
    pStream->bClosed = true;
    // Replaces whatever stream was stored before. Only the stored stream can be reached through
    // beWriteVBRHeader.
    g_pLastClosed.store(pStream);
    return BE_ERR_SUCCESSFUL;
}

__attribute__((visibility("default"))) BE_ERR beGetStreamBitrate(HBE_STREAM hStream,
                                                                 uint32_t *pdwBitrate)
{
    auto *pStream = static_cast<Stream *>(hStream);
    if (!pStream || !pdwBitrate)
        return BE_ERR_INVALID_HANDLE;
    *pdwBitrate = uint32_t(lame_get_brate(pStream->gfp));
    return BE_ERR_SUCCESSFUL;
}

__attribute__((visibility("default"))) BE_ERR beWriteInfoTag(HBE_STREAM hStream,
                                                             const char *pszFileName)
{
    auto *pStream = static_cast<Stream *>(hStream);
    if (!pStream)
        return BE_ERR_INVALID_HANDLE;
    // The stream is deleted afterwards, so the handle must not be used again.
    return WriteTag(pStream, pszFileName);
}

__attribute__((visibility("default"))) BE_ERR beGetInfoTag(HBE_STREAM hStream, uint8_t *pBuffer,
                                                           uint32_t *pdwSize)
{
    auto *pStream = static_cast<Stream *>(hStream);
    // The tag is complete only once the stream is closed. A size of 0 with a null buffer is
    // allowed, as a query.
    if (!pStream || !pStream->bClosed || !pdwSize || (*pdwSize && !pBuffer))
        return BE_ERR_INVALID_HANDLE;
    // LAME tells the size it needs when the buffer is too small, and writes nothing then.
    const size_t nFrame = lame_get_lametag_frame(pStream->gfp, pBuffer, *pdwSize);
    // On success *pdwSize becomes the tag's length, which is 0 when no tag was requested.
    if (nFrame > *pdwSize)
        return BE_ERR_BUFFER_TOO_SMALL;
    *pdwSize = uint32_t(nFrame);
    return BE_ERR_SUCCESSFUL;
}

__attribute__((visibility("default"))) BE_ERR beWriteVBRHeader(const char *pszFileName)
{
    // The exchange takes the stream out atomically, so of two concurrent calls only one gets it to
    // write and delete.
    Stream *pStream = g_pLastClosed.exchange(nullptr);
    if (!pStream)
        return BE_ERR_INVALID_HANDLE;
    return WriteTag(pStream, pszFileName);
}
}
