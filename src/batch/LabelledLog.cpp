/*
 * Writes a batch's report to a terminal view as numbered log rows, optionally starting each line
 * with its task's position and file name, while batch progress goes straight to the view. The
 * constructor builds every label at once, so the task list is read only there.
 */
#include "batch/LabelledLog.h"

#include "batch/BatchTally.h"
#include "engine/LogSeverity.h"

#include <QFileInfo>

CLabelledLog::CLabelledLog(IBatchView &view, const std::vector<CConversionTask> &tasks,
                           bool bLabelled)
    : m_view(view), m_labels(bLabelled ? tasks.size() : 0)
{
    // Labels count from 1: task 0 of 12 with source "/a/song.m4a" gets "[1/12 song.m4a] ".
    for (size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i] = QStringLiteral("[%1/%2 %3] ")
                          .arg(QString::number(i + 1), QString::number(tasks.size()),
                               QFileInfo(tasks[i].m_strSource).fileName());
}

void CLabelledLog::TaskTaken(size_t)
{
    // Only an unlabelled log needs the separator, since labels already tell the files apart.
    if (m_labels.empty())
        Append(QString(99, QLatin1Char('-')), LogInfo);
}

void CLabelledLog::TaskLog(size_t nTask, const QString &strText, int nSeverity)
{
    Append(Label(int(nTask)) + strText, nSeverity);
}

void CLabelledLog::BatchLog(const QString &strText, int nSeverity, int nTask)
{
    Append(Label(nTask) + strText, nSeverity);
}

QString CLabelledLog::Label(int nTask) const
{
    return nTask >= 0 && size_t(nTask) < m_labels.size() ? m_labels[size_t(nTask)] : QString();
}

void CLabelledLog::ShowBatchProgress(const QString &strLine)
{
    m_view.ShowBatchProgress(strLine);
}

void CLabelledLog::BatchEnded(BatchEnd end, const BatchTally &tally)
{
    // Stopped and cancelled batches add no closing line here; the view is told of the end either
    // way.
    if (end == BatchEnd::Finished) {
        const auto [strLine, nSeverity] = tally.FinishedLine();
        Append(strLine, nSeverity);
    }
    m_view.BatchEnded();
}

void CLabelledLog::Append(const QString &strText, int nSeverity)
{
    m_view.AppendLogRow(m_lines.NumberRow(strText, nSeverity));
}
