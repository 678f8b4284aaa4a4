/*
 * Accepts local connections from second starts, reads one bounded message from each, and carries
 * it out on the main window, or keeps it until SetWindow gives one. Each connection gets its own
 * receive buffer, shared with its readyRead handler, and a single-shot timer that aborts it after
 * two seconds. Every socket deletes itself once disconnected, whether it was refused, read or
 * timed out.
 */
#include "app/instance/qt/HandOverServer.h"

#include "app/instance/HandOverMessage.h"
#include "app/instance/InstanceWindow.h"
#include "app/instance/qt/InstanceLog.h"
#include "platform/InstanceLock.h"
#include "platform/SocketPeer.h"

#include <QLocalSocket>
#include <QTimer>
#include <memory>
#include <utility>

namespace
{

constexpr int kMessageTimeoutMs = 2000;

} // namespace

CHandOverServer::CHandOverServer(QObject *pParent) : QObject(pParent)
{
    // Owner-only permissions on the socket as well as on its folder.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &CHandOverServer::OnNewConnection);
}

void CHandOverServer::SetWindow(IInstanceWindow &window)
{
    m_pWindow = &window;
    // Requests carried out here run with m_pWindow set already, and std::exchange leaves m_waiting
    // empty before the first of them runs.
    for (const HandOverRequest &request : std::exchange(m_waiting, {}))
        CarryOut(request);
}

void CHandOverServer::Close()
{
    m_server.close();
    // A message still arriving on an open connection is kept in m_waiting from now on, not carried
    // out.
    m_pWindow = nullptr;
}

bool CHandOverServer::Listen(const CInstanceLock &lock, QString &strReason)
{
    if (!lock.IsHeld()) {
        strReason = QStringLiteral("the instance lock is not held");
        return false;
    }
    QLocalServer::removeServer(lock.SocketPath());
    if (!m_server.listen(lock.SocketPath())) {
        strReason = m_server.errorString();
        return false;
    }
    qCInfo(lcInstance).noquote() << "waiting for second starts on" << lock.SocketPath();
    return true;
}

void CHandOverServer::OnNewConnection()
{
    while (QLocalSocket *pSocket = m_server.nextPendingConnection()) {
        // Connected before the user check, so refused sockets are deleted as well as read ones.
        connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
        if (!PeerIsThisUser(pSocket->socketDescriptor())) {
            qCInfo(lcInstance) << "refused a connection from another user";
            pSocket->abort();
            continue;
        }
        // A peer never needs more; a larger read buffer would only let a stranger fill memory.
        pSocket->setReadBufferSize(kHandOverMaxSize + 1);
        // Held by the lambda as well, so the buffer outlives each readyRead call and grows across
        // them.
        auto pReceived = std::make_shared<QByteArray>();
        connect(pSocket, &QLocalSocket::readyRead, this,
                [this, pSocket, pReceived] { Receive(*pSocket, *pReceived); });
        // The timer is parented to the socket and goes with it; a socket that still exists two
        // seconds on is aborted, whatever it has sent.
        QTimer::singleShot(kMessageTimeoutMs, pSocket, [pSocket] {
            qCInfo(lcInstance) << "dropped a connection that sent no whole message";
            pSocket->abort();
        });
    }
}

void CHandOverServer::Receive(QLocalSocket &socket, QByteArray &received)
{
    // Never reads past the limit plus one byte in all: with 10 bytes held it asks for
    // kHandOverMaxSize - 9, so an oversized message shows as one byte too many instead of growing
    // the buffer.
    received += socket.read(kHandOverMaxSize + 1 - received.size());
    const HandOverParse parse = ParseHandOver(received);
    switch (parse.status) {
    case HandOverParse::Status::Incomplete:
        // The connection stays open; the next readyRead appends to the same buffer until the
        // message is whole or the timer drops it.
        return;
    case HandOverParse::Status::Invalid:
        qCInfo(lcInstance) << "refused a message that is not a hand-over request";
        break;
    case HandOverParse::Status::Complete:
        if (m_pWindow) {
            CarryOut(parse.request);
        } else {
            qCInfo(lcInstance) << "a second start waits for the main window";
            m_waiting.push_back(parse.request);
        }
        break;
    }
    // One message per connection.
    socket.abort();
}

void CHandOverServer::CarryOut(const HandOverRequest &request)
{
    // Reached only with m_pWindow set: from Receive after checking it, and from SetWindow after
    // setting it.
    switch (request.kind) {
    case HandOverKind::Activate:
        qCInfo(lcInstance) << "a second start brings the main window to the front";
        m_pWindow->BringToFront();
        break;
    case HandOverKind::OpenFiles:
        qCInfo(lcInstance) << "a second start hands over" << request.paths.size() << "files";
        m_pWindow->OpenFiles(request.paths);
        // Handed-over files also bring the window forward, as a plain second start does.
        m_pWindow->BringToFront();
        break;
    }
}
