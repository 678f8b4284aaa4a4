#pragma once

#include "filelist/reportlist/ColumnSortInfo.h"
#include "filelist/reportlist/ReportRow.h"

#include <QByteArray>
#include <vector>

// Orders rows by the sort keys. Size(MB), Frequency and Channel compare the rows' records as
// numbers; other columns compare their texts' UTF-8 bytes, unsigned and case-sensitive, a prefix
// first. Rows equal in one key are ordered by the next key, in the primary key's direction.
class CRowComparer
{
public:
    // The keys are walked for each comparison; the texts of the text-keyed columns are encoded
    // once here, for every row.
    CRowComparer(const std::vector<ReportRow> &rows, std::vector<ColumnSortInfo> keys);

    // -1, 0 or 1: row a before, level with or after row b in ascending terms.
    int Compare(size_t a, size_t b) const;
    // Whether row a comes first in the primary key's direction.
    bool operator()(size_t a, size_t b) const;

private:
    int CompareKey(size_t nKey, size_t a, size_t b) const;

    const std::vector<ReportRow> &m_rows;
    std::vector<ColumnSortInfo> m_keys;
    std::vector<std::vector<QByteArray>> m_texts; // per key: each row's text, empty when numeric
};
