#pragma once

#include "engine/ConversionTask.h"

#include <vector>

// Gives the files of one album in the batch a shared album (AlbumGain.h), so that they get an album
// gain measured over all of them: files with ReplayGain, not split, of the same album tag and the
// same source folder, at least two of them. A file without an album tag belongs to no album. The
// tags are read here, once per file.
void JoinAlbums(std::vector<CConversionTask> &tasks);
