#pragma once

#include <QString>

// What a batch tells the desktop around its window: a notice when it ends unwatched, and its
// progress on the program's entry in the task bar or dock. The GUI sends them over the session
// bus; the command line sends nothing; tests record them. Called on the user-interface thread;
// neither call may wait for the desktop.
class IDesktopSignals
{
public:
    virtual ~IDesktopSignals() = default;
    virtual void ShowNotice(const QString &strSummary, const QString &strBody) = 0;
    // fProgress from 0 to 1; bVisible false takes the progress off the entry.
    virtual void ShowLauncherProgress(double fProgress, bool bVisible) = 0;
};

// For a program or a test without a desktop to tell.
class CNoDesktopSignals final : public IDesktopSignals
{
public:
    void ShowNotice(const QString &, const QString &) override {}
    void ShowLauncherProgress(double, bool) override {}
};
