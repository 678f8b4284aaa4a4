#include "platform/qt/DBusDesktopSignals.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace
{

// The desktop entry the program is installed under, which names its icon too.
const QString kDesktopId = QStringLiteral("sonwick");

} // namespace

CDBusDesktopSignals::CDBusDesktopSignals(const QDBusConnection &bus) : m_bus(bus) {}

void CDBusDesktopSignals::ShowNotice(const QString &strSummary, const QString &strBody)
{
    if (!m_bus.isConnected())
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
    m_bus.send(call);
}

void CDBusDesktopSignals::ShowLauncherProgress(double fProgress, bool bVisible)
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/com/canonical/unity/launcherentry/sonwick"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    signal << QStringLiteral("application://%1.desktop").arg(kDesktopId)
           << QVariantMap{{QStringLiteral("progress"), fProgress},
                          {QStringLiteral("progress-visible"), bVisible}};
    m_bus.send(signal);
}
