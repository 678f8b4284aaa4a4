#pragma once

#include "engine/RingBuffer.h"

#include <QString>

class CConversionTask;

// The two buffers between the stages, created with the main window and shared by every file.
extern SampleRing *g_ringDecoded;
extern SampleRing *g_ringProcessed;
// The job that is running; set at the start of every job and never cleared.
extern CConversionTask *g_pCurrentJob;

// Posts a log line to the progress window.
void PostLog(const QString &strText, int nSeverity);
// Posts an error line and clears the run flag, which stops every stage and the batch; the file is
// marked failed first.
void PostError(const QString &strText);
bool IsRunning();
