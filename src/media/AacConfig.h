#pragma once

#include "mp4ff/mp4ff.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <neaacdec.h>

// What an AudioSpecificConfig codes in its own bits, before the decoder's interpretation: the
// decoder reports twice the coded rate for streams that may carry SBR, and two channels for a
// mono configuration (its parametric-stereo support).
struct AacCodedLayout {
    uint32_t nRate = 0; // the extension rate when SBR is signalled explicitly
    // The channels of the channel configuration (configuration 7 is 7.1: eight); 0 when a program
    // config element rules or the configuration is reserved.
    uint32_t nChannels = 0;
    bool bExplicitSbr = false;
};
bool ParseAacCodedLayout(const unsigned char *pConfig, uint32_t nSize, AacCodedLayout &layout);

// Index of the first track whose decoder configuration parses as an AudioSpecificConfig, or -1.
int32_t FindAacTrack(mp4ff_t *pMp4);

// Samples per channel that one frame yields at the decoder's reported rate: 1024 (960 for the
// short frame length), doubled when SBR is signalled or the decoder reports twice the coded rate.
uint32_t FrameLength(const mp4AudioSpecificConfig &asc, uint32_t nReportedRate,
                     const AacCodedLayout &layout);

struct AacDecoderCloser {
    void operator()(void *h) const { NeAACDecClose(NeAACDecHandle(h)); }
};
using AacDecoderHandle = std::unique_ptr<void, AacDecoderCloser>;

// A decoder that returns 64-bit float samples and never down-mixes.
AacDecoderHandle OpenAacDecoder();

// The configuration buffer of a track, freed with free().
struct FreeDeleter {
    void operator()(unsigned char *p) const { std::free(p); }
};
using ConfigBuffer = std::unique_ptr<unsigned char, FreeDeleter>;
ConfigBuffer GetDecoderConfig(mp4ff_t *pMp4, int32_t nTrack, uint32_t &nSize);
