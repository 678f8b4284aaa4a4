#pragma once

#include "dialogkit/PlacementRect.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <optional>

// Show states of a stored placement.
enum : uint32_t { SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3 };
// Placement flag: a minimised window restores to maximised.
constexpr uint32_t WPF_RESTORETOMAXIMIZED = 2;

// Where a window is and how it is shown, in the 44-byte little-endian form it is stored in.
struct WindowPlacement {
    static constexpr qsizetype kBytes = 44;

    uint32_t length = kBytes;
    uint32_t flags = 0;
    uint32_t showCmd = SW_SHOWNORMAL;
    QPoint ptMinPosition{-1, -1};
    QPoint ptMaxPosition{-1, -1};
    PlacementRect rcNormalPosition; // the restored window's client area, screen coordinates

    QByteArray ToBytes() const;
    // Absent unless the block is exactly 44 bytes.
    static std::optional<WindowPlacement> FromBytes(const QByteArray &data);
    bool operator==(const WindowPlacement &) const = default;
};

// The show state after the user's override value: 1 keeps the stored state, 2 normal,
// 3 maximised, 4 minimised; any other value turns a stored minimised state into flags + 1, so a
// window that would restore to maximised comes back maximised and any other normal.
uint32_t ApplyShowOverride(const WindowPlacement &wp, int32_t nOverride);

// A placement worth restoring: its rectangle is neither empty nor inverted and overlaps at
// least one of the screens, so the window cannot come back invisible or out of reach.
bool IsRestorable(const WindowPlacement &wp, const QList<QRect> &screens);

// A restorable rectangle brought inside the available area (the screen less its panels) of the
// screen it lies on most, at least szMinimum large unless the area is smaller, never larger than
// the area. Without any overlap the first screen is taken. screens and areas are in the same
// order.
PlacementRect ClampToScreen(const PlacementRect &rc, const QList<QRect> &screens,
                            const QList<QRect> &areas, const QSize &szMinimum);

// The rectangle of the same size centred on a screen (corners truncated toward zero).
PlacementRect CentredOn(const PlacementRect &rc, const QRect &rcScreen);
