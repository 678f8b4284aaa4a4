#pragma once

#include <cstdint>
#include <vector>

class CConversionTask;

// One piece of a file whose encoding is spread over several cores. Each segment runs a decode,
// filter and encoder chain of its own. The chain starts early enough before the segment that the
// decoder's, the filters' and the resampler's states have settled, and its encoder starts some
// MP3 frames early too, so that its psychoacoustic state has settled by the join: from there on,
// its frames are the ones the file keeps. Positions are sample frames at the output rate on the
// timeline of the whole file, unless said otherwise.
struct EncodeSegment {
    // The AAC frame decoding starts at; its own output is the decoder's start-up and is dropped,
    // so the chain's first sample is that of the next frame.
    int32_t nDecodeFrom = 0;
    // The AAC frame decoding stops before.
    int32_t nDecodeTo = INT32_MAX;
    // Where the chain's first output sample lies.
    uint64_t nChainStart = 0;
    // The encoder is fed the samples from nEncodeFrom up to nEncodeTo: its first MP3 frame is the
    // file's frame nEncodeFrom / samples per frame.
    uint64_t nEncodeFrom = 0;
    uint64_t nEncodeTo = UINT64_MAX;
    // The MP3 frames of the segment that the file keeps cover nOwnFrom up to nOwnTo; both lie on
    // frame boundaries.
    uint64_t nOwnFrom = 0;
    uint64_t nOwnTo = UINT64_MAX;

    bool IsWhole() const { return nOwnFrom == 0 && nOwnTo == UINT64_MAX; }
};

// MP3 frames of CBR audio at nRate are 1152 sample frames long (MPEG-1), 576 below 32 kHz.
uint32_t Mp3FrameSamples(uint32_t nRate);

// The segments to encode task's source in, nWanted at most, read from the open source at fd;
// empty where it is better encoded in one piece: shorter than two minutes, or with AAC frames of
// uneven length, whose positions could not be told without decoding them all.
std::vector<EncodeSegment> PlanEncodeSegments(int fd, const CConversionTask &task,
                                              uint32_t nWanted);
