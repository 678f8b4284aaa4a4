#pragma once

#include <chrono>

// A session bus whose daemon hangs (stopped, or stuck with a full queue) takes connections and
// never answers, and every call to it waits 25 s before the bus library gives up. Qt's own users
// of the bus (the accessibility bridge, built with the first window) connect to it on the
// user-interface thread, so such a bus would keep the program's window from opening for minutes.
// The start asks the daemon first, with a short time limit, and keeps Qt off a bus that does not
// answer.

// How long the start waits for the daemon's answer.
constexpr std::chrono::milliseconds kSessionBusPatience{2000};

// Whether the daemon of the session bus ($DBUS_SESSION_BUS_ADDRESS, or the user's runtime
// folder's "bus" when that is unset) answers a greeting within the time given. A bus that cannot
// be reached at all does not answer either. True for an address this check cannot reach itself
// (not a Unix socket): that bus is left to the bus library, as without the check.
bool SessionBusAnswers(std::chrono::milliseconds timeout);

// Says so on standard error and makes Qt's session bus connection of this process one to
// nowhere, made at once, so that no part of Qt waits for the bus. Programs started from here
// still get the bus's address. Call it before anything has used the session bus.
void KeepQtOffTheSessionBus();
