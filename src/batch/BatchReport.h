#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

struct BatchTally;

// What became of one file: converted (with frames that could not be decoded replaced by silence,
// when damaged), cut short by a cancel and kept as far as it was encoded, failed, or cancelled
// before any of its audio was written.
enum class TaskOutcome { NotStarted, Converted, ConvertedDamaged, CutShort, Failed, Cancelled };
// How a batch ended: it ran to its end, an error stopped it, or the user cancelled it.
enum class BatchEnd { Finished, Stopped, Cancelled };

// A file's progress as its encoder last reported it.
struct TaskFigures {
    float fFilePercent = 0;
    float fBatchPercent = 0;
    float fTaskSeconds = 0; // seconds of audio encoded of the file
    uint64_t nFileDone = 0; // samples encoded of the file, all channels
    uint32_t dwTaskStart = 0;
    float fOverallSeconds = 0; // seconds of audio encoded of the whole batch
};

// Whoever shows a batch run by CParallelBatch: the progress window's logic, or the command line's
// labelled log. Tasks are named by their index in the batch. All calls come on the batch object's
// thread; those of one task in the order they happened, a task's lines before its end.
class IBatchReport
{
public:
    virtual ~IBatchReport() = default;
    // The first task is about to be taken; times of the batch count from dwStart.
    virtual void BatchStarted(uint32_t dwStart) = 0;
    // A task is taken; its lines follow.
    virtual void TaskTaken(size_t nTask) = 0;
    virtual void TaskLog(size_t nTask, const QString &strText, int nSeverity) = 0;
    // The task's destination is reserved, or the encoder had to take another name.
    virtual void TaskNamed(size_t nTask, const QString &strSource, const QString &strDest) = 0;
    virtual void TaskProgress(size_t nTask, const TaskFigures &figures) = 0;
    virtual void TaskEnded(size_t nTask, TaskOutcome outcome) = 0;
    // A line after every task's lines: the totals, or what the batch left unconverted; nTask is
    // the task a line is about, or -1.
    virtual void BatchLog(const QString &strText, int nSeverity, int nTask) = 0;
    // The whole batch's progress line, about ten times a second while the batch runs.
    virtual void ShowBatchProgress(const QString &) {}
    // Every file is converted, failed, cut short or not started, and the batch's last lines are
    // reported; tally counts what became of the files.
    virtual void BatchEnded(BatchEnd end, const BatchTally &tally) = 0;
};
