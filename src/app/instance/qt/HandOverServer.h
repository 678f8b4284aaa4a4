#pragma once

#include <QLocalServer>
#include <QObject>

class CInstanceLock;
class IInstanceWindow;
class QLocalSocket;

// The running instance's end of the hand-over: listens on the socket beside the instance lock
// and does what second starts of the program ask of the main window. Only connections from this
// user are read, each for one message of at most kHandOverMaxSize bytes within two seconds;
// anything else is dropped unread.
class CHandOverServer : public QObject
{
public:
    explicit CHandOverServer(IInstanceWindow &window, QObject *pParent = nullptr);

    // Listens on the lock's socket path. A socket file found there is left over from a killed
    // instance: the lock is held, so nobody listens on it, and it is removed first. False, with
    // the reason, when the lock is not held or listening fails.
    bool Listen(const CInstanceLock &lock, QString &strReason);

private:
    void OnNewConnection();
    void Receive(QLocalSocket &socket, QByteArray &received);

    IInstanceWindow &m_window;
    QLocalServer m_server;
};
