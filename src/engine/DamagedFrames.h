#pragma once

#include <QString>
#include <cstdint>

// The frames of a stream that could not be decoded, each replaced by silence of its length so
// that the file keeps its length: how many, how much audio they stood for, and where the first
// lay, for the warning the file ends with.
class CDamagedFrames
{
public:
    // nRate: sample frames a second of the decoded audio.
    explicit CDamagedFrames(uint32_t nRate) : m_nRate(nRate) {}

    // A frame of nLength sample frames, starting nAt sample frames into the decoded audio.
    void Add(uint64_t nAt, uint32_t nLength);
    uint32_t Count() const { return m_nCount; }
    QString Warning() const;

private:
    uint64_t Milliseconds(uint64_t nFrames) const;

    uint32_t m_nRate;
    uint32_t m_nCount = 0;
    uint64_t m_nSilence = 0;
    uint64_t m_nFirstAt = 0;
};
