#pragma once

#include "batch/ConvProgView.h"

#include <QHash>
#include <QStringList>
#include <vector>

// Records what the progress logic shows, and answers its question with m_bAnswerYes.
class CFakeView : public IConvProgView
{
public:
    void SetControlText(int nControl, const QString &strText) override
    {
        // A second text for the same control replaces the first.
        m_texts[nControl] = strText;
    }
    void SetBarPosition(int nControl, int nPosition) override { m_bars[nControl] = nPosition; }
    void EnableControl(int nControl, bool bEnable) override { m_enabled[nControl] = bEnable; }
    void SetCaption(const QString &strCaption) override { m_captions << strCaption; }
    void AppendLogRow(const LogRow &row) override { m_rows.push_back(row); }
    // Later LogTexts calls then see only rows appended after this clear.
    void ClearLog() override { m_rows.clear(); }
    void FitLogColumn() override { ++m_nFits; }
    bool AskYesNo(const QString &strQuestion) override
    {
        m_questions << strQuestion;
        return m_bAnswerYes;
    }
    void OpenFolder(const QString &strFolder) override { m_opened << strFolder; }
    void EndDialog(int) override { m_bEnded = true; }
    void BatchEnded() override { m_bBatchEnded = true; }
    bool IsActive() override { return m_bActive; }

    // Keeps the rows' order and drops every row field except the text.
    QStringList LogTexts() const
    {
        QStringList texts;
        for (const LogRow &row : m_rows)
            texts << row.strText;
        return texts;
    }

    QHash<int, QString> m_texts;
    QHash<int, int> m_bars;
    QHash<int, bool> m_enabled;
    QStringList m_captions;
    std::vector<LogRow> m_rows;
    int m_nFits = 0;
    QStringList m_questions;
    bool m_bAnswerYes = false;
    QStringList m_opened;
    bool m_bEnded = false;
    bool m_bBatchEnded = false;
    bool m_bActive = true; // false: the user is in another window
};
