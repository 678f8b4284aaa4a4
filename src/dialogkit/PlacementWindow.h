#pragma once

#include "dialogkit/WindowPlacement.h"

#include <QList>
#include <QRect>
#include <QSize>

// What the placement store needs of a window: its placement and the screens it can be on.
class IPlacementWindow
{
public:
    virtual ~IPlacementWindow() = default;
    virtual bool GetWindowPlacement(WindowPlacement &wp) const = 0;
    virtual bool SetWindowPlacement(const WindowPlacement &wp) = 0;
    // Geometry of every screen, the primary one first.
    virtual QList<QRect> ScreenRects() const = 0;
    // The part of each screen that windows may take (without panels and docks), in the same order.
    virtual QList<QRect> AvailableRects() const = 0;
    // The smallest size at which the window's controls still fit.
    virtual QSize MinimumSize() const = 0;
};
