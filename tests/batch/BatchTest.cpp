#include "batch/BatchBuilder.h"
#include "batch/BatchSupport.h"
#include "batch/BatchTally.h"
#include "batch/ConvProg.h"
#include "batch/FakeView.h"
#include "batch/LogRows.h"
#include "batch/TaskPlanner.h"
#include "engine/DestinationPath.h"
#include "engine/TestPoint.h"
#include "filelist/FileListRow.h"
#include "platform/TickCount.h"
#include "platform/TimeText.h"
#include "settings/EncoderSettings.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

namespace
{

TEST_F(Batch, TwoTasksLogInOrder)
{
    CFakeView view;
    CConvProg prog(m_services.job, m_services.counters, &view);
    ASSERT_TRUE(
        BuildBatch(m_settings, Rows({Fixture("short.m4a"), Fixture("mono8.m4a")}), false, prog));
    prog.Start();
    ASSERT_TRUE(PumpUntilBatchEnds(view));
    const QString strOut = m_settings.strOutputFolder;
    const QStringList texts = view.LogTexts();
    ASSERT_EQ(texts.size(), 18) << texts.join(QLatin1Char('\n')).toStdString();
    const QStringList expectedHead = {kSeparator, QStringLiteral("Start a new converting task."),
                                      QStringLiteral("Source:  %1.").arg(Fixture("short.m4a")),
                                      QStringLiteral("Destination: %1short.mp3.").arg(strOut)};
    EXPECT_EQ(texts.mid(0, 4), expectedHead);
    // Each converted file's loudness, before its time.
    const QRegularExpression loudness(
        QStringLiteral("^Loudness -?[0-9]+\\.[0-9] LUFS, peak -?[0-9]+\\.[0-9] dBFS, track gain "
                       "[+-][0-9]+\\.[0-9]{2} dB\\.$"));
    EXPECT_TRUE(loudness.match(texts[4]).hasMatch()) << texts[4].toStdString();
    EXPECT_TRUE(texts[5].startsWith(QLatin1String("Time elapsed ")));
    EXPECT_TRUE(texts[5].contains(QLatin1String(" secs, speed ")));
    EXPECT_EQ(texts[6], QStringLiteral("Converting status: OK."));
    EXPECT_EQ(texts[9], QStringLiteral("Source:  %1.").arg(Fixture("mono8.m4a")));
    EXPECT_EQ(texts[10], QStringLiteral("Destination: %1mono8.mp3.").arg(strOut));
    // 8000 Hz cannot carry the default 128 kbit/s: a warning names what the file gets.
    EXPECT_EQ(
        texts[11],
        QStringLiteral("The bitrate 128 kbit/s is not possible at 8000 Hz; 64 kbit/s is used."));
    EXPECT_TRUE(loudness.match(texts[12]).hasMatch()) << texts[12].toStdString();
    EXPECT_EQ(texts[14], QStringLiteral("Converting status: OK."));
    EXPECT_EQ(texts[15], kSeparator);
    EXPECT_TRUE(texts[16].startsWith(QLatin1String("Total time elapsed ")));
    EXPECT_TRUE(texts[16].contains(QLatin1String(" secs, overall speed ")));
    EXPECT_EQ(texts[17], QStringLiteral("Finished converting, all done"));
    for (size_t i = 0; i < view.m_rows.size(); ++i)
        EXPECT_EQ(view.m_rows[i].nSeverity, i == 11 ? 1 : 0);
    EXPECT_EQ(view.m_captions,
              (QStringList{QStringLiteral("Converting 1/2"), QStringLiteral("Converting 2/2"),
                           QStringLiteral("Finished Converting")}));
    EXPECT_EQ(view.m_texts[IDC_PAUSE], QStringLiteral("Open Dir"));
    EXPECT_EQ(view.m_texts[IDCANCEL], QStringLiteral("Finish"));
    EXPECT_EQ(view.m_texts[IDC_CURRENT_DONE], QStringLiteral("100.00%"));
    EXPECT_EQ(view.m_bars[IDC_OVERALL_BAR], 100);
    EXPECT_EQ(view.m_texts[IDC_DESTINATION], strOut + QStringLiteral("mono8.mp3"));
    EXPECT_TRUE(QFileInfo::exists(strOut + QStringLiteral("short.mp3")));
    EXPECT_TRUE(prog.IsFinished());
    EXPECT_FALSE(prog.IsRunning());
    // After the end, the first button opens the output folder and the second closes at once.
    prog.OnPauseOrOpen();
    EXPECT_EQ(view.m_opened, QStringList{strOut});
    prog.OnCancel();
    EXPECT_TRUE(view.m_questions.isEmpty());
    EXPECT_TRUE(view.m_bEnded);
}

// A failing task ends the batch: nothing after it starts, no total line, no end message. The
// window says that the batch has stopped and what it left unconverted.
TEST_F(Batch, FailureInTheMiddleStopsTheBatch)
{
    CFakeView view;
    CConvProg prog(m_services.job, m_services.counters, &view);
    std::vector<FileListRow> rows =
        Rows({Fixture("short.m4a"), Fixture("short.m4a"), Fixture("mono8.m4a")});
    // The second file disappears after it was listed.
    const QString strGone = m_dir.filePath(QStringLiteral("gone.m4a"));
    rows[1].strFolder = m_dir.path() + QLatin1Char('/');
    rows[1].strName = QStringLiteral("gone.m4a");
    ASSERT_TRUE(BuildBatch(m_settings, rows, false, prog));
    prog.Start();
    ASSERT_TRUE(PumpUntilBatchEnds(view));
    const QStringList texts = view.LogTexts();
    ASSERT_EQ(texts.size(), 15) << texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(texts[6], QStringLiteral("Converting status: OK."));
    EXPECT_EQ(texts[9], QStringLiteral("Source:  %1.").arg(strGone));
    EXPECT_EQ(texts[11], QStringLiteral("File Error: No such file or directory"));
    EXPECT_EQ(view.m_rows[11].nSeverity, 2);
    EXPECT_EQ(texts[12], QStringLiteral("Converting status: ERROR."));
    EXPECT_EQ(view.m_rows[12].nSeverity, 2);
    // The log ends with what the error left unconverted, and the count of each: the failed file
    // has said so in its own block.
    EXPECT_EQ(
        texts.mid(13),
        (QStringList{QStringLiteral("Not converted: %1.").arg(Fixture("mono8.m4a")),
                     QStringLiteral("Stopped: 1 file(s) converted, 1 failed, 1 not converted.")}));
    EXPECT_EQ(view.m_rows[13].nSeverity, 1);
    EXPECT_EQ(view.m_rows[14].nSeverity, 2);
    EXPECT_FALSE(prog.IsFinished());
    EXPECT_EQ(prog.CurrentTask(), 1u);
    EXPECT_EQ(
        view.m_captions.mid(view.m_captions.size() - 2),
        (QStringList{QStringLiteral("Converting 2/3"), QStringLiteral("Conversion Stopped")}));
    EXPECT_EQ(view.m_texts[IDC_PAUSE], QStringLiteral("Open Dir"));
    EXPECT_TRUE(view.m_enabled[IDC_PAUSE]);
    EXPECT_EQ(view.m_texts[IDCANCEL], QStringLiteral("Finish"));
    // The bars keep what the batch reached.
    EXPECT_GT(view.m_bars[IDC_CURRENT_BAR], 0);
    EXPECT_GT(view.m_bars[IDC_OVERALL_BAR], 0);
    EXPECT_LT(view.m_bars[IDC_OVERALL_BAR], 100);
    EXPECT_EQ(FolderEntries(m_settings.strOutputFolder), QStringList{QStringLiteral("short.mp3")});
    // Open Dir opens the output folder; Finish closes at once.
    prog.OnPauseOrOpen();
    EXPECT_EQ(view.m_opened, QStringList{m_settings.strOutputFolder});
    prog.OnCancel();
    EXPECT_TRUE(view.m_questions.isEmpty());
    EXPECT_TRUE(view.m_bEnded);
}

TEST_F(Batch, BuildsTasksFromReadableRows)
{
    FileListRow a;
    a.strName = QStringLiteral("a.m4a");
    a.strFolder = QStringLiteral("/music/");
    a.entry.nFormat = FORMAT_M4A;
    a.entry.nSampleRate = 44100;
    a.entry.nChannels = 2;
    a.entry.nTotalSamples = 1001;
    a.entry.dSizeMB = 1;
    FileListRow b = a;
    b.strName = QStringLiteral("song");
    b.entry.nSampleRate = 48000;
    b.entry.nChannels = 6;
    b.entry.nTotalSamples = 600;
    b.bSelected = true;
    FileListRow unreadable = a;
    unreadable.strName = QStringLiteral("bad.m4a");
    unreadable.entry.bUnreadable = 1;
    unreadable.bSelected = true;

    CConvProg prog(m_services.job, m_services.counters);
    EXPECT_TRUE(BuildBatch(m_settings, {a, unreadable, b}, false, prog));
    EXPECT_TRUE(QFileInfo(m_settings.strOutputFolder).isDir());
    ASSERT_EQ(prog.Tasks().size(), 2u);
    const CConversionTask &ta = prog.Tasks()[0];
    EXPECT_EQ(ta.m_strSource, QStringLiteral("/music/a.m4a"));
    EXPECT_EQ(ta.m_strDest, m_settings.strOutputFolder + QStringLiteral("a.mp3"));
    // Ratio 1 and 1001 samples over two channels: 1000, a multiple of the channel count.
    EXPECT_EQ(ta.m_nTotalSamples, 1000u);
    const CConversionTask &tb = prog.Tasks()[1];
    EXPECT_EQ(tb.m_strDest, m_settings.strOutputFolder + QStringLiteral("song.mp3"));
    EXPECT_EQ(tb.m_nOutRate, 44100u);
    EXPECT_EQ(tb.m_nOutChannels, 2u);
    EXPECT_EQ(tb.m_nTotalSamples, 182u); // 600 * (44100 * 2) / (48000 * 6) = 183.75, even: 182
    EXPECT_EQ(prog.OverallTotal(), 1182u);

    CConvProg selected(m_services.job, m_services.counters);
    EXPECT_TRUE(BuildBatch(m_settings, {a, unreadable, b}, true, selected));
    ASSERT_EQ(selected.Tasks().size(), 1u);
    EXPECT_EQ(selected.Tasks()[0].m_strSource, QStringLiteral("/music/song"));

    CConvProg none(m_services.job, m_services.counters);
    EXPECT_FALSE(BuildBatch(m_settings, {a, unreadable}, true, none));
    EXPECT_FALSE(BuildBatch(m_settings, {}, false, none));
}

TEST(TaskPlanner, TheMp3TakesTheNameWithoutItsExtension)
{
    for (const auto &[pszSource, pszMp3] : {
             std::pair{"a.m4a", "a.mp3"},
             std::pair{"Live.At.Home.M4A", "Live.At.Home.mp3"},
             std::pair{"song", "song.mp3"},
             std::pair{"Mr. Smith", "Mr. Smith.mp3"},
             std::pair{"Mr. Smith.m4a", "Mr. Smith.mp3"},
             std::pair{"version 1.0-final", "version 1.0-final.mp3"},
             std::pair{".hidden", ".hidden.mp3"},
             std::pair{"song.", "song.mp3"},
         })
        EXPECT_EQ(Mp3FileName(QString::fromUtf8(pszSource)), QString::fromUtf8(pszMp3))
            << pszSource;
}

// Feeds the runner's reports to a window whose batch runs, its runner held before the first task.
// Its opening message is a tenth one: times and speeds are shown again on the tenth message after
// it.
class ProgressLogic : public ::testing::Test
{
protected:
    ProgressLogic() : m_prog(m_services.job, m_services.counters, &m_view), m_report(m_prog)
    {
        AlignProgressMessages(m_services, 0);
        StartHeld(m_prog, m_services.job);
        // The opening message shows times when real time passed between the start and its
        // delivery, as on a busy machine; what the tests check comes after it.
        m_view.m_texts.clear();
    }
    ~ProgressLogic() override { m_prog.CancelNow(); }
    // Progress of the first file, which the test has taken.
    void Progress(const TaskFigures &figures, int nTimes = 1)
    {
        for (int i = 0; i < nTimes; ++i)
            m_report.TaskProgress(0, figures);
    }
    void Log(const QString &strText, int nSeverity) { m_report.BatchLog(strText, nSeverity, -1); }

    TestServices m_services;
    CFakeView m_view;
    CConvProg m_prog;
    IBatchReport &m_report;
};

TEST_F(ProgressLogic, PercentagesAndBars)
{
    m_report.TaskTaken(0);
    Progress({0, 0});
    EXPECT_EQ(m_view.m_texts[IDC_CURRENT_DONE], QStringLiteral(" 0.00%"));
    EXPECT_EQ(m_view.m_texts[IDC_OVERALL_DONE], QStringLiteral(" 0.00%"));
    Progress({100.5f, 42.7f});
    EXPECT_EQ(m_view.m_texts[IDC_CURRENT_DONE], QStringLiteral("100.00%"));
    EXPECT_EQ(m_view.m_bars[IDC_CURRENT_BAR], 100);
    EXPECT_EQ(m_view.m_texts[IDC_OVERALL_DONE], QStringLiteral("42.70%"));
    EXPECT_EQ(m_view.m_bars[IDC_OVERALL_BAR], 42);
    // Once the run flag is clear, progress changes nothing.
    m_prog.CancelNow();
    Progress({10, 10});
    EXPECT_EQ(m_view.m_bars[IDC_OVERALL_BAR], 42);
}

TEST_F(ProgressLogic, TimesAndSpeedsOnEveryTenthMessage)
{
    m_report.BatchStarted(m_services.clock.GetTickCount());
    m_services.clock.Advance(30000);
    const uint32_t dwTaken = m_services.clock.GetTickCount();
    m_report.TaskTaken(0);
    m_services.clock.Advance(30000);
    // 300 s of the file's audio and 1200 s of the whole batch's encoded.
    const TaskFigures figures{25, 50, 300, 0, dwTaken, 1200};
    // Nine messages before the tenth.
    Progress(figures, 9);
    EXPECT_FALSE(m_view.m_texts.contains(IDC_CURRENT_ELAPSED));
    EXPECT_FALSE(m_view.m_texts.contains(IDC_OVERALL_SPEED));
    Progress(figures);
    EXPECT_EQ(m_view.m_texts[IDC_CURRENT_ELAPSED], QStringLiteral("00:00:30"));
    EXPECT_EQ(m_view.m_texts[IDC_CURRENT_ETA], QStringLiteral("00:01:30"));
    EXPECT_EQ(m_view.m_texts[IDC_OVERALL_ELAPSED], QStringLiteral("00:01:00"));
    EXPECT_EQ(m_view.m_texts[IDC_OVERALL_ETA], QStringLiteral("00:01:00"));
    EXPECT_EQ(m_view.m_texts[IDC_CURRENT_SPEED], QStringLiteral(" 10.00x"));
    EXPECT_EQ(m_view.m_texts[IDC_OVERALL_SPEED], QStringLiteral(" 20.00x"));
    // The next message moves the percentages but not the times.
    Progress({40, 60, 600, 0, dwTaken, 1200});
    EXPECT_EQ(m_view.m_texts[IDC_CURRENT_DONE], QStringLiteral("40.00%"));
    EXPECT_EQ(m_view.m_texts[IDC_CURRENT_SPEED], QStringLiteral(" 10.00x"));
    EXPECT_EQ(m_view.m_texts[IDC_CURRENT_ETA], QStringLiteral("00:01:30"));
    EXPECT_EQ(FormatHMS(int32_t(3725.9f)), QStringLiteral("01:02:05"));
    EXPECT_EQ(FormatHMS(360000), QStringLiteral("100:00:00"));
}

// A batch that has ended shows how long it really took and no forecast, whichever way it ended;
// one that ran to its end says in its caption and last line what did not go well.
TEST(ProgressEnd, TheEndShowsItsTimesAndWhatWentWrong)
{
    const struct {
        BatchEnd end;
        BatchTally tally;       // converted, damaged, cut short, failed, not converted
        const char *pszCaption; // empty: the caption stays as it was
        const char *pszLastRow;
        int nSeverity;
        int nBar;
    } cases[] = {
        {BatchEnd::Finished,
         {3, 0, 0, 0, 0},
         "Finished Converting",
         "Finished converting, all done",
         0,
         100},
        {BatchEnd::Finished,
         {2, 0, 0, 1, 0},
         "Finished Converting (1 failed)",
         "Finished converting, 1 file(s) failed.",
         2,
         50},
        {BatchEnd::Finished,
         {2, 1, 0, 0, 0},
         "Finished Converting (1 with damaged audio)",
         "Finished converting, 1 file(s) with damaged audio.",
         1,
         100},
        {BatchEnd::Finished,
         {1, 1, 0, 2, 0},
         "Finished Converting (2 failed, 1 with damaged audio)",
         "Finished converting, 2 file(s) failed.",
         2,
         50},
        {BatchEnd::Stopped, {1, 0, 0, 1, 1}, "Conversion Stopped", "", -1, 50},
    };
    for (const auto &c : cases) {
        TestServices services;
        CFakeView view;
        CConvProg prog(services.job, services.counters, &view);
        AlignProgressMessages(services, 0);
        StartHeld(prog, services.job);
        IBatchReport &report = prog;
        const uint32_t dwStart = services.clock.GetTickCount();
        report.BatchStarted(dwStart);
        report.TaskTaken(0);
        services.clock.Advance(90000);
        for (int i = 0; i < 10; ++i)
            report.TaskProgress(0, TaskFigures{25, 50, 300, 0, dwStart});
        ASSERT_FALSE(view.m_texts[IDC_OVERALL_ETA].isEmpty());
        services.clock.Advance(30000);
        const size_t nRows = view.m_rows.size();
        report.BatchEnded(c.end, c.tally);
        // Two minutes on the test clock, and the moments the test itself took.
        EXPECT_TRUE(view.m_texts[IDC_OVERALL_ELAPSED].startsWith(QLatin1String("00:02:0")))
            << view.m_texts[IDC_OVERALL_ELAPSED].toStdString();
        EXPECT_EQ(view.m_texts[IDC_OVERALL_ETA], QString()) << c.pszCaption;
        EXPECT_EQ(view.m_texts[IDC_CURRENT_ETA], QString()) << c.pszCaption;
        EXPECT_EQ(view.m_captions.back(), QString::fromUtf8(c.pszCaption));
        EXPECT_EQ(view.m_bars[IDC_OVERALL_BAR], c.nBar) << c.pszCaption;
        if (c.nSeverity < 0) {
            EXPECT_EQ(view.m_rows.size(), nRows) << c.pszCaption;
        } else {
            ASSERT_EQ(view.m_rows.size(), nRows + 1) << c.pszCaption;
            EXPECT_EQ(view.m_rows.back().strText, QString::fromUtf8(c.pszLastRow));
            EXPECT_EQ(view.m_rows.back().nSeverity, c.nSeverity) << c.pszCaption;
        }
        prog.CancelNow();
    }
}

// A new window's first message can be a tenth one: its times count from the batch's start, not
// from whatever the tick counter held before.
TEST(ProgressStart, TimesCountFromTheStartOfTheBatch)
{
    TestServices services;
    CFakeView view;
    CConvProg prog(services.job, services.counters, &view);
    prog.SetStartDelay(0);
    AlignProgressMessages(services, 0);
    std::atomic<bool> bRelease{false};
    services.job.testHook = [&](TestPoint point, const QString &) {
        while (point == TestPoint::BatchStarting && !bRelease)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    };
    prog.Start(); // posts the opening 0 % message; the batch thread is held before its first task
    QCoreApplication::sendPostedEvents(&prog);
    EXPECT_EQ(view.m_texts.value(IDC_OVERALL_ELAPSED, QStringLiteral("00:00:00")),
              QStringLiteral("00:00:00"));
    EXPECT_EQ(view.m_texts.value(IDC_CURRENT_ELAPSED, QStringLiteral("00:00:00")),
              QStringLiteral("00:00:00"));
    bRelease = true;
    EXPECT_TRUE(PumpUntilBatchEnds(view));
}

TEST_F(ProgressLogic, LogRowsAreNumberedAcrossBatchesAndClear)
{
    const int32_t nBefore = m_services.counters.logLines.Count();
    Log(QStringLiteral("first"), 0);
    Log(QStringLiteral("careful"), 1);
    m_prog.OnClear();
    EXPECT_TRUE(m_view.m_rows.empty());
    Log(QStringLiteral("bad"), 2);
    ASSERT_EQ(m_view.m_rows.size(), 1u);
    EXPECT_EQ(m_view.m_rows[0].strNumber, QString::asprintf("%03d ", nBefore + 3));
    EXPECT_EQ(m_view.m_rows[0].strText, QStringLiteral("bad"));
    EXPECT_EQ(m_view.m_rows[0].strTime.size(), 8);
    CFakeView secondView;
    CConvProg second(m_services.job, m_services.counters, &secondView);
    static_cast<IBatchReport &>(second).BatchLog(QStringLiteral("next batch"), 0, -1);
    EXPECT_EQ(secondView.m_rows.at(0).strNumber, QString::asprintf("%03d ", nBefore + 4));
}

TEST(ProgressColours, BySeverityAndRow)
{
    EXPECT_EQ(LogTextColour(0, 7), RGB(0, 0, 255));
    EXPECT_EQ(LogTextColour(1, 7), RGB(153, 0, 0));
    EXPECT_EQ(LogTextColour(2, 7), RGB(255, 0, 0));
    EXPECT_EQ(LogTextColour(5, 7), 7u);
    EXPECT_EQ(LogRowBackground(0), RGB(255, 255, 255));
    EXPECT_EQ(LogRowBackground(1), RGB(243, 245, 252));
    EXPECT_EQ(LogRowBackground(2), RGB(255, 255, 255));
}

TEST_F(ProgressLogic, PauseAndResume)
{
    m_prog.OnPauseOrOpen();
    EXPECT_TRUE(m_prog.IsPaused());
    EXPECT_EQ(m_view.m_texts[IDC_PAUSE], QStringLiteral("Resume"));
    m_prog.OnPauseOrOpen();
    EXPECT_FALSE(m_prog.IsPaused());
    EXPECT_EQ(m_view.m_texts[IDC_PAUSE], QStringLiteral("Pause"));
    EXPECT_TRUE(m_view.m_opened.isEmpty());
}

TEST_F(ProgressLogic, CancelThenNoGoesOn)
{
    m_view.m_bAnswerYes = false;
    m_prog.OnCancel();
    EXPECT_EQ(m_view.m_questions, QStringList{QStringLiteral("Do You Want to Cancel?")});
    EXPECT_TRUE(m_prog.IsRunning());
    EXPECT_FALSE(m_prog.IsPaused());
    EXPECT_FALSE(m_view.m_bEnded);
}

// No leaves a pause the user chose: the batch stays paused and the button still offers Resume.
TEST_F(ProgressLogic, CancelThenNoKeepsAChosenPause)
{
    m_prog.OnPauseOrOpen();
    m_view.m_bAnswerYes = false;
    m_prog.OnCancel();
    EXPECT_TRUE(m_prog.IsPaused());
    EXPECT_EQ(m_view.m_texts[IDC_PAUSE], QStringLiteral("Resume"));
    m_prog.OnPauseOrOpen();
    EXPECT_FALSE(m_prog.IsPaused());
    EXPECT_EQ(m_view.m_texts[IDC_PAUSE], QStringLiteral("Pause"));
}

// A tiny percentage done forecasts more seconds than a whole number holds, or infinitely many.
TEST_F(ProgressLogic, HugeRemainingTimesShowTheLargestWholeNumber)
{
    m_report.BatchStarted(m_services.clock.GetTickCount());
    const uint32_t dwTaken = m_services.clock.GetTickCount();
    m_report.TaskTaken(0);
    m_services.clock.Advance(30000);
    Progress({1e-30f, 1e-38f, 0, 0, dwTaken}, 10);
    const QString strLargest = FormatHMS(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(m_view.m_texts[IDC_CURRENT_ETA], strLargest);
    EXPECT_EQ(m_view.m_texts[IDC_OVERALL_ETA], strLargest);
}

// Yes stops the batch and closes the window after a bounded wait (three seconds on the clock),
// even while a stage does not stop; the stage is still waited for before the window's data goes
// away.
TEST_F(Batch, CancelThenYesClosesDespiteAStuckStage)
{
    CFakeView view;
    CConvProg prog(m_services.job, m_services.counters, &view);
    // Outlives the test body: the window's end waits for the stuck stage after the body returns.
    auto pRelease = std::make_shared<std::atomic<bool>>(false);
    auto pStuck = std::make_shared<std::atomic<bool>>(false);
    // The runner, which outlives its threads.
    auto pBatch = std::make_shared<std::atomic<const CParallelBatch *>>(nullptr);
    // Once the batch is cancelled, the stuck stage moves the clock on while it waits, so that
    // the window's wait runs out without the test waiting for it.
    m_services.job.testHook = [this, pBatch, pRelease, pStuck](TestPoint point, const QString &) {
        if (point == TestPoint::EncodingChunk) {
            *pStuck = true;
            while (!*pRelease) {
                if (const CParallelBatch *pRunner = pBatch->load();
                    pRunner && !pRunner->IsRunning())
                    m_services.clock.Advance(100);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        return 0;
    };
    ASSERT_TRUE(BuildBatch(m_settings, Rows({Fixture("short.m4a")}), false, prog));
    prog.SetStartDelay(0);
    prog.Start();
    *pBatch = prog.Batch();
    ASSERT_TRUE(Eventually([&] { return pStuck->load(); }));
    view.m_bAnswerYes = true;
    const uint32_t dwBefore = m_services.clock.GetTickCount();
    prog.OnCancel();
    EXPECT_GE(m_services.clock.GetTickCount() - dwBefore, 3000u);
    EXPECT_TRUE(prog.IsPaused()); // set while the question was open
    EXPECT_FALSE(prog.IsRunning());
    EXPECT_EQ(view.m_captions.back(), QStringLiteral("Aborting, Please Wait..."));
    EXPECT_FALSE(view.m_enabled[IDC_PAUSE]);
    EXPECT_FALSE(view.m_enabled[IDCANCEL]);
    EXPECT_TRUE(view.m_bEnded);
    *pRelease = true;
}

} // namespace
