#include "batch/ConvProg.h"
#include "batch/DestinationPath.h"
#include "engine/Engine.h"
#include "platform/ConvEvents.h"
#include "platform/MessageTarget.h"
#include "platform/TickCount.h"

#include <QFileInfo>
#include <chrono>
#include <thread>

namespace
{

constexpr uint32_t kStageJoinMs = 10000;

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

void CConvProg::JoinStage(const CThreadSlot &slot)
{
    if (slot.Join(kStageJoinMs))
        return;
    // A stage still running must not run on into the next task's buffers and counters; every
    // stage ends soon after the run flag is cleared.
    m_bRunning = 0;
    while (!slot.Join(kStageJoinMs)) {
    }
}

void CConvProg::RunBatch()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(m_nStartDelayMs));
    PostCall(this, [this] { m_nTimerId = startTimer(1000); });
    const uint32_t nBatchStart = GetTickCount();
    m_dwBatchStart = nBatchStart;
    m_nCurTask = 0;
    const int32_t nTasks = int32_t(m_arrTasks.size());
    const QString strSeparator(99, QLatin1Char('-'));

    while (m_nCurTask < nTasks && m_bRunning) {
        PostLog(strSeparator, LogInfo);
        const uint32_t nTaskStart = GetTickCount();
        const QString strCaption =
            QStringLiteral("Converting %1/%2").arg(m_nCurTask + 1).arg(nTasks);
        CallOnWindow([this, strCaption] { m_pView->SetCaption(strCaption); });
        CConversionTask t = m_arrTasks[size_t(m_nCurTask.load())];

        const qsizetype nSlash = t.m_strDest.lastIndexOf(QLatin1Char('/'));
        const QString strFolder = nSlash < 0 ? QString() : t.m_strDest.left(nSlash);
        if (!QFileInfo(strFolder).isDir() && !CreateFolderTree(strFolder)) {
            PostError(QStringLiteral("Fail to create folder %1 !").arg(strFolder));
            break;
        }
        if (PathTaken(t.m_strDest))
            t.m_strDest = MakeUniquePath(t.m_strDest);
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
        JoinStage(m_pProcessingThread);
        JoinStage(m_pEncoderThread);

        if (m_bRunning) {
            const float fElapsed = SecondsSince(nTaskStart);
            PostLog(QString::asprintf("Time elapsed %.2f secs, speed %.2fx.", double(fElapsed),
                                      double(m_fTaskSeconds / fElapsed)),
                    LogInfo);
            PostLog(QStringLiteral("Converting status: OK."), LogInfo);
        } else {
            PostLog(QStringLiteral("Converting status: ERROR."), LogError);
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
    }
}
