#pragma once

#include "app/instance/HandOverMessage.h"

#include <QLocalServer>
#include <QObject>
#include <vector>

class CInstanceLock;
class IInstanceWindow;
class QLocalSocket;

// The running instance's end of the hand-over: listens on the socket beside the instance lock
// and does what second starts of the program ask of the main window. Only connections from this
// user are read, each for one message of at most kHandOverMaxSize bytes within two seconds;
// anything else is dropped unread. It listens from the very start, before anything that may keep
// the program from showing its window, so that no second start gives up on it; what arrives
// before there is a window waits for one.
class CHandOverServer : public QObject
{
public:
    explicit CHandOverServer(QObject *pParent = nullptr);

    // The window that second starts reach from now on; requests kept while there was none are
    // carried out at once, in the order they came.
    void SetWindow(IInstanceWindow &window);
    // Stops listening and forgets the window, as the window goes: a later second start finds
    // nobody listening and says so, rather than handing its files to a window that is going away.
    void Close();

    // Listens on the lock's socket path. A socket file found there is left over from a killed
    // instance: the lock is held, so nobody listens on it, and it is removed first. False, with
    // the reason, when the lock is not held or listening fails.
    bool Listen(const CInstanceLock &lock, QString &strReason);

private:
    void OnNewConnection();
    void Receive(QLocalSocket &socket, QByteArray &received);
    void CarryOut(const HandOverRequest &request);

    IInstanceWindow *m_pWindow = nullptr;
    std::vector<HandOverRequest> m_waiting;
    QLocalServer m_server;
};
