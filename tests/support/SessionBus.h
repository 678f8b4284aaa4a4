#pragma once

#include <QProcess>
#include <QString>

// A D-Bus session bus of the test's own: a dbus-daemon started with it and ended with it, so that
// nothing reaches the user's desktop and nothing of the desktop's reaches the test.
class PrivateSessionBus
{
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    // Where to connect; empty when the daemon did not start.
    const QString &Address() const { return m_strAddress; }

private:
    QProcess m_daemon;
    QString m_strAddress;
};
