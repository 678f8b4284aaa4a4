#include "platform/qt/DBusDesktopSignals.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>
#include <atomic>

namespace
{

// The desktop entry the program is installed under, which names its icon too.
const QString kDesktopId = QStringLiteral("sonwick");

// Each service opens a connection of its own, so that destroying it closes exactly that one.
QString OwnConnectionName()
{
    static std::atomic<int> s_nServices{0};
    return QStringLiteral("sonwick-desktop-signals-%1").arg(++s_nServices);
}

} // namespace

CDBusDesktopSignals::CDBusDesktopSignals() : m_strOwnName(OwnConnectionName())
{
    // Read here rather than left to the bus library, which reads it once per process.
    const QString strAddress = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    m_connecting.emplace([this, strAddress] {
        // Say hello to the daemon, waiting as long as the bus library does: a stopped daemon holds
        // this thread up, never the window.
        const QDBusConnection bus =
            strAddress.isEmpty()
                ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_strOwnName)
                : QDBusConnection::connectToBus(strAddress, m_strOwnName);
        if (!bus.isConnected())
            return;
        const std::lock_guard lock(m_mutex);
        m_bus = bus;
    });
    m_connecting->Resume();
}

CDBusDesktopSignals::CDBusDesktopSignals(const QDBusConnection &bus) : m_bus(bus) {}

CDBusDesktopSignals::~CDBusDesktopSignals()
{
    m_connecting.reset();
    if (!m_strOwnName.isEmpty())
        QDBusConnection::disconnectFromBus(m_strOwnName);
}

std::optional<QDBusConnection> CDBusDesktopSignals::Bus()
{
    const std::lock_guard lock(m_mutex);
    if (!m_bus || !m_bus->isConnected())
        return std::nullopt;
    return m_bus;
}

void CDBusDesktopSignals::ShowNotice(const QString &strSummary, const QString &strBody)
{
    const std::optional<QDBusConnection> bus = Bus();
    if (!bus)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Application name, no notice to replace, icon, texts, no actions, hints, the server's own
    // display time.
    call << QStringLiteral("Sonwick") << 0u << kDesktopId << strSummary << strBody << QStringList()
         << QVariantMap{{QStringLiteral("desktop-entry"), kDesktopId}} << -1;
    // Sent without waiting: the notice's number is of no use, and a missing server's error is
    // dropped.
    bus->send(call);
}

void CDBusDesktopSignals::ShowLauncherProgress(double fProgress, bool bVisible)
{
    const std::optional<QDBusConnection> bus = Bus();
    if (!bus)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/com/canonical/unity/launcherentry/sonwick"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    signal << QStringLiteral("application://%1.desktop").arg(kDesktopId)
           << QVariantMap{{QStringLiteral("progress"), fProgress},
                          {QStringLiteral("progress-visible"), bVisible}};
    bus->send(signal);
}
