#pragma once

#include "batch/BatchReport.h"
#include "batch/BatchView.h"
#include "batch/LogRows.h"
#include "engine/ConversionTask.h"

#include <vector>

// A batch's log on a terminal: every line shows as it comes; the batch's progress is one line of
// its own. Labelled, as for several files at once, each line starts with its file ("[3/12
// song.m4a] "), so that the lines of one file can be told apart; otherwise each file's lines open
// with a separator line, as in the progress window's log.
class CLabelledLog : public IBatchReport
{
public:
    CLabelledLog(IBatchView &view, const std::vector<CConversionTask> &tasks, bool bLabelled);

    void BatchStarted(uint32_t) override {}
    void TaskTaken(size_t nTask) override;
    void TaskLog(size_t nTask, const QString &strText, int nSeverity) override;
    void TaskNamed(size_t, const QString &, const QString &) override {}
    void TaskProgress(size_t, const TaskFigures &) override {}
    void TaskEnded(size_t, TaskOutcome) override {}
    void BatchLog(const QString &strText, int nSeverity, int nTask) override;
    void ShowBatchProgress(const QString &strLine) override;
    void BatchEnded(BatchEnd end, const BatchTally &tally) override;

private:
    // The label of a task's lines; none for the batch's own lines (nTask -1), or unlabelled.
    QString Label(int nTask) const;
    void Append(const QString &strText, int nSeverity);

    IBatchView &m_view;
    // A terminal runs one batch.
    CLogLineCounter m_lines;
    std::vector<QString> m_labels;
};
