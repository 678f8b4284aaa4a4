#pragma once

#include "mp4ff/SampleTable.h"

#include <cstdint>
#include <optional>
#include <vector>

// The samples of one track that movie fragments carry, run by run in file order. A run whose
// samples share one size and one duration costs one record whatever its length; sizes and
// durations given per sample are kept per sample, so the table never grows faster than the
// fragment boxes it was read from.
class FragmentTable
{
public:
    struct Run {
        uint64_t nDataOffset = 0;
        uint32_t nCount = 0;
        std::optional<uint32_t> nSize;     // shared size; per sample when empty
        std::optional<uint32_t> nDuration; // shared duration; per sample when empty
    };
    // Adds a run; sizes and durations hold one value per sample where the run shares none.
    void Append(const Run &run, const std::vector<uint32_t> &sizes,
                const std::vector<uint32_t> &durations);

    uint64_t SampleCount() const { return m_nSampleCount; }
    std::optional<uint32_t> Duration(uint64_t nSample) const;
    std::optional<SampleTable::Location> Locate(uint64_t nSample) const;

private:
    struct StoredRun {
        uint64_t nFirstSample;
        uint64_t nDataOffset;
        uint32_t nCount;
        uint32_t nSize;     // when bSizes is false
        uint32_t nDuration; // when bDurations is false
        bool bSizes;
        bool bDurations;
        size_t nSizesAt; // first index in m_offsets and m_sizes
        size_t nDurationsAt;
    };
    const StoredRun *RunOf(uint64_t nSample) const;

    std::vector<StoredRun> m_runs;
    std::vector<uint64_t> m_offsets; // file offset of each sample of the runs with own sizes
    std::vector<uint32_t> m_sizes;
    std::vector<uint32_t> m_durations;
    uint64_t m_nSampleCount = 0;
};
