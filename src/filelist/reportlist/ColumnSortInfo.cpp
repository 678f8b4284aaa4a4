/*
 * Moves a clicked column to the front of the sort keys, taking its direction from where it stood,
 * and trims the keys to MAX_SORT_KEYS.
 */
#include "filelist/reportlist/ColumnSortInfo.h"

#include <algorithm>

void ClickSortKey(std::vector<ColumnSortInfo> &keys, int32_t nColumn)
{
    int32_t bAscending = 1;
    const auto found = std::find_if(keys.begin(), keys.end(), [nColumn](const ColumnSortInfo &key) {
        return key.nColumn == nColumn;
    });
    if (found != keys.end()) {
        // With keys {3 asc, 1 desc}, a click on 3 gives {3 desc, 1 desc} and a click on 1 gives {1
        // desc, 3 asc}.
        bAscending = found == keys.begin() ? !found->bAscending : found->bAscending;
        keys.erase(found);
    }
    keys.insert(keys.begin(), {nColumn, bAscending});
    if (keys.size() > MAX_SORT_KEYS)
        keys.resize(MAX_SORT_KEYS);
}
