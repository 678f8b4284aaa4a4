#pragma once

#include "platform/Colour.h"

#include <QString>
#include <cstdint>

// The hint an empty list shows at a given uptime; it changes every HINT_PERIOD_MS.
QString EmptyListHint(uint32_t nUptimeMs);
inline constexpr uint32_t HINT_PERIOD_MS = 6000;

// How the hint is drawn: centred, word-wrapped, in this font (the desktop's sans-serif family at
// the same size where it is missing) and these colours.
inline constexpr const char *HINT_FONT_FAMILY = "Trebuchet MS";
inline constexpr double HINT_POINT_SIZE = 15.6;
inline constexpr uint32_t HINT_TEXT_COLOUR = RGB(106, 106, 255);
inline constexpr uint32_t HINT_BACK_COLOUR = RGB(255, 255, 255);

// Top of the hint's text rectangle inside the area below the header (nTop..nBottom), for a text
// one line high.
inline int HintTop(int nTop, int nBottom, int nLineHeight)
{
    return nTop + (nBottom - nTop) / 2 - nLineHeight;
}
