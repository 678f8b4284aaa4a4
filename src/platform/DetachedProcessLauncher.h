#pragma once

#include "platform/ProcessLauncher.h"

// Starts the program detached from this process: it is not our child, runs in a session of its
// own and outlives the program.
class CDetachedProcessLauncher : public IProcessLauncher
{
public:
    int StartDetached(const QString &strProgram, const QStringList &arguments) override;
};
