/*
 * Writes the batch log row by row on a stream, plus one progress line that is erased before each
 * row and redrawn after it, so rows never mix with it. m_bLineShown records whether the progress
 * line is currently on screen. Colours and the progress line are used only when the stream is a
 * terminal.
 */
#include "cli/TerminalView.h"

#include "batch/LogRows.h"
#include "platform/PathBytes.h"
#include "platform/TickCount.h"

#include <unistd.h>

namespace
{

// 100 ms between progress redraws, at most ten a second; a log row forces a redraw at once.
constexpr uint32_t kRedrawMs = 100;

// The nearest terminal colours to the log's severity colours (blue, dark red, red).
const char *AnsiColour(int nSeverity)
{
    // Maps by the colour the log gives a severity; any colour not listed gets no escape code.
    switch (LogTextColour(nSeverity, 0)) {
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

CTerminalView::CTerminalView(std::FILE *pOut, bool bQuiet, const IClock &clock)
    : m_pOut(pOut), m_bQuiet(bQuiet), m_bTerminal(isatty(fileno(pOut)) == 1), m_clock(clock)
{
}

// Erases a progress line still on screen, so later output does not start after it.
CTerminalView::~CTerminalView()
{
    ClearProgress();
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
    // Nothing is drawn off a terminal, in quiet mode, after BatchEnded, or before the first
    // progress line arrives.
    if (!m_bTerminal || m_bQuiet || m_bBatchEnded || m_strBatchLine.isEmpty())
        return;
    const uint32_t nNow = m_clock.GetTickCount();
    // The unsigned subtraction stays right when the tick count wraps around.
    if (!bForce && nNow - m_nLastDraw < kRedrawMs)
        return;
    m_nLastDraw = nNow;
    // "\r" returns to the line start and "\033[K" erases to its end, so a shorter line leaves no
    // trailing characters of the previous one.
    std::fprintf(m_pOut, "\r\033[K%s", m_strBatchLine.toLocal8Bit().constData());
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

void CTerminalView::BatchEnded()
{
    ClearProgress();
    m_bBatchEnded = true;
}
