#pragma once

#include "batch/ConvProgView.h"

#include <QString>

// What a batch's labelled log (LabelledLog.h) asks of whatever shows it: the rows of the log and
// one line of the whole batch's progress. All calls come on the batch object's thread.
class IBatchView
{
public:
    virtual ~IBatchView() = default;
    virtual void AppendLogRow(const LogRow &row) = 0;
    virtual void ShowBatchProgress(const QString &strLine) = 0;
    // The batch has ended: every file is converted, failed, cut short or not started, and its last
    // lines are shown.
    virtual void BatchEnded() = 0;
};
