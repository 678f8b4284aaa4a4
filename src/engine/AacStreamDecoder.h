#pragma once

#include "mp4ff/mp4ff.h"

#include <QString>
#include <cstdint>

// Where the decoding stage puts its samples and what it reports to: the conversion job's ring
// buffer and progress window, or a test's or a fuzzer's own.
class IDecodeSink
{
public:
    virtual ~IDecodeSink() = default;
    // Takes n interleaved samples, waiting for room; false when decoding is to stop.
    virtual bool Put(const int32_t *pSamples, uint32_t n) = 0;
    // Whether decoding is to go on.
    virtual bool Running() = 0;
    virtual void Warn(const QString &strText) = 0;
    // Reports an error that ends the file.
    virtual void Fail(const QString &strText) = 0;
};

// Decodes the first AAC track of an MP4 stream frame by frame, trims the decoder's start-up frames
// by the container's frame durations, and hands every frame's samples to the sink as full-scale
// 32-bit integers with the planned channel count (a mono stream comes from the decoder as two
// identical channels and is folded back). A frame of any other channel count fails the file.
// strSource names the file in the messages. Returns 1, or 0 after a failure reported to the sink.
int32_t DecodeAacStream(mp4ff_callback_t &callbacks, const QString &strSource,
                        uint32_t nPlannedChannels, IDecodeSink &sink);
