#include "mp4ff/ClaimedBytes.h"

#include <algorithm>

bool ClaimedBytes::TakeAll(std::vector<Range> ranges)
{
    std::erase_if(ranges, [](const Range &range) { return range.nStart >= range.nEnd; });
    std::sort(ranges.begin(), ranges.end(),
              [](const Range &a, const Range &b) { return a.nStart < b.nStart; });
    for (size_t i = 0; i < ranges.size(); ++i)
        if ((i > 0 && ranges[i].nStart < ranges[i - 1].nEnd) || Overlaps(ranges[i]))
            return false;
    for (const Range &range : ranges)
        m_taken.emplace(range.nStart, range.nEnd);
    return true;
}

bool ClaimedBytes::Overlaps(const Range &range) const
{
    // Of ranges that do not overlap, only the last one that starts before this one ends can reach
    // into it.
    auto it = m_taken.lower_bound(range.nEnd);
    if (it == m_taken.begin())
        return false;
    --it;
    return it->second > range.nStart;
}
