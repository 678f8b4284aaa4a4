#pragma once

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
    // Some frames could not be decoded and became silence; the warning tells how many and where.
    virtual void DamagedAudio(const QString &strWarning) = 0;
    // Reports an error that ends the file.
    virtual void Fail(const QString &strText) = 0;
};
