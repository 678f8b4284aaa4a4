/*
 * Drives the progress window for a batch run by CParallelBatch. Start resets the view and the
 * per-task records and launches the batch; its IBatchReport calls then arrive on this object's
 * thread. Log lines are buffered per task and flushed in task order, so a later task's lines wait
 * until every earlier task has ended. The display follows the lowest-numbered task still in
 * flight. Progress refreshes bars and percentages on every message and times on every tenth. The
 * end calls switch the buttons to Open Dir and Finish.
 */
#include "batch/ConvProg.h"

#include "batch/BatchTally.h"
#include "batch/LogRows.h"
#include "engine/LogSeverity.h"
#include "platform/TimeText.h"
#include "settings/EncoderSettings.h"

#include <QCoreApplication>
#include <QTimerEvent>
#include <limits>

namespace
{

// The stage threads and the batch's own, 1000 ms each, on the services' clock.
constexpr uint32_t kJoinAfterCancelMs = 3000;
// Each Join call waits up to this long, so Abort checks its deadline about every 10 ms.
constexpr uint32_t kJoinPollMs = 10;

// Used when no view is given: every call does nothing and AskYesNo answers no, so OnCancel never
// cancels through it.
class CNullView : public IConvProgView
{
public:
    void SetControlText(int, const QString &) override {}
    void SetBarPosition(int, int) override {}
    void EnableControl(int, bool) override {}
    void SetCaption(const QString &) override {}
    void AppendLogRow(const LogRow &) override {}
    void ClearLog() override {}
    void FitLogColumn() override {}
    bool AskYesNo(const QString &) override { return false; }
    void OpenFolder(const QString &) override {}
    void EndDialog(int) override {}
};

QString Percent(float f)
{
    // For example, 7.5 gives " 7.50%", padded to five characters before the sign.
    return QString::asprintf("%5.2lf%%", double(f));
}

QString Speed(float fSeconds, float fElapsed)
{
    // Audio seconds per wall second: 120 s encoded in 40 s gives "  3.00x".
    return QString::asprintf(" %5.2fx", double(fSeconds / fElapsed));
}

// A forecast from a tiny percentage done can exceed every whole number of seconds.
int32_t WholeSeconds(float fSeconds)
{
    constexpr float kMax = float(std::numeric_limits<int32_t>::max());
    // For example, 1e12 seconds gives INT32_MAX rather than an out-of-range float-to-int
    // conversion.
    return fSeconds < kMax ? int32_t(fSeconds) : std::numeric_limits<int32_t>::max();
}

} // namespace

CConvProg::CConvProg(const JobServices &services, Counters &counters, IConvProgView *pView,
                     IDesktopSignals *pDesktop)
    : m_services(services), m_counters(counters),
      m_pNoView(pView ? nullptr : std::make_unique<CNullView>()),
      m_pView(pView ? pView : m_pNoView.get()), m_desktop(pDesktop ? *pDesktop : m_noDesktop)
{
}

CConvProg::~CConvProg()
{
    // A batch still running is told to cancel before it is destroyed.
    if (m_pBatch)
        m_pBatch->Cancel();
    // The runner's end waits for every thread of the batch, delivering what they post meanwhile.
    m_pBatch.reset();
    // Discards events still queued for this object, such as log lines the batch threads posted.
    QCoreApplication::removePostedEvents(this);
}

void CConvProg::Start()
{
    for (int nBar : {IDC_CURRENT_BAR, IDC_OVERALL_BAR})
        m_pView->SetBarPosition(nBar, 0);
    m_desktop.Started();
    // Times shown before the runner's first task count from now, not from the counter's zero.
    const uint32_t nNow = m_services.clock.GetTickCount();
    m_dwBatchStart = nNow;
    m_dwTaskStart = nNow;
    // One record per task, so that report calls index m_shown by task number; flushing starts at
    // block 0.
    m_shown.assign(m_arrTasks.size(), TaskShown{});
    m_nNextBlock = 0;
    m_inFlight.clear();
    // Opening lines get severity 0 and go straight to the view, ahead of every task's block.
    for (const QString &strLine : m_openingLines)
        AppendLogRow(strLine, 0);
    IBatchReport &report = *this;
    m_pBatch = std::make_unique<CParallelBatch>(report, m_arrTasks, m_settings, m_services);
    m_pBatch->Start();
    // Shows 0 % at once; ShowProgress returns early unless the batch is running.
    ShowProgress(0, 0);
}

void CConvProg::SetTasks(std::vector<CConversionTask> tasks)
{
    // The batch's planned total is the sum over its tasks: tasks of 1000 and 3000 give 4000.
    uint64_t nTotal = 0;
    for (const CConversionTask &task : tasks)
        nTotal += task.PlannedWork();
    m_nOverallTotal = nTotal;
    m_arrTasks = std::move(tasks);
}

void CConvProg::ShowProgress(float c, float b)
{
    if (!IsRunning())
        return;
    // Every progress message is counted in the shared counters; the count decides which messages
    // also refresh times.
    const uint32_t nCount = ++m_counters.nProgressMessages;
    // Values over 100 are clamped to 100; negative values pass through.
    c = c > 100 ? 100 : c;
    b = b > 100 ? 100 : b;
    m_pView->SetControlText(IDC_CURRENT_DONE, Percent(c));
    m_pView->SetControlText(IDC_OVERALL_DONE, Percent(b));
    m_pView->SetBarPosition(IDC_OVERALL_BAR, int(b));
    m_pView->SetBarPosition(IDC_CURRENT_BAR, int(c));
    m_desktop.Progress(b);
    // Times and speeds change about once a second, on every tenth message.
    if (nCount % 10 != 0)
        return;
    const uint32_t nNow = m_services.clock.GetTickCount();
    // Elapsed task and batch seconds; unsigned subtraction stays correct across a wrap of the tick
    // counter.
    const float f = float(nNow - m_dwTaskStart) / 1000.0f;
    const float t = float(nNow - m_dwBatchStart) / 1000.0f;
    // Skips times in a task's first tenth of a second, where dividing by f would give wild speeds.
    if (f <= 0.1f)
        return;
    m_pView->SetControlText(IDC_CURRENT_ELAPSED, FormatHMS(int32_t(f)));
    if (c > 0)
        m_pView->SetControlText(IDC_CURRENT_ETA, FormatHMS(WholeSeconds((100 - c) * f / c)));
    m_pView->SetControlText(IDC_OVERALL_ELAPSED, FormatHMS(int32_t(t)));
    if (b > 0)
        m_pView->SetControlText(IDC_OVERALL_ETA, FormatHMS(WholeSeconds((100 - b) * t / b)));
    m_pView->SetControlText(IDC_CURRENT_SPEED, Speed(m_fTaskSeconds, f));
    m_pView->SetControlText(IDC_OVERALL_SPEED, Speed(m_fOverallSeconds, t));
}

void CConvProg::AppendLogRow(const QString &strText, int nSeverity)
{
    m_pView->AppendLogRow(m_counters.logLines.NumberRow(strText, nSeverity));
}

void CConvProg::OnConvDone(const BatchTally &tally)
{
    m_bFinished = true;
    // Only a batch whose every file was converted shows 100 %; one with failures keeps what it
    // reached, as a stopped one does.
    if (tally.nFailed == 0) {
        m_pView->SetControlText(IDC_CURRENT_DONE, QStringLiteral("100.00%"));
        m_pView->SetBarPosition(IDC_CURRENT_BAR, 100);
        m_pView->SetControlText(IDC_OVERALL_DONE, QStringLiteral("100.00%"));
        m_pView->SetBarPosition(IDC_OVERALL_BAR, 100);
    }
    ShowEndTimes();
    m_pView->EnableControl(IDC_PAUSE, true);
    m_pView->SetControlText(IDC_PAUSE, QStringLiteral("Open Dir"));
    m_pView->SetControlText(IDCANCEL, QStringLiteral("Finish"));
    const QString strRemarks = tally.Remarks();
    // For example, one failure gives "Finished Converting (1 failed)".
    m_pView->SetCaption(strRemarks.isEmpty()
                            ? QStringLiteral("Finished Converting")
                            : QStringLiteral("Finished Converting (%1)").arg(strRemarks));
    const auto [strLine, nSeverity] = tally.FinishedLine();
    AppendLogRow(strLine, nSeverity);
}

void CConvProg::OnConvStopped()
{
    // The bars and figures keep what the batch reached; Finish closes without a question.
    ShowEndTimes();
    m_pView->EnableControl(IDC_PAUSE, true);
    m_pView->SetControlText(IDC_PAUSE, QStringLiteral("Open Dir"));
    m_pView->SetControlText(IDCANCEL, QStringLiteral("Finish"));
    m_pView->SetCaption(QStringLiteral("Conversion Stopped"));
}

void CConvProg::ShowEndTimes()
{
    // Nothing remains to be waited for; the batch took as long as it took.
    m_pView->SetControlText(IDC_OVERALL_ELAPSED,
                            FormatHMS(int32_t(m_services.clock.SecondsSince(m_dwBatchStart))));
    m_pView->SetControlText(IDC_CURRENT_ETA, QString());
    m_pView->SetControlText(IDC_OVERALL_ETA, QString());
}

void CConvProg::OnPauseOrOpen()
{
    if (IsRunning()) {
        const bool bPaused = !IsPaused();
        m_pBatch->SetPaused(bPaused);
        // The button names what the next click does: Resume while paused, Pause while running.
        m_pView->SetControlText(IDC_PAUSE,
                                bPaused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    } else {
        m_pView->OpenFolder(m_strOutputFolder);
    }
}

void CConvProg::OnCancel()
{
    if (IsRunning()) {
        // No leaves the batch as it was, a pause the user chose included, so that the pause
        // state and the button's text keep agreeing.
        const bool bWasPaused = IsPaused();
        // The batch pauses while the question is open, so no file progresses while the user
        // decides.
        m_pBatch->SetPaused(true);
        if (!m_pView->AskYesNo(QStringLiteral("Do You Want to Cancel?"))) {
            m_pBatch->SetPaused(bWasPaused);
            return;
        }
        Abort();
    }
    // Also reached when nothing is running, so Finish closes the window.
    m_pView->EndDialog(0);
}

void CConvProg::CancelNow()
{
    // Like OnCancel, but without asking.
    if (IsRunning())
        Abort();
    m_pView->EndDialog(0);
}

void CConvProg::Abort()
{
    m_pBatch->Cancel();
    m_pView->EnableControl(IDC_PAUSE, false);
    m_pView->EnableControl(IDCANCEL, false);
    m_pView->SetCaption(QStringLiteral("Aborting, Please Wait..."));
    m_pView->Repaint();
    // The wait is bounded; a thread still running then is waited for by the destructor, which
    // keeps handling messages meanwhile.
    const uint32_t dwStart = m_services.clock.GetTickCount();
    // Polls Join until the batch ends or 3000 ms pass; the condition does all the work, so the
    // loop body is empty.
    while (!m_pBatch->Join(kJoinPollMs) &&
           m_services.clock.GetTickCount() - dwStart < kJoinAfterCancelMs) {
    }
}

void CConvProg::OnClear()
{
    m_pView->ClearLog();
}

void CConvProg::timerEvent(QTimerEvent *pEvent)
{
    // Only the batch's own timer is handled here; any other timer goes to QObject.
    if (pEvent->timerId() != m_nTimerId)
        return QObject::timerEvent(pEvent);
    if (IsRunning()) {
        m_pView->FitLogColumn();
    } else {
        // Once the batch stops, the timer stops itself and the id is reset to 0.
        killTimer(m_nTimerId);
        m_nTimerId = 0;
    }
}

void CConvProg::BatchStarted(uint32_t dwStart)
{
    // Replaces the start time set in Start with the batch's own.
    m_dwBatchStart = dwStart;
    m_nTimerId = startTimer(1000);
}

void CConvProg::TaskTaken(size_t nTask)
{
    // Each task's block opens with a separator line of 99 dashes.
    m_shown[nTask].pending.emplace_back(QString(99, QLatin1Char('-')), LogInfo);
    m_inFlight.insert(nTask);
    // A task taken while its block is the first unended one shows its separator at once.
    FlushBlocks();
    FollowOldestInFlight();
}

void CConvProg::TaskLog(size_t nTask, const QString &strText, int nSeverity)
{
    m_shown[nTask].pending.emplace_back(strText, nSeverity);
    FlushBlocks();
}

void CConvProg::TaskNamed(size_t nTask, const QString &strSource, const QString &strDest)
{
    m_shown[nTask].strSource = strSource;
    m_shown[nTask].strDest = strDest;
    // Only the displayed task updates the name fields; the others are stored for when
    // FollowOldestInFlight switches to them.
    if (nTask == m_nCurrent) {
        m_pView->SetControlText(IDC_SOURCE, strSource);
        m_pView->SetControlText(IDC_DESTINATION, strDest);
    }
}

void CConvProg::TaskProgress(size_t nTask, const TaskFigures &figures)
{
    m_shown[nTask].figures = figures;
    // File figures are drawn only for the displayed task, but the overall seconds come from
    // whichever task reported last.
    if (nTask == m_nCurrent)
        ShowAsCurrent(figures);
    m_fOverallSeconds = figures.fOverallSeconds;
    // Passes the displayed task's file percentage, not this task's.
    ShowProgress(m_fCurrentPercent, figures.fBatchPercent);
}

void CConvProg::TaskEnded(size_t nTask, TaskOutcome)
{
    // Marked ended before the flush, so FlushBlocks can move past this block and release the lines
    // later tasks hold.
    m_shown[nTask].bEnded = true;
    m_inFlight.erase(nTask);
    FlushBlocks();
    FollowOldestInFlight();
}

void CConvProg::BatchLog(const QString &strText, int nSeverity, int)
{
    AppendLogRow(strText, nSeverity);
}

void CConvProg::BatchEnded(BatchEnd end, const BatchTally &tally)
{
    // A cancelled end leaves the view's buttons and caption as they are.
    if (end == BatchEnd::Finished)
        OnConvDone(tally);
    else if (end == BatchEnd::Stopped)
        OnConvStopped();
    m_tally = tally;
    m_desktop.Ended(tally, m_pView->IsActive());
    m_pView->BatchEnded();
}

void CConvProg::FlushBlocks()
{
    // Example: tasks 0 and 1 run and task 1 logs first. Its lines wait in pending until task 0
    // ends, and then both blocks appear in order.
    while (m_nNextBlock < m_shown.size()) {
        TaskShown &block = m_shown[m_nNextBlock];
        for (const auto &[strText, nSeverity] : block.pending)
            AppendLogRow(strText, nSeverity);
        block.pending.clear();
        // An unended block stays first; later blocks keep their lines pending.
        if (!block.bEnded)
            return;
        ++m_nNextBlock;
    }
}

void CConvProg::FollowOldestInFlight()
{
    // Between two files, and after the last, the display stays with the file that ended.
    if (m_inFlight.empty() || *m_inFlight.begin() == m_nCurrent)
        return;
    m_nCurrent = *m_inFlight.begin();
    // m_nCurTask mirrors the displayed index.
    m_nCurTask = int32_t(m_nCurrent);
    const TaskShown &task = m_shown[m_nCurrent];
    m_pView->SetCaption(QStringLiteral("Converting %1/%2")
                            .arg(QString::number(m_nCurrent + 1), QString::number(m_shown.size())));
    // An empty destination means TaskNamed has not come yet for this task, so the fields keep the
    // previous file's names.
    if (!task.strDest.isEmpty()) {
        m_pView->SetControlText(IDC_SOURCE, task.strSource);
        m_pView->SetControlText(IDC_DESTINATION, task.strDest);
    }
    TaskFigures figures = task.figures;
    // A file that has not reported yet began when it was taken, about now.
    if (figures.dwTaskStart == 0)
        figures.dwTaskStart = m_services.clock.GetTickCount();
    ShowAsCurrent(figures);
}

void CConvProg::ShowAsCurrent(const TaskFigures &figures)
{
    // Only stores the figures; the next ShowProgress call draws them.
    m_nFileDone = figures.nFileDone;
    m_fTaskSeconds = figures.fTaskSeconds;
    m_dwTaskStart = figures.dwTaskStart;
    m_fCurrentPercent = figures.fFilePercent;
}
