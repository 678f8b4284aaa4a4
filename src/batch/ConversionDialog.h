#pragma once

#include "filelist/FileListRow.h"
#include "settings/EncoderSettings.h"

#include <vector>

class IShellService;
class QWidget;

// Converts the readable rows, all of them or only the selected ones, under the settings (the
// number of jobs, keeping going, the output folder and the encoding) in the progress window shown
// modally over pParent, and returns once the user has closed it and every thread of the batch has
// ended. Shows nothing when no row is to be converted; a missing output folder is created either
// way. The rows are only read.
void RunConversionDialog(QWidget *pParent, const EncoderSettings &settings,
                         const std::vector<FileListRow> &rows, bool bSelectedOnly,
                         IShellService &shell);
