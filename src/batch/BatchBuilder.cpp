#include "batch/BatchBuilder.h"

#include "batch/TaskPlanner.h"
#include "engine/DestinationPath.h"
#include "settings/EncoderSettings.h"

#include <QFileInfo>

bool IsConverted(const FileListRow &row, bool bSelectedOnly)
{
    return (!bSelectedOnly || row.bSelected) && !row.entry.bUnreadable;
}

std::vector<CConversionTask> PlanBatch(const std::vector<FileListRow> &rows, bool bSelectedOnly)
{
    std::vector<CConversionTask> tasks;
    if (!bSelectedOnly && rows.empty())
        return tasks;
    // Checked again per task, where a failure is reported.
    if (!QFileInfo(g_settings.strOutputFolder).isDir())
        CreateFolderTree(g_settings.strOutputFolder);
    for (const FileListRow &row : rows)
        if (IsConverted(row, bSelectedOnly))
            tasks.push_back(PlanTask(row.strFolder, row.strName, row.entry));
    return tasks;
}

bool BuildBatch(const std::vector<FileListRow> &rows, bool bSelectedOnly, CConvProg &prog)
{
    for (const CConversionTask &task : PlanBatch(rows, bSelectedOnly)) {
        prog.m_nOverallTotal += task.m_nTotalSamples;
        prog.m_arrTasks.push_back(task);
    }
    return !prog.m_arrTasks.empty();
}
