#pragma once

#include "engine/ConversionTask.h"
#include "filelist/FileListEntry.h"
#include "settings/EncoderSettings.h"
#include "tags/TrackTags.h"

#include <QString>

// The MP3's file name for a source file name: its extension replaced by ".mp3", or ".mp3" added
// when it has none. An extension is the last "." of the name and the letters and digits after it,
// never the leading dot of a hidden name, so "Mr. Smith" keeps its whole name.
QString Mp3FileName(const QString &strFileName);

// The tags of a source that a name pattern reads; empty ones where they cannot be read, so that
// the pattern falls back as for a file without tags.
TrackTags ReadSourceTags(const QString &strPath);

// The MP3's path below the output folder: the pattern's, its fields from tags, when the settings
// have one; else the source's subfolder when the folder structure is kept, and the source's name
// with ".mp3".
QString PlannedMp3Path(const EncoderSettings &settings, const QString &strFileName,
                       const FileListEntry &entry, const TrackTags &tags);

// Plans the conversion of one readable file under the settings: destination in the output folder
// (PlannedMp3Path), output rate and
// channels, bitrate and quality, the expected number of samples, and the parts where the settings
// split the source (SplitPlan.h).
CConversionTask PlanTask(const EncoderSettings &settings, const QString &strFolder,
                         const QString &strFileName, const FileListEntry &entry);
