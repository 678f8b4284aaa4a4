#include "app/instance/qt/HandOverClient.h"

#include <QLocalSocket>

namespace
{

constexpr int kStepTimeoutMs = 1000;

} // namespace

bool SendHandOver(const QString &strSocketPath, const HandOverRequest &request)
{
    QLocalSocket socket;
    socket.connectToServer(strSocketPath);
    if (!socket.waitForConnected(kStepTimeoutMs))
        return false;
    const QByteArray message = EncodeHandOver(request);
    if (socket.write(message) != message.size() || !socket.waitForBytesWritten(kStepTimeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kStepTimeoutMs);
    return true;
}
