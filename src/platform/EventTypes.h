#pragma once

#include <QEvent>
#include <array>

// Every event that the program posts between its threads and to its windows, with its number, in
// one list: a receiver tells its events apart by the number alone, so no two may share one. The
// numbers lie in Qt's user range, below those that QEvent::registerEventType hands out.

// A function to run on the receiver's thread (PostCall, CallAndWait).
inline constexpr QEvent::Type WM_CALL = QEvent::Type(1123);
// The file loader to the main window: a row to append, the file being read, the load's end.
inline constexpr QEvent::Type WM_LIST_APPEND_ROW = QEvent::Type(1126);
inline constexpr QEvent::Type WM_LIST_READING = QEvent::Type(1127);
inline constexpr QEvent::Type WM_LIST_LOADED = QEvent::Type(1128);

inline constexpr std::array kEventTypes{WM_CALL, WM_LIST_APPEND_ROW, WM_LIST_READING,
                                        WM_LIST_LOADED};

constexpr bool EventTypesDistinct()
{
    for (size_t i = 0; i < kEventTypes.size(); ++i) {
        if (kEventTypes[i] < QEvent::User || kEventTypes[i] > QEvent::MaxUser)
            return false;
        for (size_t j = 0; j < i; ++j)
            if (kEventTypes[i] == kEventTypes[j])
                return false;
    }
    return true;
}
static_assert(EventTypesDistinct(),
              "two events share a number, or one lies outside the user range");
