#pragma once

#include "filelist/FileListEntry.h"

#include <QStringList>
#include <cstdint>
#include <vector>

// What the report list keeps of one row: one entry per column in each list, and the record of
// the file behind the row. A sort moves it whole.
struct ReportRow {
    QStringList cells;
    std::vector<int32_t> images;       // image list index, -1 for none
    std::vector<uint32_t> textColours; // 0xRRGGBB or CLR_DEFAULT
    std::vector<uint32_t> backColours;
    FileListEntry entry;
    bool bMarked = false; // check mark
};
