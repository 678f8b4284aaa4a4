#pragma once

#include "platform/Colour.h"

#include <cstdint>

// Stands for the desktop palette's colour (window text, window background).
inline constexpr uint32_t CLR_DEFAULT = 0xFFFFFFFF;

// Text on the fixed light row backgrounds, which must stay dark under a dark desktop palette.
inline constexpr uint32_t DARK_TEXT = RGB(0, 0, 0);
// The Type cell of a file that cannot be read.
inline constexpr uint32_t UNREADABLE_TEXT = RGB(255, 0, 0);

inline constexpr uint32_t UNREADABLE_BACK = RGB(255, 225, 241);
inline constexpr uint32_t ODD_SORTED_BACK = RGB(227, 230, 242);
inline constexpr uint32_t ODD_BACK = RGB(244, 245, 252);
inline constexpr uint32_t EVEN_SORTED_BACK = RGB(241, 242, 247);
inline constexpr uint32_t EVEN_BACK = RGB(255, 255, 255);

// Rows alternate, the sorted column is tinted when asked for, and an unreadable file's row is
// pink in every column, the sorted one included.
constexpr uint32_t RowBackground(int nRow, bool bUnreadable, bool bSortedColumn)
{
    if (bUnreadable)
        return UNREADABLE_BACK;
    if (nRow % 2)
        return bSortedColumn ? ODD_SORTED_BACK : ODD_BACK;
    return bSortedColumn ? EVEN_SORTED_BACK : EVEN_BACK;
}
