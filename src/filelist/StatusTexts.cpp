/*
 * Builds the status bar and loading dialog texts from counts, megabytes and seconds. Sums and
 * durations pass through NotBelowZero first, and a duration is cut to whole seconds before
 * FormatHMS formats it.
 */
#include "filelist/StatusTexts.h"

#include "platform/TimeText.h"

#include <algorithm>
#include <limits>

namespace
{

// Sums kept by adding and subtracting may end a hair below zero once everything is removed; they
// show as zero, never as "-0.00".
double NotBelowZero(double d)
{
    return d > 0 ? d : 0.0;
}

QString WholeSecondsText(double dDuration)
{
    // The int32 cast needs a value in range, so a longer duration shows as the largest whole count
    // of seconds; a shorter one loses its fraction, so 59.9 shows as 59.
    const double dLimit = std::numeric_limits<int32_t>::max();
    return FormatHMS(int32_t(std::min(NotBelowZero(dDuration), dLimit)));
}

} // namespace

QString TotalText(int32_t nFileCount, double dSizeMB, double dDuration)
{
    if (nFileCount == 0)
        return QStringLiteral("No file");
    return QString::asprintf("%d file(s)   %.2f MB   ", nFileCount, NotBelowZero(dSizeMB)) +
           WholeSecondsText(dDuration);
}

QString SelectionText(int32_t nSelected, double dSizeMB, double dDuration)
{
    if (nSelected == 0)
        return QStringLiteral("No file selected");
    return QString::asprintf("%d file(s) selected, %.2f MB   ", nSelected, NotBelowZero(dSizeMB)) +
           WholeSecondsText(dDuration);
}

QString FilesReadText(int32_t nRead)
{
    return QString::asprintf("%d file(s) read", nRead);
}

QString AllListedAlreadyText(int32_t nRead)
{
    // One file gets its own sentence instead of "All 1 files".
    if (nRead == 1)
        return QStringLiteral("The file is listed already.");
    return QString::asprintf("All %d files are listed already.", nRead);
}
