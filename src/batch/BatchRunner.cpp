#include "batch/ConvProg.h"
#include "batch/DestinationPath.h"
#include "engine/Engine.h"
#include "engine/TestPoint.h"
#include "platform/ConvEvents.h"
#include "platform/MessageTarget.h"
#include "platform/SystemError.h"
#include "platform/TickCount.h"

#include <QFileInfo>
#include <chrono>
#include <thread>

namespace
{

// How often the runner looks at the stage it waits for.
constexpr uint32_t kStagePollMs = 50;

// Seconds since a tick, at least one tick, so that a speed is never a division by zero.
float SecondsSince(uint32_t nStart)
{
    const uint32_t nElapsed = GetTickCount() - nStart;
    return float(nElapsed == 0 ? 1 : nElapsed) / 1000.0f;
}

} // namespace

void CConvProg::CallOnWindow(std::function<void()> fn)
{
    CallAndWait(this, std::move(fn), [this] { return m_bRunning.load() != 0; });
}

void CConvProg::AwaitStage(const CThreadSlot &slot)
{
    const auto steps = [this] {
        return m_processingActivity.nSteps.load() + m_encoderActivity.nSteps.load();
    };
    uint64_t nSteps = steps();
    uint32_t nQuietSince = GetTickCount();
    while (!slot.Join(kStagePollMs)) {
        // A pause, however long, holds the stages inside their job; so does a backlog that is
        // still being worked through. Once the run flag is clear every stage ends soon.
        const uint64_t nNow = steps();
        if (!m_bRunning || m_bPaused || nNow != nSteps) {
            nSteps = nNow;
            nQuietSince = GetTickCount();
        } else if (GetTickCount() - nQuietSince >= m_nStallLimitMs) {
            PostError(StallText());
        }
    }
}

QString CConvProg::StallText()
{
    // Processing waiting for room is held up by the encoder, which is then the one that stalled.
    const bool bProcessing =
        !m_pProcessingThread.Join(0) && !m_processingActivity.bWaitingForRoom.load();
    return QStringLiteral("The %1 stage has stalled: no progress for %2 s and not paused.")
        .arg(bProcessing ? QStringLiteral("processing") : QStringLiteral("encoding"),
             QString::number(double(m_nStallLimitMs) / 1000.0));
}

bool CConvProg::RunTask(CConversionTask &t)
{
    const qsizetype nSlash = t.m_strDest.lastIndexOf(QLatin1Char('/'));
    const QString strFolder = nSlash < 0 ? QString() : t.m_strDest.left(nSlash);
    int nError = 0;
    if (!QFileInfo(strFolder).isDir() && !CreateFolderTree(strFolder, &nError)) {
        PostError(QStringLiteral("Fail to create folder %1 ! (%2)")
                      .arg(strFolder, SystemErrorText(nError)));
        return false;
    }
    // Reserved from the start, so that the name shown is the name written and stays the batch's.
    if (!ReserveDestination(t.m_strDest, t.m_destReservation)) {
        nError = errno;
        PostError(QStringLiteral("Error creating file %1 (%2)")
                      .arg(t.m_strDest, SystemErrorText(nError)));
        return false;
    }
    const QString strReserved = t.m_strDest;
    CallOnWindow([this, strSource = t.m_strSource, strDest = t.m_strDest] {
        m_pView->SetControlText(IDC_SOURCE, strSource);
        m_pView->SetControlText(IDC_DESTINATION, strDest);
    });
    PostLog(QStringLiteral("Start a new converting task."), LogInfo);
    PostLog(QStringLiteral("Source:  %1.").arg(t.m_strSource), LogInfo);
    PostLog(QStringLiteral("Destination: %1.").arg(t.m_strDest), LogInfo);
    m_nFileDone = 0;
    m_fTaskSeconds = 0;
    m_dwTaskStart = GetTickCount();
    g_ringDecoded->Reset();
    g_ringProcessed->Reset();

    if (!t.Convert())
        m_bRunning = 0;
    AwaitStage(m_pProcessingThread);
    AwaitStage(m_pEncoderThread);
    ReleaseDestination(strReserved, t.m_destReservation);
    // The encoder moves on to the next free name only when the reserved one was taken from it.
    if (t.m_strDest != strReserved) {
        PostLog(QStringLiteral("Destination: %1.").arg(t.m_strDest), LogInfo);
        CallOnWindow(
            [this, strDest = t.m_strDest] { m_pView->SetControlText(IDC_DESTINATION, strDest); });
    }
    return true;
}

void CConvProg::RunBatch()
{
    AtTestPoint(TestPoint::BatchStarting);
    std::this_thread::sleep_for(std::chrono::milliseconds(m_nStartDelayMs));
    PostCall(this, [this] { m_nTimerId = startTimer(1000); });
    const uint32_t nBatchStart = GetTickCount();
    m_dwBatchStart = nBatchStart;
    m_nCurTask = 0;
    const int32_t nTasks = int32_t(m_arrTasks.size());
    const QString strSeparator(99, QLatin1Char('-'));
    int32_t nFirstNotConverted = nTasks;

    while (m_nCurTask < nTasks && m_bRunning) {
        PostLog(strSeparator, LogInfo);
        const uint32_t nTaskStart = GetTickCount();
        const QString strCaption =
            QStringLiteral("Converting %1/%2")
                .arg(QString::number(m_nCurTask + 1), QString::number(nTasks));
        CallOnWindow([this, strCaption] { m_pView->SetCaption(strCaption); });
        CConversionTask t = m_arrTasks[size_t(m_nCurTask.load())];
        if (!RunTask(t)) {
            nFirstNotConverted = m_nCurTask;
            break;
        }
        if (m_bRunning) {
            const float fElapsed = SecondsSince(nTaskStart);
            PostLog(QString::asprintf("Time elapsed %.2f secs, speed %.2fx.", double(fElapsed),
                                      double(m_fTaskSeconds / fElapsed)),
                    LogInfo);
            PostLog(QStringLiteral("Converting status: OK."), LogInfo);
        } else {
            PostLog(QStringLiteral("Converting status: ERROR."), LogError);
            nFirstNotConverted = m_nCurTask;
        }
        ++m_nCurTask;
    }

    if (m_bRunning) {
        if (nTasks > 1) {
            PostLog(strSeparator, LogInfo);
            const float fTotal = SecondsSince(nBatchStart);
            PostLog(QString::asprintf("Total time elapsed %.2f secs, overall speed %.2fx.",
                                      double(fTotal), double(m_fOverallSeconds / fTotal)),
                    LogInfo);
        }
        PostMessage<ConvDoneEvent>(this);
    } else if (m_bFailed) {
        // An error stopped the batch: the failed file and every file after it stay unconverted.
        for (int32_t i = nFirstNotConverted; i < nTasks; ++i)
            PostLog(QStringLiteral("Not converted: %1.").arg(m_arrTasks[size_t(i)].m_strSource),
                    LogWarning);
    }
}
