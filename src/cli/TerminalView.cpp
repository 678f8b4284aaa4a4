#include "cli/TerminalView.h"

#include "batch/ConvProg.h"
#include "platform/PathBytes.h"
#include "platform/TickCount.h"

#include <QCoreApplication>
#include <unistd.h>

namespace
{

constexpr uint32_t kRedrawMs = 100;

// The nearest terminal colours to the log's severity colours (blue, dark red, red).
const char *AnsiColour(int nSeverity)
{
    switch (CConvProg::LogTextColour(nSeverity, 0)) {
    case RGB(0, 0, 255):
        return "\033[34m";
    case RGB(153, 0, 0):
        return "\033[31m";
    case RGB(255, 0, 0):
        return "\033[1;91m";
    default:
        return "";
    }
}

} // namespace

CTerminalView::CTerminalView(std::FILE *pOut, bool bQuiet)
    : m_pOut(pOut), m_bQuiet(bQuiet), m_bTerminal(isatty(fileno(pOut)) == 1)
{
}

CTerminalView::~CTerminalView()
{
    ClearProgress();
}

void CTerminalView::SetControlText(int nControl, const QString &strText)
{
    m_texts[nControl] = strText.trimmed();
    DrawProgress(false);
}

void CTerminalView::SetCaption(const QString &strCaption)
{
    m_strCaption = strCaption;
    DrawProgress(true);
}

void CTerminalView::AppendLogRow(const LogRow &row)
{
    // Quiet still names the files an error left unconverted, each once: nothing else would.
    if (m_bQuiet && row.nSeverity < 2 && !row.strText.contains(QLatin1String("Not converted: ")))
        return;
    ClearProgress();
    const QByteArray line =
        (row.strNumber + row.strTime + QLatin1Char(' ') + DisplayPath(row.strText)).toLocal8Bit();
    if (m_bTerminal)
        std::fprintf(m_pOut, "%s%s\033[0m\n", AnsiColour(row.nSeverity), line.constData());
    else
        std::fprintf(m_pOut, "%s\n", line.constData());
    DrawProgress(true);
}

void CTerminalView::ShowBatchProgress(const QString &strLine)
{
    m_strBatchLine = strLine;
    DrawProgress(false);
}

void CTerminalView::DrawProgress(bool bForce)
{
    if (!m_bTerminal || m_bQuiet || m_bClosed ||
        (m_strCaption.isEmpty() && m_strBatchLine.isEmpty()))
        return;
    const uint32_t nNow = GetTickCount();
    if (!bForce && nNow - m_nLastDraw < kRedrawMs)
        return;
    m_nLastDraw = nNow;
    const auto text = [&](int nControl, const char *pszDefault) {
        return m_texts.value(nControl, QLatin1String(pszDefault));
    };
    // A parallel batch says the whole line; the window's logic fills in the controls it shows.
    const QString strLine =
        !m_strBatchLine.isEmpty()
            ? m_strBatchLine
            : QStringLiteral("%1  file %2  batch %3  speed %4  elapsed %5  ETA %6")
                  .arg(m_strCaption, text(IDC_CURRENT_DONE, "0.00%"),
                       text(IDC_OVERALL_DONE, "0.00%"), text(IDC_OVERALL_SPEED, "0.00x"),
                       text(IDC_OVERALL_ELAPSED, "00:00:00"), text(IDC_OVERALL_ETA, "00:00:00"));
    std::fprintf(m_pOut, "\r\033[K%s", strLine.toLocal8Bit().constData());
    std::fflush(m_pOut);
    m_bLineShown = true;
}

void CTerminalView::ClearProgress()
{
    if (!m_bLineShown)
        return;
    std::fprintf(m_pOut, "\r\033[K");
    std::fflush(m_pOut);
    m_bLineShown = false;
}

void CTerminalView::EndDialog(int)
{
    ClearProgress();
    m_bClosed = true;
    QCoreApplication::quit();
}

void CTerminalView::BatchEnded()
{
    m_bBatchEnded = true;
    if (!m_bClosed)
        EndDialog(0);
}
