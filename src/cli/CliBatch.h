#pragma once

#include "cli/TerminalView.h"
#include "filelist/FileListRow.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

enum ExitStatus { ExitOk = 0, ExitFailed = 1, ExitUsage = 2, ExitCancelled = 130 };

// How a batch on the terminal ended.
struct CliBatchResult {
    int32_t nTasks = 0;
    int32_t nConverted = 0;
    bool bStoppedInTask = false; // a task began and did not end converted
    bool bInterrupted = false;   // an interrupt stopped the batch before every file was converted
    QString strKept;             // the shorter MP3 an interrupt left of the file in hand
};

// Converts the readable rows under the progress window's logic with a terminal view, until the
// batch has ended and every thread of it is gone. bInterrupted is asked while the batch runs;
// once it says yes, the batch is cancelled without a question: the file in hand is finished
// validly and no other starts.
CliBatchResult RunCliBatch(const std::vector<FileListRow> &rows, CTerminalView &view,
                           const std::function<bool()> &bInterrupted);

// The line that ends a run: files converted, failed (unreadable ones included), cancelled (only
// when one was) and not started.
QString SummaryText(const CliBatchResult &result, int32_t nUnreadable);

// 0 when every input was found and converted, 130 when an interrupt stopped the batch, else 1.
int ExitStatusOf(const CliBatchResult &result, bool bInputsOk);
