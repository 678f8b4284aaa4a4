#pragma once

#include <QString>
#include <Qt>
#include <array>
#include <cstdint>

// The columns of the file list, in index order.
enum FileListColumn : int {
    COL_NAME = 0,
    COL_PATH = 1,
    COL_TYPE = 2,
    COL_SIZE = 3,
    COL_MODIFIED = 4,
    COL_DURATION = 5,
    COL_FREQUENCY = 6,
    COL_CHANNEL = 7,
    FILELIST_COLUMN_COUNT = 8,
};

inline constexpr std::array<const char *, FILELIST_COLUMN_COUNT> g_arrColumnHeadings = {
    "Name", "Path", "Type", "Size(MB)", "Last Modified", "Duration", "Frequency", "Channel"};

inline constexpr std::array<int32_t, FILELIST_COLUMN_COUNT> g_arrDefaultColumnWidths = {
    150, 150, 65, 85, 120, 88, 96, 88};

inline QString ColumnHeading(int nColumn)
{
    return QString::fromLatin1(g_arrColumnHeadings[size_t(nColumn)]);
}

// Name and Path are left-aligned, the other columns right-aligned.
inline Qt::Alignment ColumnAlignment(int nColumn)
{
    return nColumn > COL_PATH ? Qt::AlignRight : Qt::AlignLeft;
}
