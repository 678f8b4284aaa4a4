#include "batch/BatchBuilder.h"
#include "batch/BatchSupport.h"
#include "batch/ConvProg.h"
#include "batch/FakeView.h"
#include "engine/TestPoint.h"
#include "platform/SystemError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>

namespace
{

// Far beyond any real wait of these tests: only the test clock reaches it.
constexpr uint32_t kStallLimitMs = 60000;

// The window's batch with several files in flight: its logic with a view that records.
class WindowBatch : public Batch
{
protected:
    // The log's lines split at the separators: one block per file, then what follows the last.
    static std::vector<QStringList> Blocks(const QStringList &texts)
    {
        std::vector<QStringList> blocks;
        for (const QString &strText : texts) {
            if (strText == kSeparator)
                blocks.emplace_back();
            else if (!blocks.empty())
                blocks.back() << strText;
        }
        return blocks;
    }
    // Each file's lines form one block, the blocks in list order, each whole and converted.
    static void ExpectBlocksInOrder(const QStringList &texts, const std::vector<QString> &sources)
    {
        const std::vector<QStringList> blocks = Blocks(texts);
        // The files' blocks, then the one with the total line.
        ASSERT_EQ(blocks.size(), sources.size() + 1) << texts.join(QLatin1Char('\n')).toStdString();
        for (size_t i = 0; i < sources.size(); ++i) {
            const QStringList &block = blocks[i];
            ASSERT_GE(block.size(), 5) << i;
            EXPECT_EQ(block[0], QStringLiteral("Start a new converting task.")) << i;
            EXPECT_EQ(block[1], QStringLiteral("Source:  %1.").arg(sources[i])) << i;
            EXPECT_TRUE(block[2].startsWith(QLatin1String("Destination: "))) << i;
            EXPECT_TRUE(block[block.size() - 2].startsWith(QLatin1String("Time elapsed "))) << i;
            EXPECT_EQ(block.back(), QStringLiteral("Converting status: OK.")) << i;
        }
        EXPECT_TRUE(blocks.back().at(0).startsWith(QLatin1String("Total time elapsed ")));
    }
    // "Converting %d/%d" follows the oldest file in flight: it starts with the first and only
    // ever moves on.
    static void ExpectCaptionsMoveOn(const QStringList &captions, size_t nTasks)
    {
        int nLast = 0;
        ASSERT_FALSE(captions.isEmpty());
        EXPECT_EQ(captions[0], QStringLiteral("Converting 1/%1").arg(QString::number(nTasks)));
        for (const QString &strCaption : captions) {
            if (!strCaption.startsWith(QLatin1String("Converting ")))
                continue;
            const QStringList parts = strCaption.mid(11).split(QLatin1Char('/'));
            ASSERT_EQ(parts.size(), 2);
            EXPECT_GT(parts[0].toInt(), nLast) << strCaption.toStdString();
            EXPECT_EQ(parts[1].toInt(), int(nTasks));
            nLast = parts[0].toInt();
        }
    }
};

// Paused with three files in flight for longer than the stall limit: no encoder moves, none is
// given up, and after Resume every file is converted, the log in blocks of list order.
TEST_F(WindowBatch, PauseWithThreeInFlightLongerThanTheStallLimitFailsNothing)
{
    std::vector<QString> sources;
    for (const char *pszName : {"short.m4a", "mono22.m4a", "stereo48.m4a", "mono8.m4a"})
        sources.push_back(Fixture(pszName));
    CFakeView view;
    CConvProg prog(m_services.job, m_services.counters, &view);
    prog.SetJobs(3);
    prog.SetStallLimit(kStallLimitMs);
    prog.SetStartDelay(0);
    ASSERT_TRUE(BuildBatch(m_settings, Rows(sources), false, prog));
    PauseOnTestClock pause(prog, m_services, kStallLimitMs);
    prog.Start();
    // Every processing stage has ended once its encoder holds its whole file; the jobs then wait
    // for three paused encoders, which take nothing.
    ASSERT_TRUE(Eventually([&pause] { return pause.ProcessingEnded() == 3; }));
    ASSERT_TRUE(pause.LetPass({sources.begin(), sources.begin() + 3}, 3));
    EXPECT_EQ(prog.Batch()->OverallDone(), 0u);
    prog.OnPauseOrOpen();
    EXPECT_FALSE(prog.IsPaused());
    ASSERT_TRUE(PumpUntilBatchEnds(view));

    EXPECT_TRUE(prog.IsFinished()) << view.LogTexts().join(QLatin1Char('\n')).toStdString();
    QStringList texts = view.LogTexts();
    ASSERT_EQ(texts.takeLast(), QStringLiteral("Finished converting, all done"));
    ExpectBlocksInOrder(texts, sources);
    ExpectCaptionsMoveOn(view.m_captions, sources.size());
    EXPECT_EQ(view.m_captions.back(), QStringLiteral("Finished Converting"));
    EXPECT_EQ(FolderEntries(Out(QString())).size(), 4);
}

// Six files, the third of them damaged: three are in flight when it fails.
std::vector<QString> SixWithADamagedThird()
{
    std::vector<QString> sources;
    for (const char *pszName :
         {"long60.m4a", "stereo44.m4a", "truncated.m4a", "short.m4a", "mono8.m4a", "quiet.m4a"})
        sources.push_back(Fixture(pszName));
    return sources;
}

// A damaged file among three in flight: the files in flight beside it are converted, no other is
// started, and the window ends in the stopped state with its log in blocks of list order. The
// batch is paused from its start until the damaged file has failed, so that neither file beside
// it can end first and let a fourth one in.
TEST_F(WindowBatch, DamagedFileInTheMiddleStopsTheBatch)
{
    const std::vector<QString> sources = SixWithADamagedThird();
    CFakeView view;
    CConvProg prog(m_services.job, m_services.counters, &view);
    prog.SetJobs(3);
    prog.SetStartDelay(0);
    ASSERT_TRUE(BuildBatch(m_settings, Rows(sources), false, prog));
    std::atomic<bool> bFailed{false};
    m_services.job.testHook = [&prog, &bFailed](TestPoint point, const QString &) {
        if (point == TestPoint::BatchStarting)
            prog.Batch()->SetPaused(true);
        bFailed = bFailed || point == TestPoint::JobFailed;
        return 0;
    };
    prog.Start();
    ASSERT_TRUE(Eventually([&bFailed] { return bFailed.load(); }));
    prog.OnPauseOrOpen();
    ASSERT_TRUE(PumpUntilBatchEnds(view));

    const QStringList texts = view.LogTexts();
    const std::vector<QStringList> blocks = Blocks(texts);
    ASSERT_EQ(blocks.size(), 3u) << texts.join(QLatin1Char('\n')).toStdString();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(blocks[i].at(1), QStringLiteral("Source:  %1.").arg(sources[i])) << i;
    EXPECT_EQ(blocks[0].back(), QStringLiteral("Converting status: OK."));
    EXPECT_EQ(blocks[1].back(), QStringLiteral("Converting status: OK."));
    EXPECT_EQ(
        blocks[2].mid(blocks[2].size() - 6),
        (QStringList{QStringLiteral("Reading from M4A file failed."),
                     QStringLiteral("Converting status: ERROR."),
                     QStringLiteral("Not converted: %1.").arg(sources[3]),
                     QStringLiteral("Not converted: %1.").arg(sources[4]),
                     QStringLiteral("Not converted: %1.").arg(sources[5]),
                     QStringLiteral("Stopped: 2 file(s) converted, 1 failed, 3 not converted.")}));
    EXPECT_EQ(view.m_captions.back(), QStringLiteral("Conversion Stopped"));
    EXPECT_EQ(view.m_texts[IDC_PAUSE], QStringLiteral("Open Dir"));
    EXPECT_EQ(view.m_texts[IDCANCEL], QStringLiteral("Finish"));
    EXPECT_FALSE(prog.IsFinished());
    EXPECT_EQ(FolderEntries(Out(QString())),
              (QStringList{QStringLiteral("long60.mp3"), QStringLiteral("stereo44.mp3")}));
}

// Going on after a failed file: the damaged file is logged as it always is, every other file is
// converted, and the window ends finished with the count of what failed, in its last line and its
// caption, and its overall bar short of 100 %.
TEST_F(WindowBatch, KeepGoingConvertsEveryOtherFileAndEndsFinished)
{
    const std::vector<QString> sources = SixWithADamagedThird();
    CFakeView view;
    CConvProg prog(m_services.job, m_services.counters, &view);
    prog.SetJobs(3);
    prog.SetKeepGoing(true);
    ASSERT_TRUE(RunFiles(sources, view, prog));

    EXPECT_TRUE(prog.IsFinished());
    const QStringList texts = view.LogTexts();
    const std::vector<QStringList> blocks = Blocks(texts);
    ASSERT_EQ(blocks.size(), 7u) << texts.join(QLatin1Char('\n')).toStdString();
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(blocks[i].at(1), QStringLiteral("Source:  %1.").arg(sources[i])) << i;
        EXPECT_EQ(blocks[i].back(), i == 2 ? QStringLiteral("Converting status: ERROR.")
                                           : QStringLiteral("Converting status: OK."))
            << i;
    }
    ASSERT_EQ(blocks[6].size(), 3);
    EXPECT_TRUE(blocks[6][0].startsWith(QLatin1String("Total time elapsed ")));
    EXPECT_EQ(blocks[6].mid(1),
              (QStringList{QStringLiteral("Converted 5 of 6 file(s); 1 failed."),
                           QStringLiteral("Finished converting, 1 file(s) failed.")}));
    EXPECT_EQ(view.m_rows[view.m_rows.size() - 2].nSeverity, 1);
    EXPECT_EQ(view.m_rows.back().nSeverity, 2);
    EXPECT_EQ(view.m_captions.back(), QStringLiteral("Finished Converting (1 failed)"));
    EXPECT_LT(view.m_bars[IDC_OVERALL_BAR], 100);
    EXPECT_EQ(FolderEntries(Out(QString())).size(), 5);
}

// An error that every later file would meet stops the batch even when it goes on after failed
// files: an output folder that cannot be made, a full disk, a folder that may not be written.
TEST_F(WindowBatch, KeepGoingStillStopsOnAnErrorOfEveryFile)
{
    Touch(m_dir.filePath(QStringLiteral("file")));
    const struct {
        const char *pszCase;
        QString strOut;
        TestPoint failingPoint;
        int nError;
    } cases[] = {
        {"folder", m_dir.filePath(QStringLiteral("file/sub/")), TestPoint::WritingOutput, 0},
        {"disk full", Out(QString()), TestPoint::WritingOutput, ENOSPC},
        {"not writable", Out(QString()), TestPoint::CreatingUnnamedFile, EACCES},
    };
    for (const auto &c : cases) {
        m_settings.strOutputFolder = c.strOut;
        m_services.job.testHook = [&c](TestPoint point, const QString &) {
            return point == c.failingPoint ? c.nError : 0;
        };
        CFakeView view;
        CConvProg prog(m_services.job, m_services.counters, &view);
        prog.SetKeepGoing(true);
        ASSERT_TRUE(RunFiles({Fixture("short.m4a"), Fixture("mono8.m4a"), Fixture("quiet.m4a")},
                             view, prog));
        EXPECT_FALSE(prog.IsFinished()) << c.pszCase;
        const QStringList texts = view.LogTexts();
        EXPECT_EQ(texts.back(),
                  QStringLiteral("Stopped: 0 file(s) converted, 1 failed, 2 not converted."))
            << c.pszCase;
        // One line for each file left unconverted, and the error said once.
        EXPECT_EQ(texts.filter(QStringLiteral("Not converted: ")).size(), 2) << c.pszCase;
        if (c.nError != 0) {
            EXPECT_EQ(texts.filter(SystemErrorText(c.nError)).size(), 1)
                << c.pszCase << texts.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(view.m_captions.back(), QStringLiteral("Conversion Stopped")) << c.pszCase;
        m_services.job.testHook = nullptr;
    }
}

// A confirmed cancel with three files in flight ends each of them as a valid, shorter MP3 named as
// cut short, and starts no other: those three files are all that is left.
TEST_F(WindowBatch, CancelEndsEveryFileInFlightAsAShorterMp3)
{
    std::vector<QString> sources;
    for (int i = 0; i < 5; ++i)
        sources.push_back(Source(QStringLiteral("in"), "long60.m4a",
                                 QStringLiteral("%1.m4a").arg(QString::number(i))));
    {
        CFakeView view;
        CConvProg prog(m_services.job, m_services.counters, &view);
        prog.SetJobs(3);
        prog.SetStartDelay(0);
        ASSERT_TRUE(BuildBatch(m_settings, Rows(sources), false, prog));
        prog.Start();
        ASSERT_TRUE(PumpUntilEncoding(3));
        view.m_bAnswerYes = true;
        prog.OnCancel();
        EXPECT_EQ(view.m_questions.size(), 1);
        EXPECT_TRUE(view.m_bEnded);
    } // the window's end waits for the files in flight to be finished
    EXPECT_EQ(FolderEntries(Out(QString())),
              (QStringList{QStringLiteral("0 (cut short).mp3"), QStringLiteral("1 (cut short).mp3"),
                           QStringLiteral("2 (cut short).mp3")}));
    for (int i = 0; i < 3; ++i) {
        const Mp3Facts mp3 =
            ProbeMp3(Out(QStringLiteral("%1 (cut short).mp3").arg(QString::number(i))));
        EXPECT_TRUE(mp3.bInfoTag) << i;
        EXPECT_GT(mp3.nSamplesPerChannel, 0u) << i;
        EXPECT_LT(mp3.nSamplesPerChannel, 60u * 44100u) << i;
    }
}

} // namespace
