#pragma once

#include "platform/DesktopSignals.h"
#include "platform/WorkerThread.h"

#include <QDBusConnection>
#include <mutex>
#include <optional>

// The desktop signals over a D-Bus session bus: the notice goes to the desktop's notification
// server, the progress out as the launcher entry's Update signal that task managers and docks
// show. Nothing waits for an answer; without a bus, or without a server on it, nothing is shown
// and nothing is reported.
class CDBusDesktopSignals : public IDesktopSignals
{
public:
    // On the session bus. Connecting waits for the bus daemon, which may hang, so it happens on
    // a thread of its own; until the bus has answered, the signals are not sent. Destroying the
    // service waits for that thread.
    CDBusDesktopSignals();
    // On a bus already connected.
    explicit CDBusDesktopSignals(const QDBusConnection &bus);
    ~CDBusDesktopSignals() override;
    CDBusDesktopSignals(const CDBusDesktopSignals &) = delete;
    CDBusDesktopSignals &operator=(const CDBusDesktopSignals &) = delete;

    void ShowNotice(const QString &strSummary, const QString &strBody) override;
    void ShowLauncherProgress(double fProgress, bool bVisible) override;

private:
    // The connection once it stands; empty before and without one. Sending queues the message
    // for the bus's own thread, so it never waits for the daemon.
    std::optional<QDBusConnection> Bus();

    // The name of the connection this service opened itself, empty for one it was given.
    QString m_strOwnName;
    std::mutex m_mutex;
    std::optional<QDBusConnection> m_bus;
    // Declared last: destroyed first, so the connecting thread ends before what it writes to.
    std::optional<CWorkerThread> m_connecting;
};
