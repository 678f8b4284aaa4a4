#pragma once

#include "filelist/FileListColumns.h"
#include "filelist/reportlist/ColumnSortInfo.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <vector>

// The file list's stored state: the "FileList" values "Column" (one 8-byte record per column)
// and "SortEx" (one 8-byte ColumnSortInfo per key), little-endian. An empty array stands for a
// missing value. Readers never fail: what they cannot use gives way to the defaults.

struct ColumnRecord {
    int32_t bVisible = 1;
    int32_t nWidth = 0; // the current width of a shown column, the remembered one of a hidden one

    bool operator==(const ColumnRecord &) const = default;
};
using ColumnRecords = std::array<ColumnRecord, FILELIST_COLUMN_COUNT>;

// Stored widths outside this range are brought into it, so that no column comes back too thin
// to grab or wider than any screen.
inline constexpr int32_t MIN_COLUMN_WIDTH = 20;
inline constexpr int32_t MAX_COLUMN_WIDTH = 4096;

// Every column shown at its default width.
ColumnRecords DefaultColumnRecords();

// Anything but exactly one record per column counts as absent and gives the defaults. Name and
// Path always come back shown: their menu entries are disabled, so a hidden one could never be
// shown again.
ColumnRecords DecodeColumnValue(const QByteArray &value,
                                const ColumnRecords &defaults = DefaultColumnRecords());
QByteArray EncodeColumnValue(const ColumnRecords &records);

// A size that is not a positive multiple of 8 counts as absent, which gives the single key
// {Name, ascending}. Keys on columns outside the list and repeated columns are dropped, at most
// six are kept, and when none is left the default applies.
std::vector<ColumnSortInfo> DecodeSortValue(const QByteArray &value);
QByteArray EncodeSortValue(const std::vector<ColumnSortInfo> &keys);
