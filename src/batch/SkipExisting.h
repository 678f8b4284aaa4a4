#pragma once

#include "filelist/FileListRow.h"
#include "settings/EncoderSettings.h"

#include <QStringList>
#include <vector>

// Leaves out of rows the ones a batch would convert (all readable rows, or the selected ones)
// whose MP3 name as planned under the settings (before any numbering) holds a file that is not
// empty in the output folder already (for a source split into parts, every part's name), so that
// a batch run again over a growing library converts only the new files. Returns the line that names
// each one left out ("skipped SOURCE: MP3 exists"), in row order, for the command line's terminal
// and the progress window's log alike.
QStringList SkipExisting(const EncoderSettings &settings, std::vector<FileListRow> &rows,
                         bool bSelectedOnly);
