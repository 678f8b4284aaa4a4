#pragma once

#include "engine/ConversionTask.h"
#include "filelist/FileListRow.h"
#include "settings/EncoderSettings.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// About how many bytes the MP3 of a planned file takes: its frames at the bitrate over the
// expected duration with the encoder's delay and padding, its Info frame, and, when tags are
// copied, about as many bytes as the source's metadata holds (texts and cover pictures).
uint64_t PredictMp3Bytes(const CConversionTask &task, const FileListEntry &entry);

// A file system that has less free space than the MP3 files going there need.
struct SpaceShortage {
    // The output folder, or its subfolder where another file system is mounted or a link leads,
    // or the nearest folder above the output folder that exists.
    QString strFolder;
    uint64_t nNeeded = 0;
    uint64_t nFree = 0;
};

// Adds up the predicted MP3 sizes of the rows a conversion under the settings would take (all or
// the selected ones) per file system of their destination folders, each file rounded up to whole
// blocks, and compares each sum with the space free there. The first file system short of space, if
// any.
std::optional<SpaceShortage> FindSpaceShortage(const EncoderSettings &settings,
                                               const std::vector<FileListRow> &rows,
                                               bool bSelectedOnly);

// The question that asks whether to convert all the same.
QString SpaceShortageText(const SpaceShortage &shortage);

// A size as people read it, with one decimal: "950.3 MB" below a GB (2^30 bytes), else "2.1 GB".
QString SizeText(uint64_t nBytes);
