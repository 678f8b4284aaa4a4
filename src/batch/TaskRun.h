#pragma once

#include "batch/BatchReport.h"
#include "engine/ConversionContext.h"

#include <functional>

// The steps of one task of a batch in its conversion context, on the calling thread: the batch
// runner takes them for each task, in a thread of the task's own.

// Makes sure the destination folder exists and reserves the destination (each part of a split
// source) under the first free name, so that the name shown is the name written and no other task
// can take it. On failure the job is failed with the reason, and nothing else has begun. A folder
// below the output folder that cannot be made fails only its own files; one that fails every later
// file (the output folder itself cannot be made or written, the disk is full or read-only) stops
// the batch.
bool PrepareDestination(CConversionContext &job);

// Runs a prepared task: its opening lines, the job to its end (a stage that neither moves nor is
// paused for nStallLimitMs fails it), the release of a reservation
// that nothing filled, and its closing lines. onNamed is called when the destination is named and
// again when the file got another name (another program took the reserved one, or a cancel cut
// the file short). Returns what became of the file.
TaskOutcome RunPreparedTask(CConversionContext &job, uint32_t nStallLimitMs,
                            const std::function<void()> &onNamed);
