/*
 * Test helpers that build and run batches over copied fixtures into a temporary output folder,
 * pump the Qt event loop until the view reports the batch thread ended or enough partial outputs
 * hold audio, and hold or pause the runner through the services' test hook. StartHeld and
 * PauseOnTestClock each replace that hook, so the last one set wins. PauseOnTestClock's hook runs
 * on runner threads and shares its look counts and clock flag with LetPass under its mutex.
 */
#include "batch/BatchSupport.h"

#include "batch/BatchBuilder.h"
#include "settings/EncoderSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <thread>

const QString kSeparator(99, QLatin1Char('-'));

void Touch(const QString &strPath, const QByteArray &content)
{
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

bool PumpUntilBatchEnds(const CFakeView &view, int nMilliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // Each pass waits at most 10 ms for events, so the timeout is checked often.
    while (!view.m_bBatchEnded && timer.elapsed() < nMilliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Events posted just before the end flag was seen are still delivered, so the view holds the
    // batch's last messages.
    QCoreApplication::sendPostedEvents();
    return view.m_bBatchEnded;
}

std::vector<FileListRow> Rows(const std::vector<QString> &paths)
{
    std::vector<FileListRow> rows;
    for (const QString &strPath : paths)
        rows.push_back(ReadFileRow(strPath));
    return rows;
}

QStringList FolderEntries(const QString &strFolder)
{
    return QDir(strFolder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void AlignProgressMessages(TestServices &services, int nBefore)
{
    CFakeView view;
    TestServices own;
    // Its own clock and hook, the counters of the services.
    CConvProg prog(own.job, services.counters, &view);
    StartHeld(prog, own.job);
    // Times are shown only once the file has run for a moment.
    IBatchReport &report = prog;
    report.TaskTaken(0);
    TaskFigures figures;
    figures.dwTaskStart = own.clock.GetTickCount() - 30000;
    report.TaskProgress(0, figures);
    const auto send = [&] { report.TaskProgress(0, figures); };
    // The elapsed time is shown only on a tenth message.
    while (!view.m_texts.contains(IDC_CURRENT_ELAPSED))
        send();
    // After the tenth message, 9 - nBefore more sends leave nBefore counted messages before the
    // next tenth; with nBefore 3, six sends leave three.
    for (int i = nBefore; i < 9; ++i)
        send();
    // Clearing the run flag also frees the hook that StartHeld set, which waits only while prog
    // runs.
    prog.CancelNow();
}

void Batch::SetUp()
{
    // The trailing slash lets Out() and the tests append file names directly.
    m_settings.strOutputFolder = m_dir.filePath(QStringLiteral("out")) + QLatin1Char('/');
}

bool Batch::RunFiles(const std::vector<QString> &paths, CFakeView &view, CConvProg &prog)
{
    // False converts every readable row, not only the selected ones.
    if (!BuildBatch(m_settings, Rows(paths), false, prog))
        return false;
    prog.SetStartDelay(0);
    prog.Start();
    return PumpUntilBatchEnds(view);
}

QString Batch::Source(const QString &strFolder, const std::string &fixture, const QString &strName)
{
    const QString strPath = m_dir.filePath(strFolder + QLatin1Char('/') + strName);
    // EXPECT rather than ASSERT, since gtest's ASSERT needs a void function.
    EXPECT_TRUE(QDir().mkpath(QFileInfo(strPath).path()));
    EXPECT_TRUE(QFile::copy(Fixture(fixture), strPath));
    return strPath;
}

bool Batch::PumpUntilEncoding(int n) const
{
    // More than the ID3v2 tag written before the audio (the ReplayGain room, at least): the
    // file holds encoded audio, about a second of it.
    const auto encoding = [this] {
        return UnnamedFilesBeingWritten(QCoreApplication::applicationPid(), Out(QString()), 16384);
    };
    QElapsedTimer timer;
    timer.start();
    // Bounded at two minutes.
    while (encoding() < n && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return encoding() >= n;
}

void StartHeld(CConvProg &prog, JobServices &services)
{
    prog.SetTasks({CConversionTask{}});
    prog.SetStartDelay(0);
    // The hook keeps a reference to prog, so prog must outlive any batch thread that can still
    // call it.
    services.testHook = [&prog](TestPoint point, const QString &) {
        while (point == TestPoint::BatchStarting && prog.IsRunning())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    };
    prog.Start();
    // Delivers the opening message that Start posted to prog.
    QCoreApplication::sendPostedEvents(&prog);
}

PauseOnTestClock::PauseOnTestClock(CConvProg &prog, TestServices &services, uint32_t nStallLimitMs)
{
    services.job.testHook = [this, &prog, &services, nStallLimitMs](TestPoint point,
                                                                    const QString &strDetail) {
        if (point == TestPoint::BatchStarting)
            prog.Batch()->SetPaused(true);
        if (point == TestPoint::ProcessingEnded)
            ++m_nProcessingEnded;
        // Looks are counted per source file, passed as strDetail.
        if (point == TestPoint::AwaitingStage && prog.IsPaused()) {
            const std::lock_guard lock(m_mutex);
            if (m_bClockRuns)
                services.clock.Advance(nStallLimitMs);
            ++m_looks[strDetail];
        }
        return 0;
    };
}

bool PauseOnTestClock::AllLooked(const std::vector<QString> &sources,
                                 const std::map<QString, int> &since, int nLooks)
{
    const std::lock_guard lock(m_mutex);
    return std::all_of(sources.begin(), sources.end(), [&](const QString &strSource) {
        const auto it = since.find(strSource);
        // A source missing from the snapshot counts from zero looks.
        return m_looks[strSource] >= (it == since.end() ? 0 : it->second) + nLooks;
    });
}

bool PauseOnTestClock::LetPass(const std::vector<QString> &sources, int nLooks)
{
    std::map<QString, int> since;
    {
        const std::lock_guard lock(m_mutex);
        // A snapshot, so only looks taken after this call count toward nLooks.
        since = m_looks;
    }
    // False when the runners never reach nLooks looks.
    if (!Eventually([&] { return AllLooked(sources, since, nLooks); }))
        return false;
    {
        const std::lock_guard lock(m_mutex);
        m_bClockRuns = false;
        // A fresh snapshot after the clock stops, so the two looks below are both taken with the
        // clock still.
        since = m_looks;
    }
    return Eventually([&] { return AllLooked(sources, since, 2); });
}
