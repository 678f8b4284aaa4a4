#pragma once

#include "batch/BatchReport.h"
#include "batch/BatchView.h"
#include "engine/ConversionTask.h"

#include <vector>

// A batch of several files at once on a terminal: every line shows as it comes, starting
// with its file ("[3/12 song.m4a] "), so that the lines of one file can be told apart; the batch's
// progress is one line of its own.
class CLabelledLog : public IBatchReport
{
public:
    CLabelledLog(IBatchView &view, const std::vector<CConversionTask> &tasks);

    void BatchStarted(uint32_t) override {}
    void TaskTaken(size_t) override {}
    void TaskLog(size_t nTask, const QString &strText, int nSeverity) override;
    void TaskNamed(size_t, const QString &, const QString &) override {}
    void TaskProgress(size_t, const TaskFigures &) override {}
    void TaskEnded(size_t, TaskOutcome) override {}
    void BatchLog(const QString &strText, int nSeverity, int nTask) override;
    void ShowBatchProgress(const QString &strLine) override;
    void BatchEnded(BatchEnd end, const BatchTally &tally) override;

private:
    void Append(const QString &strText, int nSeverity);

    IBatchView &m_view;
    std::vector<QString> m_labels;
};
