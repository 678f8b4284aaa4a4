#pragma once

#include <QString>
#include <cstdint>

// The main window's status texts of the file list. Durations are in seconds; their whole seconds
// show as "hh:mm:ss", with as many digits of hours as they need.

// Pane 0: "%d file(s)   %.2f MB   %02d:%02d:%02d", or "No file" for an empty list.
QString TotalText(int32_t nFileCount, double dSizeMB, double dDuration);
// Pane 1: "%d file(s) selected, %.2f MB   %02d:%02d:%02d", or "No file selected".
QString SelectionText(int32_t nSelected, double dSizeMB, double dDuration);
// The loading dialog's line: "%d file(s) read".
QString FilesReadText(int32_t nRead);
// Pane 1 after a load that read files and listed none of them: each was listed already.
QString AllListedAlreadyText(int32_t nRead);
// Pane 1 right after a load while nothing is selected (with its leading blank).
inline const QString &NothingSelectedAfterLoad()
{
    static const QString strText = QStringLiteral(" No file selected");
    return strText;
}
