#include "batch/BatchBuilder.h"
#include "batch/ConvProg.h"
#include "batch/FakeView.h"
#include "engine/TestPoint.h"
#include "filelist/FileListRow.h"
#include "platform/MessageTarget.h"
#include "settings/EncoderSettings.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <atomic>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>
#include <thread>

namespace
{

class KeyCounter : public QWidget
{
public:
    int m_nKeys = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++m_nKeys; }
};

// While the window's end waits for the batch's threads it delivers what they post, but a key
// the user pressed meanwhile (F3, convert again, say) waits until the threads are gone, and is
// delivered then.
TEST(ProgressWait, UserInputWaitsUntilTheBatchThreadsAreGone)
{
    KeyCounter mainWindow;
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    QTemporaryDir out;
    EncoderSettings settings;
    settings.strOutputFolder = out.path() + QLatin1Char('/');
    CFakeView view;
    TestServices services;
    std::atomic<bool> bCallRan{false};
    int nKeysDuringWait = -1;
    {
        CConvProg prog(services.job, services.counters, &view);
        ASSERT_TRUE(BuildBatch(settings, {ReadFileRow(Fixture("short.m4a"))}, false, prog));
        prog.SetStartDelay(0);
        services.job.testHook = [&](TestPoint point, const QString &) {
            if (point != TestPoint::BatchStarting)
                return 0;
            // A call to the window: unless the wait delivers it, the batch never ends.
            PostCall(&prog, [&] { bCallRan = true; });
            while (!bCallRan)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Time for the key to be handled, were it handled.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return 0;
        };
        prog.Start();
        // Queued as a display server's input is.
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
            mainWindow.windowHandle(), QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
    }
    nKeysDuringWait = mainWindow.m_nKeys;
    EXPECT_TRUE(bCallRan);
    EXPECT_EQ(nKeysDuringWait, 0);
    EXPECT_TRUE(Eventually([&] { return mainWindow.m_nKeys == 1; }));
}

} // namespace
