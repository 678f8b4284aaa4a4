#pragma once

#include "batch/ConversionTask.h"
#include "filelist/FileListEntry.h"

#include <QString>

// Plans the conversion of one readable file: destination name in the output folder, output rate
// and channels under the settings, and the expected number of output samples.
CConversionTask PlanTask(const QString &strFolder, const QString &strFileName,
                         const FileListEntry &entry);
