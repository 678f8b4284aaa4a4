#pragma once

#include "filelist/FileListRow.h"
#include "settings/EncoderSettings.h"

#include <vector>

// Converts rows of the file list in the progress window. The window's modal dialog in the
// program; a recorder in tests.
class IConversionRunner
{
public:
    virtual ~IConversionRunner() = default;
    // Converts the readable rows, all or only the selected ones, under the settings, and returns
    // when the progress window has closed. The rows are only read.
    virtual void RunConversion(const EncoderSettings &settings,
                               const std::vector<FileListRow> &rows, bool bSelectedOnly) = 0;
};
