#pragma once

// Ends the program once its main window has closed. The application's event loop in the
// program; a recorder in tests, which must never end.
class IProcessExit
{
public:
    virtual ~IProcessExit() = default;
    virtual void Exit(int nExitCode) = 0;
};
