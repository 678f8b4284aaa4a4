#pragma once

#include "dialogkit/PlacementWindow.h"
#include "dialogkit/WindowPlacement.h"

#include <QString>
#include <cstdint>

// Keeps one window's placement in the state store: one 44-byte value per window, named by its
// key, plus the section's unnamed show-state override, which the user may set and the program
// only writes back.
class PlacementStore
{
public:
    // Applies the stored placement and returns true; false, leaving the window as it is, when
    // nothing usable is stored or the window's placement cannot be read at the first call. The
    // stored rectangle is brought inside the screen at no less than the window's minimum size, so
    // that a placement stored too large or too small neither opens nor is saved again as such.
    bool RestorePlacement(IPlacementWindow &wnd, const QString &strKey, const QString &strSection);
    // Stores the window's placement and the override; true when both writes succeeded.
    bool SavePlacement(const IPlacementWindow &wnd, const QString &strKey,
                       const QString &strSection);

    const WindowPlacement &StoredPlacement() const { return m_wpStored; }
    // The window's placement at the first restore, centred on the primary screen.
    const WindowPlacement &DefaultPlacement() const { return m_wpDefault; }

private:
    int32_t m_nShowOverride = 0;
    WindowPlacement m_wpStored;
    WindowPlacement m_wpDefault;
    bool m_bFirstRestore = true;
};
