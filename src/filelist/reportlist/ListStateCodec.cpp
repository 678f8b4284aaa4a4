/*
 * Converts the stored column and sort values to and from arrays of 8-byte records, each holding
 * two little-endian int32 values. The decoders check the byte size first and fall back to the
 * defaults. They then normalise each record: flags become 0 or 1, widths are clamped, and sort
 * keys are range-checked and have repeats removed. The encoders write the fields as they stand,
 * with no checks.
 */
#include "filelist/reportlist/ListStateCodec.h"

#include <QtEndian>
#include <algorithm>

namespace
{

constexpr qsizetype kRecordSize = 8;

int32_t ReadInt32(const QByteArray &value, qsizetype nOffset)
{
    uint32_t n = 0;
    // Builds the value from the highest byte down, so the byte at the offset ends up lowest: the
    // bytes 01 02 00 00 give 0x0201, which is 513. The caller keeps offset+4 within the array.
    for (qsizetype i = 3; i >= 0; --i)
        n = (n << 8) | uint8_t(value[nOffset + i]);
    return int32_t(n);
}

void AppendInt32(QByteArray &value, int32_t n)
{
    char bytes[4];
    qToLittleEndian(n, bytes);
    value.append(bytes, sizeof bytes);
}

} // namespace

ColumnRecords DefaultColumnRecords()
{
    ColumnRecords records;
    for (size_t i = 0; i < records.size(); ++i)
        records[i] = {1, g_arrDefaultColumnWidths[i]};
    return records;
}

ColumnRecords DecodeColumnValue(const QByteArray &value, const ColumnRecords &defaults)
{
    if (value.size() != qsizetype(defaults.size()) * kRecordSize)
        return defaults;
    ColumnRecords records;
    for (size_t i = 0; i < records.size(); ++i) {
        const qsizetype nOffset = qsizetype(i) * kRecordSize;
        const bool bKeptShown = i == COL_NAME || i == COL_PATH;
        // Any non-zero flag reads as 1, and Name and Path are shown whatever was stored.
        records[i].bVisible = bKeptShown || ReadInt32(value, nOffset) != 0 ? 1 : 0;
        records[i].nWidth =
            std::clamp(ReadInt32(value, nOffset + 4), MIN_COLUMN_WIDTH, MAX_COLUMN_WIDTH);
    }
    return records;
}

QByteArray EncodeColumnValue(const ColumnRecords &records)
{
    QByteArray value;
    for (const ColumnRecord &record : records) {
        AppendInt32(value, record.bVisible);
        AppendInt32(value, record.nWidth);
    }
    return value;
}

std::vector<ColumnSortInfo> DecodeSortValue(const QByteArray &value)
{
    std::vector<ColumnSortInfo> keys;
    // An empty array passes this test and adds no key, so it ends in the default below.
    if (value.size() % kRecordSize == 0) {
        for (qsizetype nOffset = 0; nOffset < value.size() && keys.size() < MAX_SORT_KEYS;
             nOffset += kRecordSize) {
            const ColumnSortInfo key{ReadInt32(value, nOffset),
                                     ReadInt32(value, nOffset + 4) != 0 ? 1 : 0};
            // The first record for a column wins. A later record for the same column is read but
            // dropped, and the loop stops once six keys are kept.
            const bool bRepeated =
                std::any_of(keys.begin(), keys.end(),
                            [&key](const ColumnSortInfo &k) { return k.nColumn == key.nColumn; });
            if (key.nColumn >= 0 && key.nColumn < FILELIST_COLUMN_COUNT && !bRepeated)
                keys.push_back(key);
        }
    }
    if (keys.empty())
        keys.push_back({COL_NAME, 1});
    return keys;
}

QByteArray EncodeSortValue(const std::vector<ColumnSortInfo> &keys)
{
    QByteArray value;
    for (const ColumnSortInfo &key : keys) {
        AppendInt32(value, key.nColumn);
        AppendInt32(value, key.bAscending);
    }
    return value;
}
