#pragma once

#include "app/instance/HandOverMessage.h"

#include <QString>
#include <chrono>

// How long a second start waits for a running instance that holds the instance lock but does not
// listen yet, as while it is still starting.
constexpr std::chrono::milliseconds kHandOverPatience{10000};

// A second start's end of the hand-over: sends the request to the running instance's socket.
// Whether it was delivered. While nobody listens there it tries again every tenth of a second,
// for at most the patience given; once connected, each step waits at most a second, so an
// instance that hangs cannot hold the new start up. Needs an application object, or runs on a
// thread of its own.
bool SendHandOver(const QString &strSocketPath, const HandOverRequest &request,
                  std::chrono::milliseconds patience = kHandOverPatience);
