#pragma once

#include "filelist/FileListEntry.h"

#include <QStringList>
#include <cstdint>
#include <vector>

// What the report list keeps of one row: one entry per column in each list, the icon drawn
// before its first cell, and the record of the file behind the row. A sort moves it whole.
struct ReportRow {
    QStringList cells;
    int32_t nImage = -1;               // image list index, -1 for none
    std::vector<uint32_t> textColours; // 0xRRGGBB or CLR_DEFAULT
    std::vector<uint32_t> backColours;
    FileListEntry entry;
};
