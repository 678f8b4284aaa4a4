#pragma once

#include "engine/ConversionTask.h"
#include "filelist/FileListEntry.h"

#include <QString>

// Plans the conversion of one readable file under the settings: destination name in the output
// folder, output rate and channels, bitrate and quality, and the expected number of samples.
CConversionTask PlanTask(const QString &strFolder, const QString &strFileName,
                         const FileListEntry &entry);
