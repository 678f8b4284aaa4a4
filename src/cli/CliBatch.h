#pragma once

#include "batch/BatchTally.h"
#include "cli/TerminalView.h"
#include "filelist/FileListRow.h"
#include "settings/EncoderSettings.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

enum ExitStatus { ExitOk = 0, ExitFailed = 1, ExitUsage = 2, ExitCancelled = 130 };

// How a batch on the terminal ended.
struct CliBatchResult {
    int32_t nTasks = 0;
    BatchTally tally;          // what became of the tasks
    bool bInterrupted = false; // an interrupt stopped the batch before every file was converted
    QStringList kept;          // the files an interrupt cut short, under the names they were kept
};

// Converts the readable rows under the settings with a terminal view, up to nJobs files at once,
// until the batch has ended and every thread of it is gone. One job at a time runs under the
// progress window's logic, whose log reads as the desktop program's; more run with a log whose
// lines name their files. bInterrupted is asked while the batch runs; once it says yes, the batch
// is cancelled without a question: the files in flight are finished validly and no other starts.
// With the settings' bKeepGoing a failed file does not stop the batch, unless its error would fail
// every later file.
CliBatchResult RunCliBatch(const EncoderSettings &settings, const std::vector<FileListRow> &rows,
                           CTerminalView &view, const std::function<bool()> &bInterrupted,
                           int nJobs = 1);

// The line that ends a run: files converted, converted with damaged audio and cut short (when any
// were), failed (unreadable ones included) and not converted.
QString SummaryText(const CliBatchResult &result, int32_t nUnreadable);

// 0 when every input was found and converted whole, 130 when an interrupt stopped the batch, else
// 1 (a file with damaged audio too: its MP3 is not all of the source).
int ExitStatusOf(const CliBatchResult &result, bool bInputsOk);
