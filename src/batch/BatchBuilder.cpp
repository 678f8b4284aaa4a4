/*
 * Turns file-list rows into conversion tasks. PlanBatch filters the rows with IsConverted, plans
 * one task for each, and then joins albums. BuildBatch hands the resulting tasks and the output
 * folder to CConvProg.
 */
#include "batch/BatchBuilder.h"

#include "batch/AlbumPlan.h"
#include "batch/TaskPlanner.h"
#include "engine/DestinationPath.h"

#include <QFileInfo>

bool IsConverted(const FileListRow &row, bool bSelectedOnly)
{
    return (!bSelectedOnly || row.bSelected) && !row.entry.bUnreadable;
}

std::vector<CConversionTask> PlanBatch(const EncoderSettings &settings,
                                       const std::vector<FileListRow> &rows, bool bSelectedOnly)
{
    std::vector<CConversionTask> tasks;
    // An empty list with all rows chosen returns before the output folder is touched; a
    // selected-only run with no rows still creates it.
    if (!bSelectedOnly && rows.empty())
        return tasks;
    // Checked again per task, where a failure is reported.
    if (!QFileInfo(settings.strOutputFolder).isDir())
        CreateFolderTree(settings.strOutputFolder);
    for (const FileListRow &row : rows)
        if (IsConverted(row, bSelectedOnly))
            tasks.push_back(PlanTask(settings, row.strFolder, row.strName, row.entry));
    // Runs after every task is planned, so that an album's files anywhere in the batch are grouped
    // together.
    JoinAlbums(tasks);
    return tasks;
}

bool BuildBatch(const EncoderSettings &settings, const std::vector<FileListRow> &rows,
                bool bSelectedOnly, CConvProg &prog)
{
    prog.SetOutputFolder(settings.strOutputFolder);
    prog.SetTasks(PlanBatch(settings, rows, bSelectedOnly));
    // False when no row was readable or selected; the empty task list still replaces any earlier
    // one.
    return !prog.Tasks().empty();
}
