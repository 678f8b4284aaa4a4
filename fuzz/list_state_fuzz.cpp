// Feeds arbitrary bytes to the decoders of the file list's stored column and sort state, and
// checks what they promise: usable widths, Name and Path shown, valid distinct keys, and values
// that read back unchanged once written.
#include "filelist/reportlist/ListStateCodec.h"

#include <cstdlib>

namespace
{

void Check(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

void CheckColumns(const QByteArray &value)
{
    const ColumnRecords records = DecodeColumnValue(value);
    Check(records[COL_NAME].bVisible == 1 && records[COL_PATH].bVisible == 1);
    for (const ColumnRecord &record : records) {
        Check(record.bVisible == 0 || record.bVisible == 1);
        Check(record.nWidth >= MIN_COLUMN_WIDTH && record.nWidth <= MAX_COLUMN_WIDTH);
    }
    Check(DecodeColumnValue(EncodeColumnValue(records)) == records);
}

void CheckSortKeys(const QByteArray &value)
{
    const std::vector<ColumnSortInfo> keys = DecodeSortValue(value);
    Check(!keys.empty() && keys.size() <= MAX_SORT_KEYS);
    for (size_t i = 0; i < keys.size(); ++i) {
        Check(keys[i].nColumn >= 0 && keys[i].nColumn < FILELIST_COLUMN_COUNT);
        Check(keys[i].bAscending == 0 || keys[i].bAscending == 1);
        for (size_t j = 0; j < i; ++j)
            Check(keys[j].nColumn != keys[i].nColumn);
    }
    Check(DecodeSortValue(EncodeSortValue(keys)) == keys);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    const QByteArray value(reinterpret_cast<const char *>(pData), qsizetype(nSize));
    CheckColumns(value);
    CheckSortKeys(value);
    // Most inputs have a size the readers refuse; these reach the records themselves.
    CheckColumns(value.leftJustified(FILELIST_COLUMN_COUNT * 8, '\0', true));
    CheckSortKeys(value.left(value.size() / 8 * 8));
    return 0;
}
