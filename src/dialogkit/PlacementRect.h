#pragma once

#include <QRect>
#include <cstdint>

// A window rectangle as stored: the right and bottom edges lie just outside the window.
struct PlacementRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;

    static PlacementRect FromQRect(const QRect &rc);
    // Only meaningful when the rectangle is not empty.
    QRect ToQRect() const;
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const PlacementRect &) const = default;
};
