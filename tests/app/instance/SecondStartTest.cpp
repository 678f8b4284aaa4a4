// A second start of the program, run here on a thread of the test, against an instance lock that
// the test holds as a first instance does that is still starting.
#include "app/instance/qt/SecondStart.h"
#include "app/instance/InstanceWindow.h"
#include "app/instance/qt/HandOverServer.h"
#include "platform/InstanceLock.h"
#include "platform/PathBytes.h"
#include "support/TestSupport.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace
{

class OpeningWindow : public IInstanceWindow
{
public:
    void BringToFront() override { ++m_nCalls; }
    void OpenFiles(const QStringList &paths) override { m_opened << paths; }
    int m_nCalls = 0;
    QStringList m_opened;
};

// The instance category's lines, from any thread, with the informational ones turned on.
QMutex g_mutex;
QStringList g_lines;

class SecondStart : public ::testing::Test
{
protected:
    SecondStart()
    {
        QString strReason;
        EXPECT_EQ(m_lock.Take(m_runtime.path() + QStringLiteral("/Sonwick"),
                              QStringLiteral("second-start-test"), strReason),
                  CInstanceLock::State::Acquired);
        QLoggingCategory::setFilterRules(QStringLiteral("sonwick.instance.info=true"));
        m_previousHandler = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &strText) {
                if (QLatin1String(context.category) != QLatin1String("sonwick.instance"))
                    return;
                const QMutexLocker lock(&g_mutex);
                g_lines << (type == QtWarningMsg ? QStringLiteral("warning: ") : QString()) +
                               strText;
            });
    }
    ~SecondStart() override
    {
        qInstallMessageHandler(m_previousHandler);
        QLoggingCategory::setFilterRules(QString());
        const QMutexLocker lock(&g_mutex);
        g_lines.clear();
    }
    static QStringList Lines()
    {
        const QMutexLocker lock(&g_mutex);
        return g_lines;
    }

    QTemporaryDir m_runtime;
    CInstanceLock m_lock;
    QtMessageHandler m_previousHandler = nullptr;
};

// The first instance holds the lock but does not listen yet: the second start waits, and hands
// its files over as soon as the first listens.
TEST_F(SecondStart, WaitsForAnInstanceThatIsStillStarting)
{
    const QStringList paths{QStringLiteral("/music/a.m4a"), PathFromBytes("/music/\xfc"
                                                                          "ber.m4a")};
    std::atomic<int> nExit{-1};
    // Far longer than the test needs: the first instance listens as soon as the second has
    // found that it does not.
    std::thread second([&] {
        nExit = HandOverToRunningInstance(m_lock.SocketPath(), paths, std::chrono::minutes(1));
    });
    const auto join = qScopeGuard([&] { second.join(); });
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            return Lines().contains(
                QStringLiteral("the running instance does not listen yet: waiting for it"));
        },
        60000));
    EXPECT_EQ(nExit, -1);

    OpeningWindow window;
    CHandOverServer server;
    server.SetWindow(window);
    QString strReason;
    ASSERT_TRUE(server.Listen(m_lock, strReason)) << strReason.toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return nExit != -1 && window.m_nCalls == 1; }, 60000));
    EXPECT_EQ(nExit, 0);
    EXPECT_EQ(window.m_opened, paths);
}

// Nothing listens within the wait: the second start fails, and says which files it could not
// hand over.
TEST_F(SecondStart, FailsAndNamesTheFilesWhenNothingListens)
{
    const struct {
        QStringList paths;
        QString strWarning;
    } cases[] = {
        {{QStringLiteral("/music/a.m4a"), PathFromBytes("/music/\xfc"
                                                        "ber.m4a")},
         QStringLiteral("warning: the running instance did not answer within 0.3 s; these files "
                        "were not opened:\n  /music/a.m4a\n  /music/\\xfcber.m4a")},
        {{}, QStringLiteral("warning: the running instance did not answer within 0.3 s")},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(HandOverToRunningInstance(m_lock.SocketPath(), test.paths,
                                            std::chrono::milliseconds(300)),
                  1);
        const QStringList lines = Lines();
        EXPECT_TRUE(lines.contains(test.strWarning)) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(lines.contains(QStringLiteral("handed over to the running instance")));
        const QMutexLocker lock(&g_mutex);
        g_lines.clear();
    }
}

} // namespace
