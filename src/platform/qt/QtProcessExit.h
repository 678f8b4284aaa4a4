#pragma once

#include "platform/ProcessExit.h"

// Ends the application's event loop, with which the program ends.
class CQtProcessExit : public IProcessExit
{
public:
    void Exit(int nExitCode) override;
};
