#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One sort key of the report list; also the 8-byte record of the stored "SortEx" value.
struct ColumnSortInfo {
    int32_t nColumn = 0;
    int32_t bAscending = 1; // non-zero: ascending

    bool operator==(const ColumnSortInfo &) const = default;
};

inline constexpr size_t MAX_SORT_KEYS = 6;

// A click on a column's heading: the column becomes the primary key, reversed when it already
// was the primary key, with its old direction when it was a later key, ascending when new. Keys
// beyond the sixth are dropped.
void ClickSortKey(std::vector<ColumnSortInfo> &keys, int32_t nColumn);
