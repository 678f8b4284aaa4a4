// Starts the real desktop program, on Qt's offscreen platform, several times side by side.
#include "app/instance/HandOverMessage.h"
#include "platform/InstanceLock.h"
#include "support/SessionBus.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtCore/qtestsupport_core.h>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{

const QString kProgram = QStringLiteral(SONWICK_GUI);
const QByteArray kListening = "waiting for second starts on";
const QByteArray kBroughtToFront = "a second start brings the main window to the front";
constexpr int kWaitMs = 30000;

// One run of the program, with what it has written to stderr so far.
struct Instance {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QByteArray log;

    bool Logged(const QByteArray &text)
    {
        log += process->readAllStandardError();
        return log.contains(text);
    }
    bool WaitFor(const QByteArray &text, int nMs = kWaitMs)
    {
        return QTest::qWaitFor([&] { return Logged(text); }, nMs);
    }
    int Count(const QByteArray &text)
    {
        Logged({});
        return int(log.count(text));
    }
};

class SingleInstance : public ::testing::Test
{
protected:
    SingleInstance()
    {
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                             QStringLiteral("sonwick.instance.info=true;sonwick.list.info=true"));
    }
    ~SingleInstance() override
    {
        for (Instance &instance : m_instances) {
            instance.process->kill();
            instance.process->waitForFinished();
        }
    }

    Instance &Launch(const QString &strProgram = kProgram, const QStringList &arguments = {},
                     const QString &strWorkingDir = {})
    {
        Instance &instance = m_instances.emplace_back();
        instance.process->setProcessEnvironment(m_environment);
        instance.process->setWorkingDirectory(strWorkingDir);
        instance.process->start(strProgram, arguments);
        return instance;
    }
    // Starts the program again and expects it to end at once with status 0.
    static void ExpectHandOver(Instance &second, const QByteArray &expectedLine)
    {
        ASSERT_TRUE(second.process->waitForFinished(kWaitMs));
        EXPECT_EQ(second.process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.process->exitCode(), 0);
        EXPECT_TRUE(second.Logged(expectedLine)) << second.log.toStdString();
    }
    QString SocketPath(const char *pszName) const
    {
        return m_runtime.path() + QStringLiteral("/Sonwick/") + QLatin1String(pszName) +
               QStringLiteral(".socket");
    }

    QTemporaryDir m_runtime, m_config;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    std::deque<Instance> m_instances; // references to them stay valid
};

TEST_F(SingleInstance, ASecondStartBringsTheFirstToTheFrontAndEnds)
{
    Instance &first = Launch();
    ASSERT_TRUE(first.WaitFor(kListening)) << first.log.toStdString();
    EXPECT_TRUE(first.log.contains(SocketPath("sonwick").toUtf8()));

    Instance &second = Launch();
    ExpectHandOver(second, "handed over to the running instance");
    EXPECT_TRUE(first.WaitFor(kBroughtToFront)) << first.log.toStdString();
    EXPECT_EQ(first.process->state(), QProcess::Running);
}

TEST_F(SingleInstance, ACopyUnderAnotherNameRunsOnItsOwn)
{
    QTemporaryDir copyDir;
    const QString strCopy = copyDir.path() + QStringLiteral("/sonwick-copy");
    ASSERT_TRUE(QFile::copy(kProgram, strCopy));
    Instance &first = Launch();
    Instance &copy = Launch(strCopy);
    ASSERT_TRUE(first.WaitFor(kListening)) << first.log.toStdString();
    ASSERT_TRUE(copy.WaitFor(kListening)) << copy.log.toStdString();
    EXPECT_TRUE(copy.log.contains(SocketPath("sonwick-copy").toUtf8()));

    Instance &secondCopy = Launch(strCopy);
    ExpectHandOver(secondCopy, "handed over to the running instance");
    EXPECT_TRUE(copy.WaitFor(kBroughtToFront));
    EXPECT_EQ(first.Count(kBroughtToFront), 0);
}

// The first start lists the files it is given; a second start hands its files and folders, named
// relative to its own current folder, to the first, whose list then holds them all.
TEST_F(SingleInstance, FilesOfASecondStartAreLoadedByTheFirst)
{
    Instance &first = Launch(kProgram, {Fixture("short.m4a")});
    ASSERT_TRUE(first.WaitFor(kListening)) << first.log.toStdString();
    ASSERT_TRUE(first.WaitFor("files in the list: 1")) << first.log.toStdString();

    QTemporaryDir files;
    ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("sub")));
    for (const char *pszName : {"mono22.m4a", "stereo44.m4a"})
        ASSERT_TRUE(QFile::copy(Fixture(pszName),
                                files.filePath(QStringLiteral("sub/")) + QLatin1String(pszName)));
    Instance &second = Launch(kProgram, {QStringLiteral("sub")}, files.path());
    ExpectHandOver(second, "handed over to the running instance");
    EXPECT_TRUE(first.WaitFor("a second start hands over 1 files")) << first.log.toStdString();
    EXPECT_TRUE(first.WaitFor("files in the list: 3")) << first.log.toStdString();
    EXPECT_EQ(first.process->state(), QProcess::Running);
}

// The kernel drops the lock of a killed instance; its socket file stays behind and the next
// instance replaces it.
TEST_F(SingleInstance, AKilledInstanceDoesNotStopTheNextStart)
{
    Instance &killed = Launch();
    ASSERT_TRUE(killed.WaitFor(kListening)) << killed.log.toStdString();
    killed.process->kill();
    ASSERT_TRUE(killed.process->waitForFinished(kWaitMs));
    ASSERT_TRUE(QFileInfo::exists(SocketPath("sonwick")));

    Instance &next = Launch();
    ASSERT_TRUE(next.WaitFor(kListening)) << next.log.toStdString();
    Instance &second = Launch();
    ExpectHandOver(second, "handed over to the running instance");
    EXPECT_TRUE(next.WaitFor(kBroughtToFront));
}

// Without a runtime folder the lock goes into the shared temporary folder, where anybody may have
// made a folder of that name first; the instances then meet in the user's cache folder instead.
TEST_F(SingleInstance, AFolderPlantedInTheTemporaryFolderLeavesTheLockInTheCache)
{
    QTemporaryDir temporary, cache;
    const QString strPlanted =
        temporary.path() + QStringLiteral("/Sonwick-") + QString::number(::geteuid());
    const QString strElsewhere = temporary.path() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkdir(strElsewhere));
    std::vector<std::function<bool()>> plants{
        [&] { return QFile::link(strElsewhere, strPlanted); }};
    if (::geteuid() == 0)
        plants.emplace_back([&] {
            return QDir().mkdir(strPlanted) &&
                   ::chown(QFile::encodeName(strPlanted).constData(), 65534, 65534) == 0;
        });
    m_environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    m_environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    for (const auto &plant : plants) {
        QFile::remove(strPlanted);
        QDir().rmdir(strPlanted);
        ASSERT_TRUE(plant());
        Instance &first = Launch();
        ASSERT_TRUE(first.WaitFor(kListening)) << first.log.toStdString();
        EXPECT_TRUE(first.log.contains(cache.path().toUtf8() + "/Sonwick/sonwick.socket"))
            << first.log.toStdString();
        Instance &second = Launch();
        ExpectHandOver(second, "handed over to the running instance");
        EXPECT_TRUE(first.WaitFor(kBroughtToFront)) << first.log.toStdString();
        EXPECT_TRUE(QDir(strElsewhere).isEmpty());
        first.process->kill();
        first.process->waitForFinished();
    }
}

// Here the test holds the lock, as an instance does early in its start, before it listens: a
// second start waits for it, and once it listens hands the files over.
TEST_F(SingleInstance, AStartBeforeTheFirstListensWaitsForIt)
{
    CInstanceLock lock;
    QString strReason;
    ASSERT_EQ(lock.Take(m_runtime.path() + QStringLiteral("/Sonwick"), QStringLiteral("sonwick"),
                        strReason),
              CInstanceLock::State::Acquired);
    Instance &second = Launch(kProgram, {Fixture("short.m4a")});
    ASSERT_TRUE(second.WaitFor("the running instance does not listen yet: waiting for it"))
        << second.log.toStdString();

    QLocalServer server;
    ASSERT_TRUE(server.listen(lock.SocketPath())) << server.errorString().toStdString();
    ASSERT_TRUE(server.waitForNewConnection(kWaitMs));
    QLocalSocket *pSocket = server.nextPendingConnection();
    QByteArray received;
    while (pSocket->waitForReadyRead(kWaitMs))
        received += pSocket->readAll();
    received += pSocket->readAll();
    const HandOverParse parse = ParseHandOver(received);
    ASSERT_EQ(parse.status, HandOverParse::Status::Complete);
    EXPECT_EQ(parse.request.kind, HandOverKind::OpenFiles);
    EXPECT_EQ(parse.request.paths, QStringList{Fixture("short.m4a")});
    ExpectHandOver(second, "handed over to the running instance");
}

// An X server of the test's own, on a free display number.
class PrivateXServer
{
public:
    PrivateXServer()
    {
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        if (!m_server.waitForStarted())
            return;
        // The display number is written once the server takes clients.
        while (!m_server.canReadLine() && m_server.waitForReadyRead(kWaitMs)) {
        }
        const QByteArray number = m_server.readLine().trimmed();
        if (!number.isEmpty())
            m_strDisplay = QStringLiteral(":") + QString::fromLatin1(number);
    }
    ~PrivateXServer()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(kWaitMs))
            m_server.kill();
        m_server.waitForFinished();
    }
    // Empty when the server did not start.
    const QString &Display() const { return m_strDisplay; }

private:
    QProcess m_server;
    QString m_strDisplay;
};

class HungSessionBus : public SingleInstance
{
protected:
    // The desktop session's bus hangs: its daemon takes connections and never answers. The first
    // start listens and shows its window all the same, and the file of a second start reaches its
    // list. The 20 s are well under the 25 s that the bus library waits for the daemon.
    void ExpectNothingHeldUp()
    {
        PrivateSessionBus bus;
        ASSERT_FALSE(bus.Address().isEmpty()) << "dbus-daemon did not start";
        ASSERT_TRUE(bus.Stop());
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());
        Instance &first = Launch(kProgram, {Fixture("mono8.m4a")});
        ASSERT_TRUE(first.WaitFor(kListening, 20000)) << first.log.toStdString();
        ASSERT_TRUE(first.WaitFor("files in the list: 1", 20000)) << first.log.toStdString();

        Instance &second = Launch(kProgram, {Fixture("short.m4a")});
        ExpectHandOver(second, "handed over to the running instance");
        EXPECT_TRUE(first.WaitFor("files in the list: 2", 20000)) << first.log.toStdString();
    }
};

TEST_F(HungSessionBus, HoldsNeitherTheWindowNorASecondStartUpOffscreen)
{
    ExpectNothingHeldUp();
}

// On X, Qt's accessibility bridge connects to the session bus on the user-interface thread as the
// main window is built.
TEST_F(HungSessionBus, HoldsNeitherTheWindowNorASecondStartUpOnX)
{
    const PrivateXServer x;
    if (x.Display().isEmpty())
        GTEST_SKIP() << "needs Xvfb (scripts/setup installs it)";
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_environment.insert(QStringLiteral("DISPLAY"), x.Display());
    // libxkbcommon-x11 hands strndup a keymap name that is not ended within its buffer; a strict
    // string check under AddressSanitizer would stop the program there, before any code of ours.
    m_environment.insert(QStringLiteral("ASAN_OPTIONS"),
                         m_environment.value(QStringLiteral("ASAN_OPTIONS")) +
                             QStringLiteral(":strict_string_checks=0"));
    ExpectNothingHeldUp();
}

} // namespace
