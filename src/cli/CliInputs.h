#pragma once

#include "filelist/FileListRow.h"
#include "settings/EncoderSettings.h"

#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <vector>

// The files a command line names, each read as the file list reads it.
struct CliInputs {
    std::vector<FileListRow> rows;
    int32_t nUnreadable = 0; // rows whose file cannot be read
    bool bAllFound = true;   // false when a folder cannot be read or holds no .m4a/.m4b file
};

// Reads the files named and the .m4a and .m4b files of the folders named (in name order, after
// the inputs before them), and says on pErr why a file or folder cannot be read and which folder
// holds no such file.
CliInputs ReadInputs(const QStringList &inputs, std::FILE *pErr);

// Leaves out the readable files whose MP3 name as planned under the settings (before any numbering)
// is taken in the output folder already, each named on pOut unless bQuiet, so that a batch run
// again over a growing library converts only the new files.
void SkipExisting(const EncoderSettings &settings, std::vector<FileListRow> &rows, std::FILE *pOut,
                  bool bQuiet);
