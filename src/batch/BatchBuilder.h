#pragma once

#include "batch/ConvProg.h"
#include "filelist/FileListRow.h"
#include "settings/EncoderSettings.h"

#include <vector>

// Whether a conversion of all rows, or of the selected ones, takes the row: a readable file.
bool IsConverted(const FileListRow &row, bool bSelectedOnly);

// Plans a task for each row (all, or only the selected ones), in row order, skipping unreadable
// files, and joins the files of each album; creates a missing output folder.
std::vector<CConversionTask> PlanBatch(const EncoderSettings &settings,
                                       const std::vector<FileListRow> &rows, bool bSelectedOnly);

// Fills the progress window's task list, expected total and output folder with the planned
// tasks. Returns whether there is anything to convert.
bool BuildBatch(const EncoderSettings &settings, const std::vector<FileListRow> &rows,
                bool bSelectedOnly, CConvProg &prog);
