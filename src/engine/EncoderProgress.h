#pragma once

class CConversionTask;

// The progress message of the encoder: the current file's encoded samples over the job's expected
// total, and the batch's over the batch's. Posted while encoding; the last one of a file is sent,
// so that the window has shown the final figures before the runner goes on.
void PostProgress(const CConversionTask &job);
void SendFinalProgress(const CConversionTask &job);
