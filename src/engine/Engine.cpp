/*
 * The shared stage buffers and the current job, all null until set.
 */
#include "engine/Engine.h"

SampleRing *g_ringDecoded = nullptr;
SampleRing *g_ringProcessed = nullptr;
CConversionTask *g_pCurrentJob = nullptr;
