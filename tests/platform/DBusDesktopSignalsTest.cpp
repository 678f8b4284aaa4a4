#include "platform/qt/DBusDesktopSignals.h"
#include "app/mainwindow/MainDlgFakes.h"
#include "app/mainwindow/qt/MainWindow.h"
#include "batch/ProgressDialogDriver.h"
#include "batch/qt/ConvProgDlg.h"
#include "batch/qt/DialogConversion.h"
#include "dialogkit/qt/DialogTemplate.h"
#include "filelist/FileListRow.h"
#include "platform/ShellService.h"
#include "settings/EncoderSettings.h"
#include "support/NoShell.h"
#include "support/SessionBus.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QFileInfo>
#include <QMutex>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace
{

const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");

// The desktop's notification server, as far as the program sees it: it takes every notice.
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<QVariantList> m_calls;
public Q_SLOTS:
    uint Notify(const QString &strApp, uint nReplaces, const QString &strIcon,
                const QString &strSummary, const QString &strBody, const QStringList &actions,
                const QVariantMap &hints, int nTimeout)
    {
        m_calls << QVariantList{strApp,  nReplaces, strIcon, strSummary,
                                strBody, actions,   hints,   nTimeout};
        return uint(m_calls.size());
    }
};

// A task manager: it hears every launcher entry update on the bus.
class LauncherListener : public QObject
{
    Q_OBJECT
public:
    QList<QVariantList> m_updates;
public Q_SLOTS:
    void OnUpdate(const QDBusMessage &message) { m_updates << message.arguments(); }
};

// The properties of a launcher entry update, as a dictionary.
QVariantMap Properties(const QVariantList &update)
{
    return qdbus_cast<QVariantMap>(update.value(1));
}

// Counts what the program hands to the service under test, and passes it on.
class CountingSignals : public IDesktopSignals
{
public:
    explicit CountingSignals(IDesktopSignals &inner) : m_inner(inner) {}
    void ShowNotice(const QString &strSummary, const QString &strBody) override
    {
        ++m_nNotices;
        m_inner.ShowNotice(strSummary, strBody);
    }
    void ShowLauncherProgress(double fProgress, bool bVisible) override
    {
        m_inner.ShowLauncherProgress(fProgress, bVisible);
    }
    int m_nNotices = 0;

private:
    IDesktopSignals &m_inner;
};

class DesktopSignalsOnTheBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_settings.strOutputFolder = m_dir.filePath(QStringLiteral("out")) + QLatin1Char('/');
    }

    // Converts two short files in the progress window while the user is in another program,
    // and closes the window with Finish once fnSeen says the desktop has had the batch's end.
    void ConvertElsewhere(IDesktopSignals &desktop, const std::function<bool()> &fnSeen)
    {
        bool bLeft = false;
        WhileModal run([&](CConvProgDlg &dlg) {
            // The window opens active; then the user goes to another program.
            if (!bLeft) {
                if (!dlg.isActiveWindow())
                    return false;
                QApplication::setActiveWindow(nullptr);
                bLeft = true;
            }
            if (dlg.windowTitle() != QStringLiteral("Finished Converting") || !fnSeen())
                return false;
            QTest::mouseClick(qobject_cast<QPushButton *>(GetDlgItem(dlg, IDCANCEL)),
                              Qt::LeftButton);
            return true;
        });
        NoShell shell;
        CDialogConversion(m_services.job, shell, desktop)
            .RunConversion(m_settings,
                           {ReadFileRow(Fixture("short.m4a")), ReadFileRow(Fixture("mono8.m4a"))},
                           false, {});
        EXPECT_FALSE(run.m_bTimedOut);
        for (const char *pszName : {"short.mp3", "mono8.mp3"})
            EXPECT_TRUE(QFileInfo::exists(m_settings.strOutputFolder + QLatin1String(pszName)));
    }

    TempConfigHome m_config;
    QTemporaryDir m_dir;
    TestServices m_services;
    RecordingMessageBox &m_messages = m_services.messageBox;
    EncoderSettings m_settings;
};

// A real batch, watched by a notification server and a task manager on a bus of the test's own.
TEST_F(DesktopSignalsOnTheBus, ABatchShowsItsProgressAndItsEndOnTheDesktop)
{
    const PrivateSessionBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    QDBusConnection program = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("app"));
    QDBusConnection desktop =
        QDBusConnection::connectToBus(bus.Address(), QStringLiteral("desktop"));
    const auto disconnect = qScopeGuard([] {
        QDBusConnection::disconnectFromBus(QStringLiteral("app"));
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
    });
    ASSERT_TRUE(program.isConnected() && desktop.isConnected());
    FakeNotificationServer server;
    ASSERT_TRUE(desktop.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(desktop.registerService(kNotifications));
    LauncherListener listener;
    ASSERT_TRUE(desktop.connect(QString(), QString(),
                                QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                QStringLiteral("Update"), &listener, SLOT(OnUpdate(QDBusMessage))));
    CDBusDesktopSignals service(program);
    CountingSignals counting(service);

    const auto cleared = [&] {
        return !listener.m_updates.isEmpty() && !listener.m_updates.back()
                                                     .value(1)
                                                     .toMap()
                                                     .value(QStringLiteral("progress-visible"))
                                                     .toBool();
    };
    ConvertElsewhere(counting, [&] { return !server.m_calls.isEmpty() && cleared(); });

    ASSERT_EQ(server.m_calls.size(), 1);
    const QVariantList notify = server.m_calls.front();
    ASSERT_EQ(notify.size(), 8);
    EXPECT_EQ(notify[0].toString(), QStringLiteral("Sonwick"));
    EXPECT_EQ(notify[1].toUInt(), 0u);
    EXPECT_EQ(notify[2].toString(), QStringLiteral("sonwick"));
    EXPECT_EQ(notify[3].toString(), QStringLiteral("Sonwick: converted 2 files"));
    EXPECT_EQ(notify[4].toString(), QString());
    EXPECT_EQ(notify[6].toMap().value(QStringLiteral("desktop-entry")), QStringLiteral("sonwick"));
    EXPECT_EQ(notify[7].toInt(), -1);

    // From 0 upwards, each step a new whole percent, then taken off the entry.
    ASSERT_GE(listener.m_updates.size(), 3);
    double fLast = -1;
    for (qsizetype i = 0; i < listener.m_updates.size(); ++i) {
        const QVariantList &update = listener.m_updates[i];
        ASSERT_EQ(update.size(), 2);
        EXPECT_EQ(update[0].toString(), QStringLiteral("application://sonwick.desktop"));
        const QVariantMap properties = Properties(update);
        const double fProgress = properties.value(QStringLiteral("progress")).toDouble();
        const bool bLast = i + 1 == listener.m_updates.size();
        EXPECT_EQ(properties.value(QStringLiteral("progress-visible")).toBool(), !bLast) << i;
        if (i == 0) {
            EXPECT_EQ(fProgress, 0.0);
        }
        if (!bLast) {
            EXPECT_GT(fProgress, fLast) << i;
        }
        EXPECT_LE(fProgress, 1.0);
        fLast = fProgress;
    }
    EXPECT_TRUE(m_messages.m_texts.isEmpty());
}

// A bus that is there from the start: the program's own connection, made in the background, soon
// carries its signals.
TEST_F(DesktopSignalsOnTheBus, TheSessionBusIsReachedWithoutWaitingForIt)
{
    const PrivateSessionBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    ScopedEnvironment environment;
    environment.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    QDBusConnection desktop =
        QDBusConnection::connectToBus(bus.Address(), QStringLiteral("desktop"));
    const auto disconnect =
        qScopeGuard([] { QDBusConnection::disconnectFromBus(QStringLiteral("desktop")); });
    LauncherListener listener;
    ASSERT_TRUE(desktop.connect(QString(), QString(),
                                QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                QStringLiteral("Update"), &listener, SLOT(OnUpdate(QDBusMessage))));
    CDBusDesktopSignals service; // on the session bus, as the program's own
    // Progress sent before the connection stands is dropped, so it is sent until heard.
    EXPECT_TRUE(Eventually([&] {
        service.ShowLauncherProgress(0.5, true);
        return !listener.m_updates.isEmpty();
    }));
}

// Fails the test if it has not been let go within its time, and then lets the stopped daemon go
// on, so that whatever waits for the daemon ends and the failure is seen instead of a hang.
class HangGuard
{
public:
    HangGuard(PrivateSessionBus &bus, std::chrono::seconds limit)
        : m_thread([this, &bus, limit] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, limit, [this] { return m_bReleased; })) {
                  m_bExpired = true;
                  bus.Continue();
              }
          })
    {
    }
    ~HangGuard() { Release(); }
    // Whether it expired before.
    bool Release()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_bReleased = true;
        }
        m_done.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_bExpired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_bReleased = false;
    bool m_bExpired = false;
    std::thread m_thread;
};

// A hung desktop session: its bus daemon takes connections and never answers. The program's
// window opens all the same and works on, and the desktop signals are not sent. The guard is
// well under the 25 s the bus library waits for the daemon's answer.
TEST_F(DesktopSignalsOnTheBus, AHungSessionBusDoesNotHoldTheWindowUp)
{
    PrivateSessionBus bus;
    ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
    ScopedEnvironment environment;
    environment.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    ASSERT_TRUE(bus.Stop());
    HangGuard guard(bus, std::chrono::seconds(20));
    {
        CDBusDesktopSignals service; // on the session bus, as the program's own
        CountingSignals counting(service);
        FakeMainServices fakes;
        CMainWindow window(fakes.Services());
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        counting.ShowLauncherProgress(0.5, true);
        counting.ShowNotice(QStringLiteral("Sonwick: converted 2 files"), QString());
        EXPECT_FALSE(guard.Release()) << "the window waited for the bus";
        // The connection in the background gets its answer now, and the service can end.
        bus.Continue();
        EXPECT_TRUE(fakes.messages.m_texts.isEmpty());
    }
}

QMutex g_logMutex;
QStringList g_logged;

// No session bus at all: the batch runs as ever, and nothing says anything about the bus.
TEST_F(DesktopSignalsOnTheBus, WithoutABusNothingIsShownOrSaid)
{
    const QByteArray previous = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            "unix:path=" + QFile::encodeName(m_dir.filePath(QStringLiteral("no-bus"))));
    const QtMessageHandler previousHandler =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &strText) {
            const QMutexLocker lock(&g_logMutex);
            g_logged << strText;
        });
    const auto restore = qScopeGuard([&] {
        qInstallMessageHandler(previousHandler);
        qputenv("DBUS_SESSION_BUS_ADDRESS", previous);
    });
    CDBusDesktopSignals service; // on the session bus, as the program's own
    ASSERT_FALSE(QDBusConnection::sessionBus().isConnected());
    CountingSignals counting(service);
    ConvertElsewhere(counting, [&] { return counting.m_nNotices > 0; });
    EXPECT_EQ(counting.m_nNotices, 1);
    const QMutexLocker lock(&g_logMutex);
    EXPECT_TRUE(g_logged.isEmpty()) << g_logged.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(m_messages.m_texts.isEmpty());
}

} // namespace

#include "DBusDesktopSignalsTest.moc"
