/*
 * Stores each run with its first sample number and where its per-sample values start in the shared
 * arrays. Per-sample sizes are turned into file offsets as the run is added. RunOf finds a
 * sample's run by binary search. This works because nFirstSample only grows as runs are appended.
 * Duration and Locate then read either the arrays or the run's shared value.
 */
#include "mp4ff/FragmentTable.h"

#include <algorithm>

void FragmentTable::Append(const Run &run, const std::vector<uint32_t> &sizes,
                           const std::vector<uint32_t> &durations)
{
    // A run without samples adds nothing, so every stored run holds at least one sample.
    if (run.nCount == 0)
        return;
    StoredRun stored{m_nSampleCount,
                     run.nDataOffset,
                     run.nCount,
                     run.nSize.value_or(0),
                     run.nDuration.value_or(0),
                     !run.nSize,
                     !run.nDuration,
                     m_sizes.size(),
                     m_durations.size()};
    if (stored.bSizes) {
        // Offsets are running sums from the run's start: data offset 1000 and sizes 10, 20 give
        // offsets 1000 and 1010. Locate expects sizes and durations to hold run.nCount values
        // each.
        uint64_t nOffset = run.nDataOffset;
        for (uint32_t nSize : sizes) {
            m_offsets.push_back(nOffset);
            m_sizes.push_back(nSize);
            nOffset += nSize;
        }
    }
    if (stored.bDurations)
        m_durations.insert(m_durations.end(), durations.begin(), durations.end());
    m_runs.push_back(stored);
    m_nSampleCount += run.nCount;
}

const FragmentTable::StoredRun *FragmentTable::RunOf(uint64_t nSample) const
{
    // This check also covers an empty table. With at least one sample, the first run starts at 0,
    // so upper_bound never returns begin and std::prev stays in range.
    if (nSample >= m_nSampleCount)
        return nullptr;
    // The last run that starts at or before the sample.
    const auto it =
        std::upper_bound(m_runs.begin(), m_runs.end(), nSample,
                         [](uint64_t n, const StoredRun &run) { return n < run.nFirstSample; });
    return &*std::prev(it);
}

std::optional<uint32_t> FragmentTable::Duration(uint64_t nSample) const
{
    const StoredRun *pRun = RunOf(nSample);
    if (!pRun)
        return std::nullopt;
    const uint64_t nIndex = nSample - pRun->nFirstSample;
    return pRun->bDurations ? m_durations[pRun->nDurationsAt + nIndex] : pRun->nDuration;
}

std::optional<SampleTable::Location> FragmentTable::Locate(uint64_t nSample) const
{
    const StoredRun *pRun = RunOf(nSample);
    if (!pRun)
        return std::nullopt;
    const uint64_t nIndex = nSample - pRun->nFirstSample;
    if (pRun->bSizes)
        return SampleTable::Location{m_offsets[pRun->nSizesAt + nIndex],
                                     m_sizes[pRun->nSizesAt + nIndex]};
    // Shared size: offset 1000, size 400 and sample 3 of the run lie at 2200.
    return SampleTable::Location{pRun->nDataOffset + nIndex * pRun->nSize, pRun->nSize};
}
