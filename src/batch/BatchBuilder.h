#pragma once

#include "batch/ConvProg.h"
#include "filelist/FileListRow.h"

#include <vector>

// Fills the progress window's task list and expected total from the rows (all, or only the
// selected ones), skipping unreadable files; creates a missing output folder. Returns whether
// there is anything to convert.
bool BuildBatch(const std::vector<FileListRow> &rows, bool bSelectedOnly, CConvProg &prog);
