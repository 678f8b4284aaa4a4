#pragma once

#include "platform/DesktopSignals.h"

#include <QDBusConnection>

// The desktop signals over a D-Bus session bus: the notice goes to the desktop's notification
// server, the progress out as the launcher entry's Update signal that task managers and docks
// show. Nothing waits for an answer; without a bus, or without a server on it, nothing is shown
// and nothing is reported.
class CDBusDesktopSignals : public IDesktopSignals
{
public:
    explicit CDBusDesktopSignals(const QDBusConnection &bus = QDBusConnection::sessionBus());
    void ShowNotice(const QString &strSummary, const QString &strBody) override;
    void ShowLauncherProgress(double fProgress, bool bVisible) override;

private:
    QDBusConnection m_bus;
};
