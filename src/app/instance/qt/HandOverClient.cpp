/*
 * Connects to the running instance's local socket, trying again until the deadline passes, then
 * writes one encoded request and closes the connection. The deadline bounds only the connection
 * attempts; each attempt, the write and the disconnect have a second of their own.
 */
#include "app/instance/qt/HandOverClient.h"

#include "app/instance/qt/InstanceLog.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>

namespace
{

constexpr int kStepTimeoutMs = 1000;
constexpr unsigned long kRetryMs = 100;

} // namespace

bool SendHandOver(const QString &strSocketPath, const HandOverRequest &request,
                  std::chrono::milliseconds patience)
{
    const QDeadlineTimer deadline(patience);
    QLocalSocket socket;
    for (bool bFirst = true;; bFirst = false) {
        socket.connectToServer(strSocketPath);
        if (socket.waitForConnected(kStepTimeoutMs))
            break;
        // Checked only after a failed attempt, so even a zero patience tries to connect once.
        if (deadline.hasExpired())
            return false;
        if (bFirst)
            qCInfo(lcInstance) << "the running instance does not listen yet: waiting for it";
        QThread::msleep(kRetryMs);
    }
    const QByteArray message = EncodeHandOver(request);
    if (socket.write(message) != message.size() || !socket.waitForBytesWritten(kStepTimeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kStepTimeoutMs);
    return true;
}
