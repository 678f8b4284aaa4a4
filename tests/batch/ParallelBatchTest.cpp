#include "batch/ParallelBatch.h"
#include "batch/BatchBuilder.h"
#include "batch/BatchSupport.h"
#include "batch/LabelledLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <set>

namespace
{

// Records what a parallel batch shows.
class CFakeBatchView : public IBatchView
{
public:
    void AppendLogRow(const LogRow &row) override { m_rows.push_back(row); }
    void ShowBatchProgress(const QString &strLine) override { m_progress << strLine; }
    void BatchEnded() override { m_bEnded = true; }

    QStringList LogTexts() const
    {
        QStringList texts;
        for (const LogRow &row : m_rows)
            texts << row.strText;
        return texts;
    }
    // The lines of one file without their label, in the order they came.
    QStringList LinesOf(const QString &strLabel) const
    {
        QStringList lines;
        for (const LogRow &row : m_rows)
            if (row.strText.startsWith(strLabel))
                lines << row.strText.mid(strLabel.size());
        return lines;
    }

    std::vector<LogRow> m_rows;
    QStringList m_progress;
    bool m_bEnded = false;
};

using Outcome = TaskOutcome;

// A batch on the runner with the labelled log of a terminal.
class LabelledBatch
{
public:
    LabelledBatch(const JobServices &services, const std::vector<CConversionTask> &tasks,
                  uint32_t nJobs)
        : m_log(m_view, tasks, true), m_batch(m_log, tasks, {nJobs}, services)
    {
    }
    void Cancel() { m_batch.Cancel(); }
    bool IsRunning() const { return m_batch.IsRunning(); }

    CFakeBatchView m_view;
    CLabelledLog m_log;
    CParallelBatch m_batch;
};

// A source's rate, channels and length in frames as ffmpeg reads and decodes it.
struct SourceFacts {
    uint32_t nRate = 0;
    uint32_t nChannels = 0;
    double dFrames = 0;
};

SourceFacts ProbeSource(const QString &strPath)
{
    const QList<QByteArray> fields =
        RunTool(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("a:0"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=sample_rate,channels"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), strPath})
            .trimmed()
            .split(',');
    SourceFacts facts;
    if (fields.size() != 2)
        return facts;
    facts.nRate = fields[0].toUInt();
    facts.nChannels = fields[1].toUInt();
    if (facts.nChannels)
        facts.dFrames = double(FfmpegDecodeS32(strPath).size()) / double(facts.nChannels);
    return facts;
}

class ParallelBatch : public Batch
{
protected:
    // Delivers events until the batch has ended.
    static bool PumpUntilEnded(const LabelledBatch &run, int nMilliseconds = 300000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!run.m_batch.HasEnded() && timer.elapsed() < nMilliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return run.m_batch.HasEnded();
    }
    static std::vector<Outcome> Outcomes(const CParallelBatch &batch)
    {
        std::vector<Outcome> outcomes;
        for (const auto &result : batch.Results())
            outcomes.push_back(result.outcome);
        return outcomes;
    }
};

// Twelve files, three at a time, two of them of the same name from different folders: every MP3
// has the rate, channels and length of its own source as a reference decoder sees them, no two
// share a name, and each file's lines come in their order under its own label.
TEST_F(ParallelBatch, TwelveFilesThreeAtOnceMatchTheirSources)
{
    const std::vector<QString> sources = {
        Source(QStringLiteral("a"), "stereo44.m4a", QStringLiteral("song.m4a")),
        Source(QStringLiteral("a"), "mono22.m4a", QStringLiteral("mono22.m4a")),
        Source(QStringLiteral("a"), "stereo48.m4a", QStringLiteral("stereo48.m4a")),
        Source(QStringLiteral("a"), "surround51.m4a", QStringLiteral("surround51.m4a")),
        Source(QStringLiteral("a"), "short.m4a", QStringLiteral("short.m4a")),
        Source(QStringLiteral("a"), "quiet.m4a", QStringLiteral("quiet.m4a")),
        Source(QStringLiteral("b"), "mono8.m4a", QStringLiteral("song.m4a")),
        Source(QStringLiteral("b"), "surround71.m4a", QStringLiteral("surround71.m4a")),
        Source(QStringLiteral("b"), "faststart.m4a", QStringLiteral("faststart.m4a")),
        Source(QStringLiteral("b"), "video_first.m4a", QStringLiteral("video_first.m4a")),
        Source(QStringLiteral("b"), "stereo48.m4a", QStringLiteral("again.m4a")),
        Source(QStringLiteral("b"), "mono22.m4a", QStringLiteral("mono.m4a")),
    };
    const std::vector<CConversionTask> tasks = PlanBatch(m_settings, Rows(sources), false);
    ASSERT_EQ(tasks.size(), 12u);
    LabelledBatch run(m_services.job, tasks, 3);
    const CFakeBatchView &view = run.m_view;
    const CParallelBatch &batch = run.m_batch;
    run.m_batch.Start();
    ASSERT_TRUE(PumpUntilEnded(run));

    EXPECT_EQ(Outcomes(batch), std::vector<Outcome>(12, Outcome::Converted))
        << view.LogTexts().join(QLatin1Char('\n')).toStdString();
    std::set<QString> names;
    for (size_t i = 0; i < tasks.size(); ++i) {
        const QString strDest = batch.Results()[i].strDest;
        names.insert(strDest);
        // Automatic rate and channels: the source's, at most 44100 Hz and two channels.
        const SourceFacts source = ProbeSource(sources[i]);
        const Mp3Facts mp3 = ProbeMp3(strDest);
        EXPECT_EQ(mp3.nRate, ResolveOutputRate(m_settings, source.nRate)) << strDest.toStdString();
        EXPECT_EQ(mp3.nChannels, std::min(source.nChannels, 2u)) << strDest.toStdString();
        EXPECT_NEAR(double(mp3.nSamplesPerChannel),
                    source.dFrames * double(mp3.nRate) / double(source.nRate), 1152)
            << strDest.toStdString();

        const QString strLabel = QStringLiteral("[%1/12 %2] ")
                                     .arg(QString::number(i + 1), QFileInfo(sources[i]).fileName());
        const QStringList lines = view.LinesOf(strLabel);
        ASSERT_GE(lines.size(), 5) << strLabel.toStdString();
        EXPECT_EQ(lines.mid(0, 3), (QStringList{QStringLiteral("Start a new converting task."),
                                                QStringLiteral("Source:  %1.").arg(sources[i]),
                                                QStringLiteral("Destination: %1.").arg(strDest)}));
        EXPECT_TRUE(lines[lines.size() - 2].startsWith(QLatin1String("Time elapsed ")));
        EXPECT_EQ(lines.back(), QStringLiteral("Converting status: OK."));
    }
    EXPECT_EQ(names.size(), 12u);
    // The earlier file of a name gets it without a number.
    EXPECT_EQ(batch.Results()[0].strDest, Out(QStringLiteral("song.mp3")));
    EXPECT_EQ(batch.Results()[6].strDest, Out(QStringLiteral("song (2).mp3")));
    EXPECT_EQ(FolderEntries(Out(QString())).size(), 12);
    EXPECT_EQ(view.LogTexts().back(), QStringLiteral("Finished converting, all done"));
    ASSERT_FALSE(view.m_progress.isEmpty());
    EXPECT_TRUE(view.m_progress.back().startsWith(QLatin1String("12/12 files  ")))
        << view.m_progress.back().toStdString();
    EXPECT_FALSE(run.IsRunning());
}

// A cancel finishes every file in flight validly, as far as it was encoded, and starts no other:
// what is left is one playable MP3 for each, named as cut short, and nothing else.
TEST_F(ParallelBatch, CancelKeepsTheFilesInFlightAndNothingElse)
{
    std::vector<QString> sources;
    for (int i = 0; i < 6; ++i)
        sources.push_back(Source(QStringLiteral("in"), "long60.m4a",
                                 QStringLiteral("%1.m4a").arg(QString::number(i))));
    LabelledBatch run(m_services.job, PlanBatch(m_settings, Rows(sources), false), 3);
    const CFakeBatchView &view = run.m_view;
    const CParallelBatch &batch = run.m_batch;
    run.m_batch.Start();
    // Each of the three files in flight has encoded audio into its partial file.
    ASSERT_TRUE(PumpUntilEncoding(3));
    run.Cancel();
    ASSERT_TRUE(PumpUntilEnded(run));

    EXPECT_EQ(Outcomes(batch), (std::vector<Outcome>{Outcome::CutShort, Outcome::CutShort,
                                                     Outcome::CutShort, Outcome::NotStarted,
                                                     Outcome::NotStarted, Outcome::NotStarted}));
    EXPECT_EQ(FolderEntries(Out(QString())),
              (QStringList{QStringLiteral("0 (cut short).mp3"), QStringLiteral("1 (cut short).mp3"),
                           QStringLiteral("2 (cut short).mp3")}));
    for (int i = 0; i < 3; ++i) {
        const Mp3Facts mp3 = ProbeMp3(batch.Results()[size_t(i)].strDest);
        EXPECT_TRUE(mp3.bInfoTag) << i;
        EXPECT_EQ(mp3.nChannels, 2u) << i;
        EXPECT_GT(mp3.nSamplesPerChannel, 0u) << i;
        EXPECT_LT(mp3.nSamplesPerChannel, 60u * 44100u) << i;
    }
    EXPECT_TRUE(view.LinesOf(QStringLiteral("[4/6 3.m4a] ")).isEmpty());
    EXPECT_FALSE(view.LogTexts().contains(QStringLiteral("Finished converting, all done")));
}

// A long file with a core to spare is encoded in two segments at once, joined into one MP3 of the
// length the same file has when encoded in one piece, which leaves nothing else behind.
TEST_F(ParallelBatch, ALongFileIsSpreadOverTheFreeCores)
{
    const QString strSource = Fixture("long_chapters.m4b");
    LabelledBatch spread(m_services.job, PlanBatch(m_settings, Rows({strSource}), false), 2);
    spread.m_batch.Start();
    ASSERT_TRUE(PumpUntilEnded(spread));
    const QStringList lines = spread.m_view.LinesOf(QStringLiteral("[1/1 long_chapters.m4b] "));
    EXPECT_EQ(Outcomes(spread.m_batch), std::vector<Outcome>{Outcome::Converted})
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Encoding on 2 cores.")));
    const QString strSpread = spread.m_batch.Results()[0].strDest;
    EXPECT_EQ(FolderEntries(Out(QString())), QStringList{QStringLiteral("long_chapters.mp3")});
    EXPECT_TRUE(DecodesCleanly(strSpread));

    LabelledBatch whole(m_services.job, PlanBatch(m_settings, Rows({strSource}), false), 1);
    whole.m_batch.Start();
    ASSERT_TRUE(PumpUntilEnded(whole));
    EXPECT_FALSE(whole.m_view.LogTexts().join(QLatin1Char('\n')).contains(QLatin1String("cores")));
    EXPECT_EQ(ProbeMp3(strSpread).nSamplesPerChannel,
              ProbeMp3(whole.m_batch.Results()[0].strDest).nSamplesPerChannel);
}

// A cancel while both segments of a spread file encode keeps the audio from the start up to the
// first point not encoded, under a name that says so, and nothing of the later segment.
TEST_F(ParallelBatch, CancelOfASpreadFileKeepsItsStart)
{
    // Both segments' encoders are held, once each is well into its own span (past the later one's
    // pre-roll), until the cancel.
    std::mutex mutex;
    std::map<std::thread::id, int> chunks;
    std::atomic<bool> bHeld{false};
    const CParallelBatch *pBatch = nullptr;
    m_services.job.testHook = [&](TestPoint point, const QString &) {
        if (point != TestPoint::EncodingChunk)
            return 0;
        {
            const std::lock_guard lock(mutex);
            ++chunks[std::this_thread::get_id()];
            if (chunks.size() < 2 ||
                std::any_of(chunks.begin(), chunks.end(), [](auto &c) { return c.second < 150; }))
                return 0;
        }
        bHeld = true;
        while (pBatch->IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    };
    LabelledBatch run(m_services.job,
                      PlanBatch(m_settings, Rows({Fixture("long_chapters.m4b")}), false), 2);
    pBatch = &run.m_batch;
    run.m_batch.Start();
    ASSERT_TRUE(Eventually([&] { return bHeld.load(); }));
    run.Cancel();
    ASSERT_TRUE(PumpUntilEnded(run));

    EXPECT_EQ(Outcomes(run.m_batch), std::vector<Outcome>{Outcome::CutShort});
    EXPECT_EQ(FolderEntries(Out(QString())),
              QStringList{QStringLiteral("long_chapters (cut short).mp3")});
    const QString strCut = run.m_batch.Results()[0].strDest;
    EXPECT_TRUE(DecodesCleanly(strCut));
    // Only the first segment's audio: the second's begins where the first was not encoded yet.
    const Mp3Facts cut = ProbeMp3(strCut);
    EXPECT_GT(cut.nSamplesPerChannel, 0u);
    EXPECT_LT(cut.nSamplesPerChannel, 75u * cut.nRate);
}

// A cancel in the first pass of a levelled file, which only measures, leaves nothing; that pass
// counts as a quarter of the file's work.
TEST_F(ParallelBatch, CancelWhileALevelledFileIsMeasuredLeavesNothing)
{
    m_settings.bNormalize = true;
    std::atomic<int> nBlocks{0};
    std::atomic<bool> bHeld{false};
    const CParallelBatch *pBatch = nullptr;
    m_services.job.testHook = [&](TestPoint point, const QString &) {
        if (point == TestPoint::MeasuringLevel && ++nBlocks == 20) {
            bHeld = true;
            while (pBatch->IsRunning())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 0;
    };
    LabelledBatch run(m_services.job, PlanBatch(m_settings, Rows({Fixture("long60.m4a")}), false),
                      1);
    pBatch = &run.m_batch;
    run.m_batch.Start();
    ASSERT_TRUE(Eventually([&] { return bHeld.load(); }));
    EXPECT_GT(run.m_batch.OverallDone(), 0u);
    EXPECT_LE(run.m_batch.OverallDone() * 5, run.m_batch.OverallTotal());
    run.Cancel();
    ASSERT_TRUE(PumpUntilEnded(run));

    EXPECT_EQ(Outcomes(run.m_batch), std::vector<Outcome>{Outcome::Cancelled});
    EXPECT_TRUE(FolderEntries(Out(QString())).isEmpty());
}

// A cancel in the middle of a book split by its chapters keeps the parts finished before it whole
// and the part it cut as any file cut short; the part after it is never begun. The encoder is held
// in its second part until the cancel, so that the cut falls there.
TEST_F(ParallelBatch, CancelMidBookKeepsTheFinishedPartsAndTheCutOne)
{
    m_settings.bSplitChapters = true;
    std::atomic<int> nFiles{0};
    std::atomic<bool> bHeld{false};
    const CParallelBatch *pBatch = nullptr;
    m_services.job.testHook = [&](TestPoint point, const QString &) {
        if (point == TestPoint::CreatingUnnamedFile)
            ++nFiles;
        if (point == TestPoint::EncodingChunk && nFiles.load() == 2) {
            bHeld = true;
            while (pBatch->IsRunning())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 0;
    };
    LabelledBatch run(m_services.job,
                      PlanBatch(m_settings, Rows({Fixture("long_chapters.m4b")}), false), 1);
    pBatch = &run.m_batch;
    run.m_batch.Start();
    ASSERT_TRUE(Eventually([&] { return bHeld.load(); }));
    run.Cancel();
    ASSERT_TRUE(PumpUntilEnded(run));

    const QString strBook = Out(QStringLiteral("long_chapters"));
    const QString strCut = strBook + QStringLiteral("/02 Side A_B (cut short).mp3");
    EXPECT_EQ(Outcomes(run.m_batch), std::vector<Outcome>{Outcome::CutShort});
    EXPECT_EQ(FolderEntries(strBook), (QStringList{QStringLiteral("01 Opening.mp3"),
                                                   QStringLiteral("02 Side A_B (cut short).mp3")}));
    EXPECT_EQ(run.m_batch.Results()[0].strDest, strCut);
    // The first part whole, to its chapter's end; the cut one playable and shorter than its own.
    const Mp3Facts first = ProbeMp3(strBook + QStringLiteral("/01 Opening.mp3"));
    EXPECT_NEAR(double(first.nSamplesPerChannel) / first.nRate, 45.0, 0.005);
    const Mp3Facts cut = ProbeMp3(strCut);
    EXPECT_TRUE(DecodesCleanly(strCut));
    EXPECT_GT(cut.nSamplesPerChannel, 0u);
    EXPECT_LT(cut.nSamplesPerChannel, 85u * cut.nRate);
    const QStringList lines = run.m_view.LinesOf(QStringLiteral("[1/1 long_chapters.m4b] "));
    EXPECT_TRUE(lines.contains(QStringLiteral("Part 1 of 3: 01 Opening.mp3.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Part 2 of 3: 02 Side A_B.mp3.")));
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QLatin1String("Part 3 of 3")));
    EXPECT_EQ(lines.filter(QStringLiteral("Cut short at ")).size(), 1);
    EXPECT_TRUE(
        lines.filter(QStringLiteral("Cut short at ")).front().endsWith(strCut + QLatin1Char('.')));
}

// An error in a part leaves the parts before it and removes its own; the log says how many were
// kept.
TEST_F(ParallelBatch, AFailedPartLeavesTheFinishedOnes)
{
    m_settings.bSplitChapters = true;
    m_services.job.testHook = [](TestPoint point, const QString &strDetail) {
        return point == TestPoint::WritingOutput && strDetail.endsWith(QLatin1String("Closing.mp3"))
                   ? EIO
                   : 0;
    };
    LabelledBatch run(m_services.job,
                      PlanBatch(m_settings, Rows({Fixture("long_chapters.m4b")}), false), 1);
    run.m_batch.Start();
    ASSERT_TRUE(PumpUntilEnded(run));

    EXPECT_EQ(Outcomes(run.m_batch), std::vector<Outcome>{Outcome::Failed});
    const QString strBook = Out(QStringLiteral("long_chapters"));
    EXPECT_EQ(FolderEntries(strBook),
              (QStringList{QStringLiteral("01 Opening.mp3"), QStringLiteral("02 Side A_B.mp3")}));
    const QStringList lines = run.m_view.LinesOf(QStringLiteral("[1/1 long_chapters.m4b] "));
    EXPECT_TRUE(lines.contains(QStringLiteral("2 of 3 parts were finished and are kept.")))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines.back(), QStringLiteral("Converting status: ERROR."));
}

// An error stops the batch from taking further files; the file in flight beside it is still
// converted whole, and the log names what the error left unconverted.
TEST_F(ParallelBatch, AnErrorStartsNoOtherFileAndFinishesThoseInFlight)
{
    const QString strMissing = m_dir.filePath(QStringLiteral("gone.m4a"));
    std::vector<FileListRow> rows = Rows({Fixture("stereo44.m4a"), Fixture("short.m4a"),
                                          Fixture("mono8.m4a"), Fixture("mono22.m4a")});
    // The second file disappears after it was listed.
    rows[1].strFolder = m_dir.path() + QLatin1Char('/');
    rows[1].strName = QStringLiteral("gone.m4a");
    LabelledBatch run(m_services.job, PlanBatch(m_settings, rows, false), 2);
    const CFakeBatchView &view = run.m_view;
    const CParallelBatch &batch = run.m_batch;
    run.m_batch.Start();
    ASSERT_TRUE(PumpUntilEnded(run));

    EXPECT_EQ(Outcomes(batch), (std::vector<Outcome>{Outcome::Converted, Outcome::Failed,
                                                     Outcome::NotStarted, Outcome::NotStarted}));
    EXPECT_EQ(FolderEntries(Out(QString())), QStringList{QStringLiteral("stereo44.mp3")});
    EXPECT_EQ(view.LinesOf(QStringLiteral("[2/4 gone.m4a] ")),
              (QStringList{QStringLiteral("Start a new converting task."),
                           QStringLiteral("Source:  %1.").arg(strMissing),
                           QStringLiteral("Destination: %1.").arg(Out(QStringLiteral("gone.mp3"))),
                           QStringLiteral("File Error: No such file or directory"),
                           QStringLiteral("Converting status: ERROR.")}));
    EXPECT_EQ(view.LinesOf(QStringLiteral("[3/4 mono8.m4a] ")),
              QStringList{QStringLiteral("Not converted: %1.").arg(Fixture("mono8.m4a"))});
    EXPECT_EQ(view.LinesOf(QStringLiteral("[1/4 stereo44.m4a] ")).back(),
              QStringLiteral("Converting status: OK."));
    EXPECT_FALSE(view.LogTexts().contains(QStringLiteral("Finished converting, all done")));
}

// The finished files of an album wait unnamed until its last file is done, also two at once; then
// all three are named, each with the album's frames. The last file's encoder is held until the
// other two have ended.
TEST_F(ParallelBatch, AnAlbumIsNamedWhenItsLastFileIsDone)
{
    std::vector<QString> sources;
    for (const char *pszName : {"a.m4a", "b.m4a", "c.m4a"})
        sources.push_back(Source(QStringLiteral("in"), "tagged.m4a", QLatin1String(pszName)));
    std::atomic<int> nFiles{0};
    std::atomic<bool> bRelease{false};
    m_services.job.testHook = [&](TestPoint point, const QString &) {
        // The encoder thread that creates the third file is the one held.
        static thread_local bool tbLast = false;
        if (point == TestPoint::CreatingUnnamedFile)
            tbLast = ++nFiles == 3;
        if (point == TestPoint::EncodingChunk && tbLast)
            while (!bRelease.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    };
    LabelledBatch run(m_services.job, PlanBatch(m_settings, Rows(sources), false), 2);
    const CFakeBatchView &view = run.m_view;
    run.m_batch.Start();
    const auto ended = [&view] {
        return view.LogTexts().filter(QStringLiteral("Converting status: OK.")).size();
    };
    QElapsedTimer timer;
    timer.start();
    while (ended() < 2 && timer.elapsed() < 300000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(ended(), 2);
    EXPECT_EQ(FolderEntries(Out(QString())), QStringList());
    bRelease = true;
    ASSERT_TRUE(PumpUntilEnded(run));

    EXPECT_EQ(Outcomes(run.m_batch), std::vector<Outcome>(3, Outcome::Converted));
    EXPECT_EQ(
        FolderEntries(Out(QString())),
        (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")}));
    for (const QString &strName : FolderEntries(Out(QString()))) {
        const QString strTags = QString::fromUtf8(
            RunTool(QStringLiteral("ffprobe"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                     QStringLiteral("format_tags=REPLAYGAIN_TRACK_GAIN,REPLAYGAIN_ALBUM_GAIN"),
                     QStringLiteral("-of"), QStringLiteral("csv=p=0"), Out(strName)})
                .trimmed());
        // Three copies of one source: the album is as loud as each of them.
        const QStringList gains = strTags.split(QLatin1Char(','));
        ASSERT_EQ(gains.size(), 2) << strTags.toStdString();
        EXPECT_FALSE(gains[0].isEmpty());
        EXPECT_NEAR(gains[1].section(QLatin1Char(' '), 0, 0).toDouble(),
                    gains[0].section(QLatin1Char(' '), 0, 0).toDouble(), 0.015)
            << strTags.toStdString();
    }
}

} // namespace
