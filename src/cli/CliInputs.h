#pragma once

#include "filelist/FileListRow.h"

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
