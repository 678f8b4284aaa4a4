#include "platform/qt/SessionBusGuard.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QString>
#include <optional>
#include <unistd.h>

namespace
{

Q_LOGGING_CATEGORY(lcBus, "sonwick.bus", QtWarningMsg)

const char kAddressVariable[] = "DBUS_SESSION_BUS_ADDRESS";

// A Unix socket that a bus address names: its name and whether it is in the abstract namespace.
struct BusSocket {
    QString strName;
    bool bAbstract = false;
};

// The first Unix socket among the address's entries ("unix:path=...;tcp:..."); values are
// %-escaped.
std::optional<BusSocket> FirstUnixSocket(const QByteArray &address)
{
    for (const QByteArray &entry : address.split(';')) {
        if (!entry.startsWith("unix:"))
            continue;
        for (const QByteArray &pair : entry.mid(5).split(',')) {
            for (const bool bAbstract : {false, true}) {
                const QByteArray key = bAbstract ? "abstract=" : "path=";
                if (pair.startsWith(key))
                    return BusSocket{
                        QFile::decodeName(QByteArray::fromPercentEncoding(pair.mid(key.size()))),
                        bAbstract};
            }
        }
    }
    return std::nullopt;
}

} // namespace

bool SessionBusAnswers(std::chrono::milliseconds timeout)
{
    std::optional<BusSocket> bus;
    if (qEnvironmentVariableIsSet(kAddressVariable))
        bus = FirstUnixSocket(qgetenv(kAddressVariable));
    else if (const QString strRuntime = qEnvironmentVariable("XDG_RUNTIME_DIR");
             !strRuntime.isEmpty())
        bus = BusSocket{strRuntime + QStringLiteral("/bus"), false};
    if (!bus)
        return true;
    const QDeadlineTimer deadline(timeout);
    QLocalSocket socket;
    if (bus->bAbstract)
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(bus->strName);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    // The greeting every client opens with: a zero byte, then the authentication the daemon
    // answers at once, whether it accepts it or not.
    const QByteArray greeting =
        QByteArray(1, '\0') + "AUTH EXTERNAL " + QByteArray::number(::geteuid()).toHex() + "\r\n";
    socket.write(greeting);
    while (socket.bytesAvailable() == 0) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return true;
}

void KeepQtOffTheSessionBus()
{
    qCWarning(lcBus) << "the session bus does not answer; this run does without it (no progress"
                        " or notices on the desktop, no accessibility)";
    const std::optional<QByteArray> address =
        qEnvironmentVariableIsSet(kAddressVariable)
            ? std::optional<QByteArray>(qgetenv(kAddressVariable))
            : std::nullopt;
    // An address of no known kind fails at once. The bus library reads the address once, and Qt
    // keeps its session bus connection, failed or not, for the process.
    qputenv(kAddressVariable, "disabled:");
    QDBusConnection::sessionBus();
    if (address)
        qputenv(kAddressVariable, *address);
    else
        qunsetenv(kAddressVariable);
}
