#pragma once

#include "platform/Colour.h"

#include <QString>
#include <cstdint>

// Controls of the progress window, by the ids its views know them by.
enum ConvProgControl : int {
    IDC_CURRENT_BAR = 1073,
    IDC_OVERALL_BAR = 1074,
    IDC_PAUSE = 1075, // Pause, Resume, Open Dir
    IDC_CURRENT_DONE = 1080,
    IDC_OVERALL_DONE = 1081,
    IDC_CURRENT_SPEED = 1082,
    IDC_OVERALL_SPEED = 1083,
    IDC_OVERALL_ELAPSED = 1086,
    IDC_CURRENT_ELAPSED = 1087,
    IDC_CURRENT_ETA = 1088,
    IDC_OVERALL_ETA = 1091,
    IDC_SOURCE = 1092,
    IDC_DESTINATION = 1093,
    IDCANCEL = 2, // Cancel, Finish
};

struct LogRow {
    QString strNumber; // "%03d "
    QString strTime;   // "hh:mm:ss", local time
    QString strText;
    int nSeverity;
};

// What the progress window's logic asks of the dialog that shows it. All calls come on the logic
// object's thread.
class IConvProgView
{
public:
    virtual ~IConvProgView() = default;
    virtual void SetControlText(int nControl, const QString &strText) = 0;
    virtual void SetBarPosition(int nControl, int nPosition) = 0;
    virtual void EnableControl(int nControl, bool bEnable) = 0;
    virtual void SetCaption(const QString &strCaption) = 0;
    virtual void AppendLogRow(const LogRow &row) = 0;
    virtual void ClearLog() = 0;
    // Fits the log's description column to its longest text.
    virtual void FitLogColumn() = 0;
    virtual bool AskYesNo(const QString &strQuestion) = 0;
    virtual void OpenFolder(const QString &strFolder) = 0;
    // Draws what has changed at once: the logic is about to wait without handling events.
    virtual void Repaint() {}
    // The window closes (the modal loop ends).
    virtual void EndDialog(int nResult) = 0;
    // Whether the user is in this window.
    virtual bool IsActive() { return true; }
    // The batch worker thread has ended, after the batch finished or stopped.
    virtual void BatchEnded() {}
};
