/*
 * Builds a track's sample index from the children of its stbl box and answers, for each sample,
 * its duration and where its bytes lie. Parse hands each child to its parser, which replaces the
 * table it fills. Durations come from the stts runs; locations come from the stsc chunk runs, the
 * chunk offsets and the stsz sizes. The sample count comes from stsz alone and bounds both
 * lookups. Each lookup keeps a mutable cache of where the previous one ended, so ascending
 * requests cost little, and a request before the cached point restarts from the first run.
 */
#include "mp4ff/SampleTable.h"

#include "mp4ff/BoxWalker.h"

#include <limits>

namespace
{

// Version and flags of a full box; only version 0 is defined for the sample tables.
bool SkipFullBoxHeader(ByteCursor &cursor)
{
    return cursor.Skip(4);
}

} // namespace

bool SampleTable::Parse(std::span<const uint8_t> stbl, uint64_t nFileSize)
{
    bool bStsz = false, bOffsets = false;
    const bool bWalked = ForEachChildBox(stbl, [&](uint32_t nType, std::span<const uint8_t> box) {
        switch (nType) {
        case FourCC("stts"):
            return ParseStts(box);
        case FourCC("stsc"):
            return ParseStsc(box);
        case FourCC("stsz"):
            bStsz = true;
            return ParseStsz(box, nFileSize);
        case FourCC("stco"):
        case FourCC("co64"):
            bOffsets = true;
            return ParseChunkOffsets(box, nType == FourCC("co64"));
        default:
            return true;
        }
    });
    // stsz and an offsets box are required; without stts or stsc, Duration and Locate simply find
    // nothing.
    return bWalked && bStsz && bOffsets;
}

bool SampleTable::ParseStts(std::span<const uint8_t> box)
{
    ByteCursor cursor(box);
    SkipFullBoxHeader(cursor);
    const uint32_t nEntries = cursor.U32();
    // Each entry takes 8 bytes, so a count larger than the bytes left is refused before reserving;
    // dividing instead of multiplying cannot overflow.
    if (!cursor.Ok() || nEntries > cursor.Remaining() / 8)
        return false;
    m_timeRuns.clear();
    m_timeRuns.reserve(nEntries);
    for (uint32_t i = 0; i < nEntries; ++i) {
        const uint32_t nCount = cursor.U32();
        const uint32_t nDelta = cursor.U32();
        m_timeRuns.push_back({nCount, nDelta});
    }
    return cursor.Ok();
}

bool SampleTable::ParseStsc(std::span<const uint8_t> box)
{
    ByteCursor cursor(box);
    SkipFullBoxHeader(cursor);
    const uint32_t nEntries = cursor.U32();
    // Entries take 12 bytes each; the same bound as in ParseStts applies.
    if (!cursor.Ok() || nEntries > cursor.Remaining() / 12)
        return false;
    m_chunkRuns.clear();
    m_chunkRuns.reserve(nEntries);
    for (uint32_t i = 0; i < nEntries; ++i) {
        const uint32_t nFirst = cursor.U32();
        const uint32_t nPerChunk = cursor.U32();
        cursor.Skip(4); // sample description index
        // Runs must start at chunk 1 and ascend; anything else has no consistent reading.
        if (nFirst == 0 || (!m_chunkRuns.empty() && nFirst <= m_chunkRuns.back().nFirstChunk))
            return false;
        m_chunkRuns.push_back({nFirst, nPerChunk});
    }
    return cursor.Ok();
}

bool SampleTable::ParseStsz(std::span<const uint8_t> box, uint64_t nFileSize)
{
    ByteCursor cursor(box);
    SkipFullBoxHeader(cursor);
    m_nConstantSize = cursor.U32();
    const uint32_t nCount = cursor.U32();
    // The cap keeps every sample number within the signed 32-bit range of the call surface.
    if (!cursor.Ok() || nCount > uint32_t(std::numeric_limits<int32_t>::max()))
        return false;
    m_sampleSizes.clear();
    // With a constant size no per-sample table is stored. Example: 1000 samples of 4096 bytes need
    // a file of at least 4,096,000 bytes; the product of two 32-bit values fits in 64 bits.
    if (m_nConstantSize != 0) {
        // Samples of one constant size must all fit in the file.
        if (uint64_t(nCount) * m_nConstantSize > nFileSize)
            return false;
    } else {
        if (nCount > cursor.Remaining() / 4)
            return false;
        m_sampleSizes.reserve(nCount);
        for (uint32_t i = 0; i < nCount; ++i)
            m_sampleSizes.push_back(cursor.U32());
    }
    // Set only after every check has passed, so a refused stsz leaves the previous count.
    m_nSampleCount = nCount;
    return cursor.Ok();
}

bool SampleTable::ParseChunkOffsets(std::span<const uint8_t> box, bool b64)
{
    ByteCursor cursor(box);
    SkipFullBoxHeader(cursor);
    const uint32_t nEntries = cursor.U32();
    // co64 entries are 64-bit and stco entries are 32-bit; both are stored as 64-bit offsets.
    const size_t nWidth = b64 ? 8 : 4;
    if (!cursor.Ok() || nEntries > cursor.Remaining() / nWidth)
        return false;
    m_chunkOffsets.clear();
    m_chunkOffsets.reserve(nEntries);
    for (uint32_t i = 0; i < nEntries; ++i)
        m_chunkOffsets.push_back(b64 ? cursor.U64() : cursor.U32());
    return cursor.Ok();
}

uint32_t SampleTable::SampleSize(uint32_t nSample) const
{
    // The caller must keep nSample below m_nSampleCount; a per-sample table then holds exactly
    // that many entries.
    return m_sampleSizes.empty() ? m_nConstantSize : m_sampleSizes[nSample];
}

std::optional<uint32_t> SampleTable::Duration(uint32_t nSample) const
{
    if (nSample >= m_nSampleCount)
        return std::nullopt;
    auto &cache = m_timeCache;
    // Restart from the first run when the sample lies before the cached run or the cache has run
    // past the last run.
    if (cache.nRun >= m_timeRuns.size() || nSample < cache.nRunFirstSample)
        cache = {};
    while (cache.nRun < m_timeRuns.size()) {
        // Example: runs {3 samples, 1024} and {2 samples, 512}. Sample 4 is past run 0, which ends
        // at 3, and inside run 1, which ends at 5, so the result is 512.
        const uint64_t nEnd = cache.nRunFirstSample + m_timeRuns[cache.nRun].nCount;
        if (nSample < nEnd)
            return m_timeRuns[cache.nRun].nDelta;
        cache.nRunFirstSample = nEnd;
        ++cache.nRun;
    }
    // stts covers fewer samples than stsz; the cache is cleared for the next call.
    cache = {};
    return std::nullopt;
}

std::optional<SampleTable::Location> SampleTable::Locate(uint32_t nSample) const
{
    if (nSample >= m_nSampleCount)
        return std::nullopt;
    const uint32_t nSize = SampleSize(nSample);
    auto &cache = m_locCache;

    // The next sample of the same chunk follows the previous one directly.
    if (cache.bValid && cache.nSample + 1 == nSample && nSample < cache.nChunkEndSample) {
        // Valid only inside the cached chunk: nChunkEndSample stops the fast path at a chunk
        // boundary, where a new chunk offset applies.
        cache.nOffset += SampleSize(cache.nSample);
        cache.nSample = nSample;
        return Location{cache.nOffset, nSize};
    }

    // Walk the chunk runs to the one that holds the sample, from the cached run when the sample
    // lies at or after it, so that a sequential reader never walks a run twice.
    if (!cache.bValid || nSample < cache.nRunFirstSample) {
        cache.nRun = 0;
        cache.nRunFirstSample = 0;
    }
    // Stays invalid unless a location is found, so a failed lookup leaves no fast path behind.
    cache.bValid = false;
    for (; cache.nRun < m_chunkRuns.size(); ++cache.nRun) {
        const size_t k = cache.nRun;
        const uint64_t nFirstChunk = m_chunkRuns[k].nFirstChunk;
        const uint64_t nEndChunk =
            k + 1 < m_chunkRuns.size() ? m_chunkRuns[k + 1].nFirstChunk : m_chunkOffsets.size() + 1;
        const uint64_t nPer = m_chunkRuns[k].nSamplesPerChunk;
        // Runs covering no chunks or holding no samples per chunk add no samples and are skipped.
        if (nEndChunk <= nFirstChunk || nPer == 0)
            continue;
        const uint64_t nChunks = nEndChunk - nFirstChunk;
        const uint64_t nIndex = nSample - cache.nRunFirstSample;
        // Example: a run from chunk 1 with the next at chunk 3 and 4 samples per chunk covers
        // samples 0 to 7. Sample 10 gives 10 / 4 = 2 ≥ 2, so the search moves on with the next run
        // starting at sample 8.
        if (nIndex / nPer >= nChunks) {
            cache.nRunFirstSample += nChunks * nPer;
            // Once the runs account for more samples than stsz holds, no later run can contain the
            // sample.
            if (cache.nRunFirstSample > m_nSampleCount)
                break;
            continue;
        }
        // Continuing the example, with the next run at chunk 3 and 2 per chunk: index 2 gives
        // 0-based chunk 3 and position 0 within it.
        const uint64_t nChunk = nFirstChunk - 1 + nIndex / nPer; // 0-based
        if (nChunk >= m_chunkOffsets.size())
            break;
        const uint64_t nInChunk = nIndex % nPer;
        uint64_t nOffset = m_chunkOffsets[nChunk];
        if (m_sampleSizes.empty()) {
            nOffset += nInChunk * m_nConstantSize;
        } else {
            // The sample's offset is its chunk's offset plus the sizes of the samples before it in
            // that chunk.
            for (uint64_t s = nSample - nInChunk; s < nSample; ++s)
                nOffset += m_sampleSizes[s];
        }
        cache.bValid = true;
        cache.nSample = nSample;
        cache.nOffset = nOffset;
        cache.nChunkEndSample = nSample - nInChunk + nPer;
        return Location{nOffset, nSize};
    }
    // Nothing was found; the next lookup starts from the first run.
    cache.nRun = 0;
    cache.nRunFirstSample = 0;
    return std::nullopt;
}
