/*
 * Picks one of four fixed hints for an empty list from the uptime, so the hint shown changes every
 * HINT_PERIOD_MS milliseconds.
 */
#include "filelist/reportlist/ReportTexts.h"

#include <array>

QString EmptyListHint(uint32_t nUptimeMs)
{
    static constexpr std::array<const char *, 4> hints = {
        "Load your files by clicking the \"Add Files\" toolbar button",
        "Right click items in the file list, then click the floating popup menu to perform "
        "various file operations",
        "Click the column header to sort the file list",
        "Right click the column header, then click the floating popup menu to show/hide columns",
    };
    // The index counts periods and wraps at four, so the fifth period shows the first hint again.
    return QString::fromLatin1(hints[nUptimeMs / HINT_PERIOD_MS % hints.size()]);
}
