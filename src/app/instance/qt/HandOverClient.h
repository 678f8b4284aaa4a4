#pragma once

#include "app/instance/HandOverMessage.h"

#include <QString>

// A second start's end of the hand-over: sends the request to the running instance's socket.
// Whether it was delivered; each step waits at most a second, so an instance that hangs cannot
// hold the new start up. Needs an application object.
bool SendHandOver(const QString &strSocketPath, const HandOverRequest &request);
