#include "batch/BatchBuilder.h"
#include "batch/BatchSupport.h"
#include "engine/TestPoint.h"
#include "platform/TickCount.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace
{

// Far beyond any real wait of these tests: only the test clock, moved on at the test points,
// reaches it, however slow the machine.
constexpr uint32_t kStallLimitMs = 60000;

// The runner waits for the stages as long as they move or the user has paused them: a pause or a
// slow encoder working through its backlog for longer than the stall limit fails nothing.
TEST_F(Batch, PauseLongerThanTheStallLimitFailsNothing)
{
    CFakeView view;
    CConvProg prog(m_services.job, m_services.counters, &view);
    prog.SetStallLimit(kStallLimitMs);
    ASSERT_TRUE(BuildBatch(m_settings, Rows({Fixture("short.m4a")}), false, prog));
    prog.SetStartDelay(0);
    PauseOnTestClock pause(prog, m_services, kStallLimitMs);
    prog.Start();
    // Processing has ended once the encoder holds the whole file in its buffer; the job then
    // waits for the paused encoder, which takes nothing while it is paused.
    ASSERT_TRUE(Eventually([&pause] { return pause.ProcessingEnded() == 1; }));
    ASSERT_TRUE(pause.LetPass({Fixture("short.m4a")}, 3));
    EXPECT_EQ(prog.FileDone(), 0u);
    prog.Batch()->SetPaused(false);
    ASSERT_TRUE(PumpUntilBatchEnds(view));
    EXPECT_TRUE(prog.IsFinished()) << view.LogTexts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(Batch, SlowEncoderLongerThanTheStallLimitFailsNothing)
{
    // Every chunk takes half the stall limit on the test clock.
    m_services.job.testHook = [this](TestPoint point, const QString &) {
        if (point == TestPoint::EncodingChunk)
            m_services.clock.Advance(kStallLimitMs / 2);
        return 0;
    };
    CFakeView view;
    CConvProg prog(m_services.job, m_services.counters, &view);
    prog.SetStallLimit(kStallLimitMs);
    const uint32_t nStart = m_services.clock.GetTickCount();
    ASSERT_TRUE(RunFiles({Fixture("short.m4a")}, view, prog));
    EXPECT_GT(m_services.clock.GetTickCount() - nStart, 2 * kStallLimitMs);
    EXPECT_TRUE(prog.IsFinished()) << view.LogTexts().join(QLatin1Char('\n')).toStdString();
}

// Copying the tags of a source with a large picture may take the encoder longer than the stall
// limit before its first chunk: that is work, not a stall.
TEST_F(Batch, TagsTakingLongerThanTheStallLimitFailNothing)
{
    std::atomic<bool> bTagStarted{false}, bInTags{false}, bProcessingEnded{false}, bFailed{false};
    std::atomic<int> nLooks{0};
    CFakeView view;
    CConvProg prog(m_services.job, m_services.counters, &view);
    prog.SetStallLimit(kStallLimitMs);
    m_services.job.testHook = [&](TestPoint point, const QString &) {
        bProcessingEnded = bProcessingEnded || point == TestPoint::ProcessingEnded;
        bFailed = bFailed || point == TestPoint::JobFailed;
        // The file's first write is its ID3 tag; it lasts until the job has looked at the
        // encoder three times, each look finding a whole stall limit passed.
        if (point == TestPoint::WritingOutput && !bTagStarted.exchange(true)) {
            bInTags = true;
            while (nLooks.load() < 3 && !bFailed.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            bInTags = false;
        }
        // Processing, with the whole short file in hand, ends meanwhile; then only the encoder
        // could show progress.
        if (point == TestPoint::AwaitingStage && bInTags.load() && bProcessingEnded.load()) {
            m_services.clock.Advance(kStallLimitMs);
            ++nLooks;
        }
        return 0;
    };
    ASSERT_TRUE(RunFiles({Fixture("tagged.m4a")}, view, prog));
    EXPECT_GE(nLooks.load(), 3);
    EXPECT_TRUE(prog.IsFinished()) << view.LogTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(FolderEntries(Out(QString())), QStringList{QStringLiteral("tagged.mp3")});
}

// An encoder that neither moves nor is paused is stopped, and the log says which stage and why.
TEST_F(Batch, StalledEncoderIsStoppedWithItsReason)
{
    std::atomic<bool> bEncoderHeld{false}, bProcessingEnded{false}, bFailed{false};
    CFakeView view;
    CConvProg prog(m_services.job, m_services.counters, &view);
    prog.SetStallLimit(kStallLimitMs);
    m_services.job.testHook = [&](TestPoint point, const QString &) {
        bProcessingEnded = bProcessingEnded || point == TestPoint::ProcessingEnded;
        bFailed = bFailed || point == TestPoint::JobFailed;
        if (point == TestPoint::EncodingChunk) {
            bEncoderHeld = true;
            while (!bFailed.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Once the encoder is held and processing has handed on the whole short file, each look
        // of the job finds half the stall limit passed.
        if (point == TestPoint::AwaitingStage && bEncoderHeld && bProcessingEnded)
            m_services.clock.Advance(kStallLimitMs / 2);
        return 0;
    };
    ASSERT_TRUE(RunFiles({Fixture("short.m4a")}, view, prog));
    const QStringList texts = view.LogTexts();
    const qsizetype nStall = texts.indexOf(
        QStringLiteral("The encoding stage has stalled: no progress for 60 s and not paused."));
    ASSERT_GE(nStall, 0) << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(view.m_rows[size_t(nStall)].nSeverity, 2);
    EXPECT_TRUE(texts.contains(QStringLiteral("Converting status: ERROR.")));
    EXPECT_EQ(FolderEntries(Out(QString())), QStringList{});
}

} // namespace
