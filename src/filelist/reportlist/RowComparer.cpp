/*
 * Orders rows by cached per-key data. The constructor encodes each text-keyed column of every row
 * to UTF-8 once. Compare then walks the keys and returns the first key that is not level.
 * operator() turns that result into a less-than predicate over row indexes, with every key
 * following the primary key's direction. The comparer keeps a reference to the rows, and its text
 * cache is indexed by row, so the rows must outlive it and keep their count while it is used.
 */
#include "filelist/reportlist/RowComparer.h"

#include "filelist/FileListColumns.h"

namespace
{

bool IsNumericColumn(int32_t nColumn)
{
    // Any other column number, known or not, takes the text path.
    return nColumn == COL_SIZE || nColumn == COL_FREQUENCY || nColumn == COL_CHANNEL;
}

template <typename T> int Order(T a, T b)
{
    // Needs only operator<: Order(3, 5) is -1, Order(5, 3) is 1 and Order(4, 4) is 0.
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

CRowComparer::CRowComparer(const std::vector<ReportRow> &rows, std::vector<ColumnSortInfo> keys)
    : m_rows(rows), m_keys(std::move(keys)), m_texts(m_keys.size())
{
    // m_texts has one slot per key, so its index matches m_keys; a numeric key leaves its slot
    // empty and is never read there.
    for (size_t nKey = 0; nKey < m_keys.size(); ++nKey) {
        const int32_t nColumn = m_keys[nKey].nColumn;
        if (IsNumericColumn(nColumn))
            continue;
        m_texts[nKey].reserve(rows.size());
        for (const ReportRow &row : rows)
            m_texts[nKey].push_back(row.cells.value(nColumn).toUtf8());
    }
}

int CRowComparer::CompareKey(size_t nKey, size_t a, size_t b) const
{
    const FileListEntry &ea = m_rows[a].entry;
    const FileListEntry &eb = m_rows[b].entry;
    switch (m_keys[nKey].nColumn) {
    case COL_SIZE:
        return Order(ea.dSizeMB, eb.dSizeMB);
    case COL_FREQUENCY:
        return Order(ea.nSampleRate, eb.nSampleRate);
    case COL_CHANNEL:
        return Order(ea.nChannels, eb.nChannels);
    default:
        // QByteArray orders as unsigned bytes, a prefix first.
        return Order(m_texts[nKey][a], m_texts[nKey][b]);
    }
}

int CRowComparer::Compare(size_t a, size_t b) const
{
    for (size_t nKey = 0; nKey < m_keys.size(); ++nKey) {
        if (const int nOrder = CompareKey(nKey, a, b))
            return nOrder;
    }
    return 0;
}

bool CRowComparer::operator()(size_t a, size_t b) const
{
    const int nOrder = Compare(a, b);
    // With no keys, every pair is level and no row goes before another. For a descending primary
    // key, sizes 2 and 5 compare -1, so 5 comes first.
    return m_keys.empty() || m_keys.front().bAscending ? nOrder < 0 : nOrder > 0;
}
