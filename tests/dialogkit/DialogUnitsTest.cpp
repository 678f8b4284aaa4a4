#include "dialogkit/DialogUnits.h"

#include <gtest/gtest.h>

namespace
{

// Each edge is converted on its own and rounded to the nearest pixel, halves away from zero.
TEST(DialogUnits, MapDialogRect)
{
    struct Case {
        QRect rcUnits;
        DialogBaseUnits units;
        QRect rcPixels;
    };
    const Case cases[] = {
        // 601 * 6 / 4 = 901.5, 388 * 13 / 8 = 630.5
        {{0, 0, 601, 388}, {6, 13}, {0, 0, 902, 631}},
        // 2 * 7 / 4 = 3.5 -> 4, 35 * 16 / 8 = 70; right 599 * 7 / 4 = 1048.25, bottom 371 * 2
        {{2, 35, 597, 336}, {7, 16}, {4, 70, 1048 - 4, 742 - 70}},
        // -3 * 6 / 4 = -4.5 -> -5; -1 * 13 / 8 = -1.625 -> -2
        {{-3, -1, 3, 1}, {6, 13}, {-5, -2, 5, 2}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MapDialogRect(c.rcUnits, c.units), c.rcPixels) << c.rcUnits.x();
}

} // namespace
