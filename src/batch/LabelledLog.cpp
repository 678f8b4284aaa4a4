#include "batch/LabelledLog.h"

#include "batch/BatchTally.h"
#include "batch/LogRows.h"
#include "engine/LogSeverity.h"

#include <QFileInfo>

CLabelledLog::CLabelledLog(IBatchView &view, const std::vector<CConversionTask> &tasks)
    : m_view(view)
{
    for (size_t i = 0; i < tasks.size(); ++i)
        m_labels.push_back(QStringLiteral("[%1/%2 %3] ")
                               .arg(QString::number(i + 1), QString::number(tasks.size()),
                                    QFileInfo(tasks[i].m_strSource).fileName()));
}

void CLabelledLog::TaskLog(size_t nTask, const QString &strText, int nSeverity)
{
    Append(m_labels[nTask] + strText, nSeverity);
}

void CLabelledLog::BatchLog(const QString &strText, int nSeverity, int nTask)
{
    Append(nTask < 0 ? strText : m_labels[size_t(nTask)] + strText, nSeverity);
}

void CLabelledLog::ShowBatchProgress(const QString &strLine)
{
    m_view.ShowBatchProgress(strLine);
}

void CLabelledLog::BatchEnded(BatchEnd end, const BatchTally &tally)
{
    if (end == BatchEnd::Finished) {
        const auto [strLine, nSeverity] = tally.FinishedLine();
        Append(strLine, nSeverity);
    }
    m_view.BatchEnded();
}

void CLabelledLog::Append(const QString &strText, int nSeverity)
{
    m_view.AppendLogRow(NumberLogRow(strText, nSeverity));
}
