#pragma once

#include "batch/ConvProgView.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <cstdio>

// The progress window on a terminal: log rows on stderr, coloured by severity when stderr is a
// terminal, and there one self-rewriting progress line, redrawn at most ten times a second.
class CTerminalView : public IConvProgView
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
    void BatchEnded() override;

    // Whether the view has closed, and whether the batch thread has ended.
    bool IsClosed() const { return m_bClosed; }

private:
    void DrawProgress(bool bForce);
    void ClearProgress();

    std::FILE *m_pOut;
    bool m_bQuiet;
    bool m_bTerminal;
    bool m_bLineShown = false;
    bool m_bClosed = false;
    uint32_t m_nLastDraw = 0;
    QString m_strCaption;
    QHash<int, QString> m_texts;
};
