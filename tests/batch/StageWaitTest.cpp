#include "batch/BatchBuilder.h"
#include "batch/BatchSupport.h"
#include "engine/TestPoint.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <thread>

namespace
{

constexpr uint32_t kStallLimitMs = 300;

// Delivers events for at least the given time.
void PumpFor(int nMilliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < nMilliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The runner waits for the stages as long as they move or the user has paused them: a pause or a
// slow encoder working through its backlog for longer than the stall limit fails nothing.
TEST_F(Batch, PauseLongerThanTheStallLimitFailsNothing)
{
    CFakeView view;
    CConvProg prog(&view);
    prog.m_nStallLimitMs = kStallLimitMs;
    ASSERT_TRUE(BuildBatch(m_settings, Rows({Fixture("short.m4a")}), false, prog));
    prog.m_nStartDelayMs = 0;
    PauseAtBatchStart(prog);
    prog.Start();
    // Processing has ended once the encoder holds the whole file in its buffer; the runner then
    // waits for the paused encoder, which takes nothing while it is paused.
    QElapsedTimer timer;
    timer.start();
    const CThreadSlot &processing = prog.Batch()->Job(0).m_pProcessingThread;
    while (!(processing.Get() && processing.Join(0)) && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    PumpFor(3 * kStallLimitMs);
    EXPECT_EQ(prog.m_nFileDone, 0u);
    prog.m_bPaused = 0;
    ASSERT_TRUE(PumpUntilBatchEnds(view));
    EXPECT_TRUE(prog.IsFinished()) << view.LogTexts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(Batch, SlowEncoderLongerThanTheStallLimitFailsNothing)
{
    SlowEncoding(std::chrono::milliseconds(kStallLimitMs / 4));
    CFakeView view;
    CConvProg prog(&view);
    prog.m_nStallLimitMs = kStallLimitMs;
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(RunFiles({Fixture("short.m4a")}, view, prog));
    EXPECT_GT(timer.elapsed(), 2 * kStallLimitMs);
    EXPECT_TRUE(prog.IsFinished()) << view.LogTexts().join(QLatin1Char('\n')).toStdString();
}

// An encoder that neither moves nor is paused is stopped, and the log says which stage and why.
TEST_F(Batch, StalledEncoderIsStoppedWithItsReason)
{
    CFakeView view;
    CConvProg prog(&view);
    prog.m_nStallLimitMs = kStallLimitMs;
    g_testHook = [&prog](TestPoint point, const QString &) {
        while (point == TestPoint::EncodingChunk && prog.Batch()->Job(0).IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    };
    ASSERT_TRUE(RunFiles({Fixture("short.m4a")}, view, prog));
    const QStringList texts = view.LogTexts();
    const qsizetype nStall = texts.indexOf(
        QStringLiteral("The encoding stage has stalled: no progress for 0.3 s and not paused."));
    ASSERT_GE(nStall, 0) << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(view.m_rows[size_t(nStall)].nSeverity, 2);
    EXPECT_TRUE(texts.contains(QStringLiteral("Converting status: ERROR.")));
    EXPECT_EQ(FolderEntries(Out(QString())), QStringList{});
}

} // namespace
