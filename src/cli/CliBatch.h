#pragma once

#include "batch/BatchTally.h"
#include "batch/BatchView.h"
#include "batch/LabelledLog.h"
#include "batch/ParallelBatch.h"
#include "filelist/FileListRow.h"
#include "settings/EncoderSettings.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

enum ExitStatus { ExitOk = 0, ExitFailed = 1, ExitUsage = 2, ExitCancelled = 130 };

// How a batch on the terminal ended.
struct CliBatchResult {
    int32_t nTasks = 0;
    BatchTally tally;          // what became of the tasks
    bool bInterrupted = false; // an interrupt stopped the batch before every file was converted
    QStringList kept;          // the files an interrupt cut short, under the names they were kept
};

// A batch on the terminal: the readable rows converted under the settings, up to nJobs files at
// once, on the batch runner of the window, its log shown by the view. With one job the log reads
// as the window's; with more, each line starts with its file. With the settings' bKeepGoing a
// failed file does not stop the batch, unless its error would fail every later file.
class CCliBatch
{
public:
    // The services must outlive it.
    CCliBatch(const JobServices &services, const EncoderSettings &settings,
              const std::vector<FileListRow> &rows, IBatchView &view, int nJobs = 1);

    // Runs the batch until it has ended and every thread of it is gone.
    CliBatchResult Run();
    // Cancels the batch without a question, as an interrupt from the terminal does: the files in
    // flight are finished validly as far as they were encoded and no other starts. Once every
    // file has been converted it changes nothing.
    void Interrupt();

private:
    std::vector<CConversionTask> m_tasks;
    CLabelledLog m_log;
    // Its end waits for every thread of the batch.
    CParallelBatch m_batch;
    bool m_bCancelled = false;
};

// The line that ends a run: files converted, converted with damaged audio and cut short (when any
// were), failed (unreadable ones included) and not converted.
QString SummaryText(const CliBatchResult &result, int32_t nUnreadable);

// 0 when every input was found and converted whole, 130 when an interrupt stopped the batch, else
// 1 (a file with damaged audio too: its MP3 is not all of the source).
int ExitStatusOf(const CliBatchResult &result, bool bInputsOk);
