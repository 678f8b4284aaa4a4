#pragma once

#include <QRect>

// The measures of a dialog font that dialog-template units are counted in: a horizontal unit is
// a quarter of the average character width, a vertical unit an eighth of the character height.
struct DialogBaseUnits {
    int nCharWidth = 0;
    int nCharHeight = 0;
};

// A rectangle of a dialog template in pixels; each edge is converted on its own, as the
// platform does.
QRect MapDialogRect(const QRect &rcUnits, const DialogBaseUnits &units);
