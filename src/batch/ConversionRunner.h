#pragma once

#include "batch/BatchTally.h"
#include "filelist/FileListRow.h"
#include "settings/EncoderSettings.h"

#include <QStringList>
#include <vector>

// What became of a conversion: the sources (folder and name) of the files that failed, in row
// order, so that they can be tried again, and the count of each outcome.
struct ConversionOutcome {
    QStringList failed;
    BatchTally tally;
};

// Converts rows of the file list in the progress window. The window's modal dialog in the
// program; a recorder in tests.
class IConversionRunner
{
public:
    virtual ~IConversionRunner() = default;
    // Converts the readable rows, all or only the selected ones, under the settings, and returns
    // when the progress window has closed. The rows are only read. The log opens with the lines
    // of skipped, which name the files left out of the batch as converted before. Returns what
    // became of the files, once every file in flight is finished.
    virtual ConversionOutcome RunConversion(const EncoderSettings &settings,
                                            const std::vector<FileListRow> &rows,
                                            bool bSelectedOnly, const QStringList &skipped) = 0;
};
