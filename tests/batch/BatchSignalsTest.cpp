#include "batch/BatchSignals.h"
#include "batch/BatchBuilder.h"
#include "batch/BatchSupport.h"
#include "batch/BatchTally.h"
#include "platform/DesktopSignals.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace
{

// Records what would reach the desktop while it lives.
class RecordingDesktop : public IDesktopSignals
{
public:
    void ShowNotice(const QString &strSummary, const QString &strBody) override
    {
        m_notices << strSummary + QLatin1Char('|') + strBody;
    }
    void ShowLauncherProgress(double fProgress, bool bVisible) override
    {
        m_progress.emplace_back(fProgress, bVisible);
    }
    QStringList m_notices;
    std::vector<std::pair<double, bool>> m_progress;
};

using Progress = std::vector<std::pair<double, bool>>;

// The entry hears the start, each new whole percent once, and the end; never more often.
TEST(BatchSignals, ProgressGoesOutWhenTheWholePercentageChanges)
{
    RecordingDesktop desktop;
    {
        CBatchSignals signals(desktop);
        signals.Progress(5); // before the start: nothing runs yet
        signals.Started();
        for (const float f : {0.0f, 0.4f, 0.99f, 1.0f, 1.7f, 55.2f, 55.9f, 100.0f, 130.0f})
            signals.Progress(f);
        EXPECT_EQ(desktop.m_progress,
                  (Progress{{0.0, true}, {0.01, true}, {0.55, true}, {1.0, true}}));
        signals.Ended(BatchTally{3, 0, 0, 0, 0}, true);
        signals.Progress(100);
        signals.Ended(BatchTally{3, 0, 0, 0, 0}, false);
    }
    // Cleared once, at the end, and no notice while the user was in the window.
    EXPECT_EQ(desktop.m_progress.size(), 5u);
    EXPECT_EQ(desktop.m_progress.back(), std::make_pair(1.0, false));
    EXPECT_TRUE(desktop.m_notices.isEmpty());
}

// Whatever way a batch ends, the user in another window hears how it went.
TEST(BatchSignals, TheEndIsNoticedWhenTheWindowIsNotActive)
{
    struct Case {
        BatchTally tally; // converted, damaged, cut short, failed, not converted
        const char *pszNotice;
    };
    const Case cases[] = {
        {{26, 0, 0, 0, 0}, "Sonwick: converted 26 files|"},
        {{1, 0, 0, 0, 0}, "Sonwick: converted 1 file|"},
        {{23, 0, 0, 3, 0}, "Sonwick: converted 23 files, 3 failed|"},
        {{2, 0, 0, 1, 2},
         "Sonwick: converted 2 files, 1 failed|Stopped with 2 files not converted."},
        {{0, 0, 0, 0, 1}, "Sonwick: converted 0 files|Stopped with 1 file not converted."},
        {{3, 1, 0, 0, 0}, "Sonwick: converted 3 files, 1 with damaged audio|"},
        {{4, 0, 2, 0, 6},
         "Sonwick: converted 4 files, 2 cut short|Stopped with 6 files not "
         "converted."},
    };
    for (const Case &c : cases) {
        RecordingDesktop desktop;
        CBatchSignals signals(desktop);
        signals.Started();
        signals.Ended(c.tally, false);
        EXPECT_EQ(desktop.m_notices, QStringList{QString::fromUtf8(c.pszNotice)});
        EXPECT_EQ(desktop.m_progress.back().second, false);
    }
}

// A window closed before its batch's end came leaves nothing on the entry.
TEST(BatchSignals, AnUnfinishedBatchClearsTheEntryWhenItGoes)
{
    RecordingDesktop desktop;
    {
        CBatchSignals signals(desktop);
        signals.Started();
        signals.Progress(42);
    }
    EXPECT_EQ(desktop.m_progress, (Progress{{0.0, true}, {0.42, true}, {0.42, false}}));
    EXPECT_TRUE(desktop.m_notices.isEmpty());
}

// The progress window counts what its batch converted: an error stops the batch after one file,
// leaving one, and the user in another window hears so.
TEST_F(Batch, AStoppedBatchTellsTheDesktopWhatItConverted)
{
    RecordingDesktop desktop;
    CFakeView view;
    view.m_bActive = false;
    CConvProg prog(m_services.job, m_services.counters, &view, &desktop);
    std::vector<FileListRow> rows =
        Rows({Fixture("short.m4a"), Fixture("short.m4a"), Fixture("mono8.m4a")});
    rows[1].strFolder = m_dir.path() + QLatin1Char('/');
    rows[1].strName = QStringLiteral("gone.m4a");
    ASSERT_TRUE(BuildBatch(m_settings, rows, false, prog));
    prog.Start();
    ASSERT_TRUE(PumpUntilBatchEnds(view));
    EXPECT_EQ(desktop.m_notices,
              QStringList{QStringLiteral(
                  "Sonwick: converted 1 file, 1 failed|Stopped with 1 file not converted.")});
    ASSERT_GE(desktop.m_progress.size(), 2u);
    EXPECT_EQ(desktop.m_progress.front(), std::make_pair(0.0, true));
    EXPECT_FALSE(desktop.m_progress.back().second);
}

} // namespace
