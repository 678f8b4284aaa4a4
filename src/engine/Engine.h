#pragma once

#include "engine/RingBuffer.h"

class CConversionTask;

// The two buffers between the stages of the window's one job at a time, created with the main
// window and lent to that job's context for every file.
extern SampleRing *g_ringDecoded;
extern SampleRing *g_ringProcessed;
// The window's job that is running; set at the start of every job and never cleared.
extern CConversionTask *g_pCurrentJob;
