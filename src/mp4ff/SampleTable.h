#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The sample tables of one track (stts, stsc, stsz, stco/co64) with lookups that are cheap for
// the sequential access of a decoder and bounded for any other.
class SampleTable
{
public:
    // Parses the children of an stbl box. nFileSize bounds what constant sample sizes may claim.
    bool Parse(std::span<const uint8_t> stbl, uint64_t nFileSize);

    uint32_t SampleCount() const { return m_nSampleCount; }
    std::optional<uint32_t> Duration(uint32_t nSample) const;
    struct Location {
        uint64_t nOffset;
        uint32_t nSize;
    };
    std::optional<Location> Locate(uint32_t nSample) const;

private:
    struct TimeRun {
        uint32_t nCount;
        uint32_t nDelta;
    };
    struct ChunkRun {
        uint32_t nFirstChunk; // 1-based
        uint32_t nSamplesPerChunk;
    };

    bool ParseStts(std::span<const uint8_t> box);
    bool ParseStsc(std::span<const uint8_t> box);
    bool ParseStsz(std::span<const uint8_t> box, uint64_t nFileSize);
    bool ParseChunkOffsets(std::span<const uint8_t> box, bool b64);
    uint32_t SampleSize(uint32_t nSample) const;

    std::vector<TimeRun> m_timeRuns;
    std::vector<ChunkRun> m_chunkRuns;
    std::vector<uint32_t> m_sampleSizes; // empty when every sample has m_nConstantSize
    std::vector<uint64_t> m_chunkOffsets;
    uint32_t m_nConstantSize = 0;
    uint32_t m_nSampleCount = 0;

    // Where the last lookups ended, so that the next sample is found without a new walk.
    mutable struct {
        size_t nRun = 0;
        uint64_t nRunFirstSample = 0;
    } m_timeCache;
    mutable struct {
        bool bValid = false;
        size_t nRun = 0;
        uint64_t nRunFirstSample = 0;
        uint32_t nSample = 0;
        uint64_t nOffset = 0;
        uint64_t nChunkEndSample = 0;
    } m_locCache;
};
