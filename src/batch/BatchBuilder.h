#pragma once

#include "batch/ConvProg.h"
#include "filelist/FileListRow.h"

#include <vector>

// Whether a conversion of all rows, or of the selected ones, takes the row: a readable file.
bool IsConverted(const FileListRow &row, bool bSelectedOnly);

// Plans a task for each row (all, or only the selected ones), in row order, skipping unreadable
// files; creates a missing output folder.
std::vector<CConversionTask> PlanBatch(const std::vector<FileListRow> &rows, bool bSelectedOnly);

// Fills the progress window's task list and expected total with the planned tasks. Returns
// whether there is anything to convert.
bool BuildBatch(const std::vector<FileListRow> &rows, bool bSelectedOnly, CConvProg &prog);
