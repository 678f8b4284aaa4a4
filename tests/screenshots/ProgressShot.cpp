#include "ProgressShot.h"

#include "SilentBox.h"

#include "batch/BatchBuilder.h"
#include "batch/ConvProg.h"
#include "engine/EncoderModule.h"
#include "engine/TestPoint.h"
#include "filelist/FileListRow.h"
#include "platform/ShellService.h"
#include "settings/EncoderSettings.h"
#include "support/NoShell.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <atomic>
#include <thread>

namespace
{

NoShell g_noShell;
CSilentBox g_silentBox;

// Delivers events until the condition holds, for at most a minute.
void PumpUntil(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

std::atomic<bool> g_bHeld{false};

} // namespace

CProgressShot::CProgressShot(const std::vector<QString> &names)
    : CConvProgDlg(g_noShell, g_silentBox),
      m_services{g_silentBox, m_clock, m_reservedNames, DefaultEncoderModulePath(), {}}
{
    m_pProg = std::make_unique<CConvProg>(m_services, m_counters, this);
    // A batch held on purpose is not a stalled one.
    m_pProg->SetStallLimit(3600 * 1000);
    std::vector<FileListRow> rows;
    for (const QString &strName : names) {
        const QString strPath = QStringLiteral(SONWICK_FIXTURES "/") + strName;
        if (QFileInfo::exists(strPath)) {
            rows.push_back(ReadFileRow(strPath));
        } else {
            FileListRow row = ReadFileRow(QStringLiteral(SONWICK_FIXTURES "/short.m4a"));
            row.strName = strName;
            rows.push_back(row);
        }
    }
    EncoderSettings settings;
    settings.strOutputFolder = m_out.filePath(QStringLiteral("Music")) + QLatin1Char('/');
    BuildBatch(settings, rows, false, *m_pProg);
    Attach(*m_pProg);
}

CProgressShot::~CProgressShot()
{
    // The batch's end waits for its threads, which a hold lets go once the batch stops.
    m_pProg.reset();
    g_bHeld = false;
}

void CProgressShot::Open()
{
    move(40, 40);
    show();
}

void CProgressShot::RunToTheEnd(bool bKeepGoing)
{
    m_pProg->SetKeepGoing(bKeepGoing);
    Open();
    // A stopped batch posts its last lines just before its thread ends.
    PumpUntil([this] { return m_pProg->Batch() && m_pProg->Batch()->HasEnded(); });
    QCoreApplication::sendPostedEvents();
}

void CProgressShot::HoldInFlight(uint32_t nJobs, int nPercent)
{
    m_pProg->SetJobs(nJobs);
    const uint64_t nHoldAt = m_pProg->OverallTotal() * uint64_t(nPercent) / 100;
    // Slowed, so that the files in flight move at about the same pace.
    HoldWhen([](const CConvProg &) { return true; },
             [nHoldAt](const CConvProg &prog) { return prog.Batch()->OverallDone() >= nHoldAt; });
}

void CProgressShot::HoldInLastFile(int nPercent)
{
    const size_t nLast = m_pProg->Tasks().size() - 1;
    const uint64_t nHoldAt = m_pProg->Tasks()[nLast].m_nTotalSamples * uint64_t(nPercent) / 100;
    // Slowed to a pace that lets the window show times and speeds on its way there.
    HoldWhen([nLast](const CConvProg &prog) { return prog.CurrentTask() == nLast; },
             [nHoldAt](const CConvProg &prog) { return prog.FileDone() >= nHoldAt; });
}

void CProgressShot::HoldWhen(const std::function<bool(const CConvProg &)> &slowed,
                             const std::function<bool(const CConvProg &)> &reached)
{
    m_services.testHook = [&prog = *m_pProg, slowed, reached](TestPoint point, const QString &) {
        if (point != TestPoint::EncodingChunk || !slowed(prog))
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        if (reached(prog)) {
            g_bHeld = true;
            while (prog.IsRunning())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 0;
    };
    Open();
    PumpUntil([] { return g_bHeld.load(); });
    // Long enough for the last progress message before the hold and for the log's column, which
    // is fitted once a second.
    QElapsedTimer timer;
    timer.start();
    PumpUntil([&timer] { return timer.elapsed() > 1200; });
}
