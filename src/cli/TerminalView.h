#pragma once

#include "batch/BatchView.h"
#include "batch/ConvProgView.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <cstdio>

// The progress window, or a parallel batch, on a terminal: log rows on stderr, coloured by
// severity when stderr is a terminal, and there one self-rewriting progress line, redrawn at most
// ten times a second. Control characters of names are shown escaped.
class CTerminalView : public IConvProgView, public IBatchView
{
public:
    CTerminalView(std::FILE *pOut, bool bQuiet);
    ~CTerminalView() override;

    void SetControlText(int nControl, const QString &strText) override;
    void SetBarPosition(int, int) override {}
    void EnableControl(int, bool) override {}
    void SetCaption(const QString &strCaption) override;
    void AppendLogRow(const LogRow &row) override;
    void ClearLog() override {}
    void FitLogColumn() override {}
    bool AskYesNo(const QString &) override { return true; }
    void OpenFolder(const QString &) override {}
    void EndDialog(int) override;
    void ShowBatchProgress(const QString &strLine) override;
    void BatchEnded() override;

    bool IsClosed() const { return m_bClosed; }
    bool HasBatchEnded() const { return m_bBatchEnded; }

private:
    void DrawProgress(bool bForce);
    void ClearProgress();

    std::FILE *m_pOut;
    bool m_bQuiet;
    bool m_bTerminal;
    bool m_bLineShown = false;
    bool m_bClosed = false;
    bool m_bBatchEnded = false;
    uint32_t m_nLastDraw = 0;
    QString m_strCaption;
    QString m_strBatchLine;
    QHash<int, QString> m_texts;
};
