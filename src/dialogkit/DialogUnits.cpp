/*
 * Converts a template rectangle to pixels by scaling each edge on its own with a rounding MulDiv,
 * so two controls that share an edge in units also share it in pixels.
 */
#include "dialogkit/DialogUnits.h"

#include <cstdint>

namespace
{

// n * nNumerator / nDenominator, rounded to the nearest integer with halves away from zero.
int MulDiv(int n, int nNumerator, int nDenominator)
{
    const int64_t nProduct = int64_t(n) * nNumerator;
    const int64_t nHalf = nDenominator / 2;
    // With width 7 and x = 3: (21 + 2) / 4 = 5; x = -3 gives -5, rounded the same way on the other
    // side of zero.
    return int(nProduct >= 0 ? (nProduct + nHalf) / nDenominator
                             : -((-nProduct + nHalf) / nDenominator));
}

} // namespace

QRect MapDialogRect(const QRect &rcUnits, const DialogBaseUnits &units)
{
    const int nLeft = MulDiv(rcUnits.x(), units.nCharWidth, 4);
    const int nTop = MulDiv(rcUnits.y(), units.nCharHeight, 8);
    const int nRight = MulDiv(rcUnits.x() + rcUnits.width(), units.nCharWidth, 4);
    const int nBottom = MulDiv(rcUnits.y() + rcUnits.height(), units.nCharHeight, 8);
    return {nLeft, nTop, nRight - nLeft, nBottom - nTop};
}
