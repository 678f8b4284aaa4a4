#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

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
    // Stops the daemon (SIGSTOP), as a hung desktop session leaves it: connections are accepted
    // by the system and never answered. Whether it is stopped.
    bool Stop();
    // Lets a stopped daemon go on (SIGCONT).
    void Continue();

private:
    // Where the daemon makes its socket, which it leaves behind when it is ended.
    QTemporaryDir m_socketDir;
    QProcess m_daemon;
    QString m_strAddress;
};
