#pragma once

#include "platform/InstanceLock.h"

// The desktop program's start: one instance per executable name. A second start hands over to
// the running instance, which brings its window to the front, and ends without showing anything;
// it waits for an instance that is still starting, and fails when that one never listens.
class CZAROApp
{
public:
    // Takes the instance lock before anything else, then either hands over (returning 0, or 1
    // when that failed) or runs the main window until the program ends (returning the
    // application's exit code).
    int InitInstance(int &argc, char **argv);

private:
    int HandOver(int &argc, char **argv);
    int Run(int &argc, char **argv);

    // Held until the process ends.
    CInstanceLock m_instanceLock;
};
