#pragma once

#include "batch/BatchView.h"
#include "platform/TickCount.h"

#include <QString>
#include <cstdint>
#include <cstdio>

// A batch's log on a terminal: log rows on stderr, coloured by severity when stderr is a terminal,
// and there one self-rewriting progress line, redrawn at most ten times a second. Control
// characters of names are shown escaped.
class CTerminalView : public IBatchView
{
public:
    // The clock paces the redraws of the progress line.
    CTerminalView(std::FILE *pOut, bool bQuiet, const IClock &clock);
    ~CTerminalView() override;

    void AppendLogRow(const LogRow &row) override;
    void ShowBatchProgress(const QString &strLine) override;
    void BatchEnded() override;

private:
    void DrawProgress(bool bForce);
    void ClearProgress();

    std::FILE *m_pOut;
    bool m_bQuiet;
    bool m_bTerminal;
    bool m_bLineShown = false;
    bool m_bBatchEnded = false;
    const IClock &m_clock;
    uint32_t m_nLastDraw = 0;
    QString m_strBatchLine;
};
