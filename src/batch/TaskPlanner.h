#pragma once

#include "engine/ConversionTask.h"
#include "filelist/FileListEntry.h"
#include "settings/EncoderSettings.h"

#include <QString>

// The MP3's file name for a source file name: its extension replaced by ".mp3", or ".mp3" added
// when it has none. An extension is the last "." of the name and the letters and digits after it,
// never the leading dot of a hidden name, so "Mr. Smith" keeps its whole name.
QString Mp3FileName(const QString &strFileName);

// The MP3's path below the output folder: the pattern's (the source's tags read for it) when the
// settings have one, else the source's subfolder when the folder structure is kept, and the
// source's name with ".mp3".
QString PlannedMp3Path(const EncoderSettings &settings, const QString &strFolder,
                       const QString &strFileName, const FileListEntry &entry);

// Plans the conversion of one readable file under the settings: destination in the output folder
// (PlannedMp3Path), output rate and
// channels, bitrate and quality, and the expected number of samples.
CConversionTask PlanTask(const EncoderSettings &settings, const QString &strFolder,
                         const QString &strFileName, const FileListEntry &entry);
