#pragma once

#include "engine/ConversionTask.h"
#include "filelist/FileListEntry.h"
#include "settings/EncoderSettings.h"

#include <QString>

// The MP3's file name for a source file name: its extension replaced by ".mp3", or ".mp3" added
// when it has none. An extension is the last "." of the name and the letters and digits after it,
// never the leading dot of a hidden name, so "Mr. Smith" keeps its whole name.
QString Mp3FileName(const QString &strFileName);

// Plans the conversion of one readable file under the settings: destination name in the output
// folder (in the entry's subfolder of it when the folder structure is kept), output rate and
// channels, bitrate and quality, and the expected number of samples.
CConversionTask PlanTask(const EncoderSettings &settings, const QString &strFolder,
                         const QString &strFileName, const FileListEntry &entry);
