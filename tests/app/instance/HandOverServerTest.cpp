/*
 * Tests the server that takes hand-over messages from a second start over a local socket, whose
 * path comes from an instance lock the fixture holds in a temporary runtime folder. Each test
 * makes the server listen, with or without a counting window, then sends requests through
 * SendHandOver or as raw bytes from a QLocalSocket. It then polls with Eventually until the window
 * is called or the peer is dropped. Requests that arrive before SetWindow are held and carried out
 * once the window is set, in the order they came. The last test checks that BringWindowToFront
 * restores a minimized window and activates its window-modal dialog.
 */
#include "app/instance/qt/HandOverServer.h"
#include "app/instance/InstanceWindow.h"
#include "app/instance/qt/HandOverClient.h"
#include "app/instance/qt/WindowActivation.h"
#include "platform/InstanceLock.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

// Stands in for the main window: it counts BringToFront calls and appends each OpenFiles list, so
// tests can check both how often the window was asked and which paths reached it, in order.
class CountingWindow : public IInstanceWindow
{
public:
    void BringToFront() override { ++m_nCalls; }
    void OpenFiles(const QStringList &paths) override { m_opened << paths; }
    int m_nCalls = 0;
    QStringList m_opened;
};

const HandOverRequest kActivate{HandOverKind::Activate, {}};

class HandOverServer : public ::testing::Test
{
protected:
    // Every test needs the lock held first, since Listen and SocketPath both go by it; its folder
    // sits in the fixture's own temporary runtime directory.
    HandOverServer()
    {
        QString strReason;
        EXPECT_EQ(m_lock.Take(m_runtime.path() + QStringLiteral("/Sonwick"),
                              QStringLiteral("handover-test"), strReason),
                  CInstanceLock::State::Acquired);
    }
    // Listens, with the window in place unless bWithWindow is false.
    bool Listen(bool bWithWindow = true)
    {
        // Listen(false) leaves the window unset, so requests that arrive meanwhile must be queued
        // by the server.
        if (bWithWindow)
            m_server.SetWindow(m_window);
        QString strReason;
        return m_server.Listen(m_lock, strReason);
    }
    // Connects and sends raw bytes; the socket stays open.
    std::unique_ptr<QLocalSocket> Send(const QByteArray &bytes)
    {
        auto pSocket = std::make_unique<QLocalSocket>();
        pSocket->connectToServer(m_lock.SocketPath());
        EXPECT_TRUE(pSocket->waitForConnected(1000));
        pSocket->write(bytes);
        EXPECT_TRUE(pSocket->waitForBytesWritten(1000));
        return pSocket;
    }
    // Polls until the server has closed this connection from its side.
    static bool Dropped(QLocalSocket &socket)
    {
        return Eventually([&] { return socket.state() == QLocalSocket::UnconnectedState; });
    }

    // Members are built in this order: the runtime folder before the lock that lives in it, and
    // the server last, so it is destroyed first, before the window it may still call.
    QTemporaryDir m_runtime;
    CInstanceLock m_lock;
    CountingWindow m_window;
    CHandOverServer m_server;
};

TEST_F(HandOverServer, ARequestBringsTheWindowToTheFront)
{
    ASSERT_TRUE(Listen());
    EXPECT_TRUE(SendHandOver(m_lock.SocketPath(), kActivate));
    EXPECT_TRUE(Eventually([&] { return m_window.m_nCalls == 1; }));
}

TEST_F(HandOverServer, FilesAreOpenedBeforeTheWindowComesToTheFront)
{
    ASSERT_TRUE(Listen());
    const QStringList paths{QStringLiteral("/music/a.m4a"), QStringLiteral("/music/Ä 日本")};
    EXPECT_TRUE(SendHandOver(m_lock.SocketPath(), {HandOverKind::OpenFiles, paths}));
    EXPECT_TRUE(Eventually([&] { return m_window.m_nCalls == 1; }));
    EXPECT_EQ(m_window.m_opened, paths);
}

TEST_F(HandOverServer, ARequestMayArriveInPieces)
{
    ASSERT_TRUE(Listen());
    const QByteArray message = EncodeHandOver(kActivate);
    // Three bytes are fewer than the ten-byte header, so the parse stays Incomplete and the server
    // must keep the connection; the 50 ms pause makes the rest arrive as a separate read.
    auto pSocket = Send(message.left(3));
    QTest::qWait(50);
    pSocket->write(message.mid(3));
    pSocket->waitForBytesWritten(1000);
    EXPECT_TRUE(Eventually([&] { return m_window.m_nCalls == 1; }));
}

TEST_F(HandOverServer, StrangersAndSilentPeersAreDropped)
{
    ASSERT_TRUE(Listen());
    auto pStranger = Send("GET / HTTP/1.0\r\n\r\n");
    EXPECT_TRUE(Dropped(*pStranger));
    // A whole message followed by more bytes is invalid as a whole, so even the Activate at its
    // front must not reach the window.
    auto pLonger = Send(EncodeHandOver(kActivate) + "more");
    EXPECT_TRUE(Dropped(*pLonger));
    // Five bytes are the magic and the version alone; the server must drop such a peer on its own
    // instead of waiting forever.
    auto pSilent = Send(EncodeHandOver(kActivate).left(5));
    EXPECT_TRUE(Dropped(*pSilent));
    EXPECT_EQ(m_window.m_nCalls, 0);
}

// The instance listens before its main window exists; what second starts ask meanwhile is done
// once the window is there, in the order it came.
TEST_F(HandOverServer, RequestsBeforeTheWindowWaitForIt)
{
    ASSERT_TRUE(Listen(false));
    const QStringList paths{QStringLiteral("/music/a.m4a")};
    // The server ends each connection once it has read its message.
    auto pFiles = Send(EncodeHandOver({HandOverKind::OpenFiles, paths}));
    ASSERT_TRUE(Dropped(*pFiles));
    auto pActivate = Send(EncodeHandOver(kActivate));
    ASSERT_TRUE(Dropped(*pActivate));
    EXPECT_EQ(m_window.m_nCalls, 0);
    EXPECT_TRUE(m_window.m_opened.isEmpty());

    // Setting the window carries out the queued OpenFiles and Activate; an OpenFiles request also
    // brings the window to the front, hence two calls.
    m_server.SetWindow(m_window);
    EXPECT_EQ(m_window.m_opened, paths);
    EXPECT_EQ(m_window.m_nCalls, 2);
    // Nothing is done twice.
    m_server.SetWindow(m_window);
    EXPECT_EQ(m_window.m_nCalls, 2);
}

// As the window goes, the server stops listening: a second start then finds nobody.
TEST_F(HandOverServer, AClosedServerTakesNothing)
{
    ASSERT_TRUE(Listen());
    m_server.Close();
    EXPECT_FALSE(SendHandOver(m_lock.SocketPath(), kActivate, std::chrono::milliseconds(0)));
}

// A killed instance leaves its socket file; the next holder of the lock listens there anyway.
TEST_F(HandOverServer, ASocketLeftBehindIsReplaced)
{
    const QByteArray path = QFile::encodeName(m_lock.SocketPath());
    const int nFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // The zero-initialised address keeps the copied path ended by a zero byte as long as it is
    // shorter than sun_path.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);
    // Binding creates the socket file, and closing without listening leaves it behind as a killed
    // instance does, so connecting to it fails.
    ASSERT_EQ(::bind(nFd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ::close(nFd);
    ASSERT_TRUE(QFile::exists(m_lock.SocketPath()));
    EXPECT_FALSE(SendHandOver(m_lock.SocketPath(), kActivate, std::chrono::milliseconds(0)));

    ASSERT_TRUE(Listen());
    EXPECT_TRUE(SendHandOver(m_lock.SocketPath(), kActivate));
    EXPECT_TRUE(Eventually([&] { return m_window.m_nCalls == 1; }));
}

// Only the holder of the lock knows that nobody listens on a socket found there.
TEST_F(HandOverServer, WithoutTheLockNothingIsTouched)
{
    CInstanceLock other;
    QString strReason;
    ASSERT_EQ(other.Take(m_runtime.path() + QStringLiteral("/Sonwick"),
                         QStringLiteral("handover-test"), strReason),
              CInstanceLock::State::HeldElsewhere);
    // The second server gets a lock in the HeldElsewhere state and must refuse; the first still
    // answering afterwards shows its socket file was left in place.
    ASSERT_TRUE(Listen());
    CHandOverServer second;
    EXPECT_FALSE(second.Listen(other, strReason));
    EXPECT_TRUE(SendHandOver(m_lock.SocketPath(), kActivate));
    EXPECT_TRUE(Eventually([&] { return m_window.m_nCalls == 1; }));
}

TEST(WindowActivation, RestoresTheWindowAndRaisesItsModalDialog)
{
    QWidget window;
    window.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QDialog dialog(&window);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.show();
    QWidget other;
    other.show();
    window.showMinimized();
    other.activateWindow();
    ASSERT_TRUE(Eventually([&] { return window.isMinimized() && other.isActiveWindow(); }));

    // The window was maximized before it was minimized, so restoring must bring back the maximized
    // state, and the modal dialog, not the window, must become active.
    BringWindowToFront(window);
    EXPECT_TRUE(Eventually([&] { return !window.isMinimized(); }));
    EXPECT_TRUE(window.isMaximized());
    EXPECT_TRUE(Eventually([&] { return QApplication::activeWindow() == &dialog; }));
}

} // namespace
