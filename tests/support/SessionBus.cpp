/*
 * Runs a dbus-daemon of the test's own whose socket lies in a private temporary folder, and reads
 * the address it prints once it listens. Stop and Continue send SIGSTOP and SIGCONT to the
 * daemon's process id. The destructor lets a stopped daemon go on before asking it to end, and
 * kills it after ten seconds.
 */
#include "support/SessionBus.h"

#include <QFile>
#include <QtCore/qtestsupport_core.h>
#include <csignal>

namespace
{

// The state letter of /proc/<pid>/stat, after the parenthesised command name.
char ProcessState(qint64 nPid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(nPid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The last ") " is used, so a command name that itself contains ") " cannot move the split; a
    // missing or unreadable stat file gives 0.
    const qsizetype nEnd = line.lastIndexOf(") ");
    return nEnd < 0 ? 0 : line.at(nEnd + 2);
}

} // namespace

PrivateSessionBus::PrivateSessionBus()
{
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--print-address"),
                    QStringLiteral("--nofork"),
                    QStringLiteral("--address=unix:dir=") + m_socketDir.path()});
    if (!m_daemon.waitForStarted())
        return;
    // The address is the daemon's first line, written once it listens.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(30000)) {
    }
    // When no line comes within 30 seconds, readLine gives nothing and the address stays empty.
    m_strAddress = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    // A stopped daemon would hold the end signal back.
    Continue();
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(10000))
        m_daemon.kill();
    m_daemon.waitForFinished();
}

bool PrivateSessionBus::Stop()
{
    const qint64 nPid = m_daemon.processId();
    if (nPid <= 0 || ::kill(pid_t(nPid), SIGSTOP) != 0)
        return false;
    // SIGSTOP takes effect asynchronously, so this polls the state letter until it reads 'T'
    // (stopped) or five seconds pass.
    return QTest::qWaitFor([&] { return ProcessState(nPid) == 'T'; }, 5000);
}

void PrivateSessionBus::Continue()
{
    if (const qint64 nPid = m_daemon.processId(); nPid > 0)
        ::kill(pid_t(nPid), SIGCONT);
}
