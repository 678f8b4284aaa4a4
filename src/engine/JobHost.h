#pragma once

#include <QString>

class CConversionContext;

// Whoever runs a conversion job: where the job's log lines and progress go, and what else an
// error that stops the job stops. Called on the job's threads, never under a lock.
class IJobHost
{
public:
    virtual ~IJobHost() = default;
    // A log line of the job; severity 0 information, 1 warning, 2 error.
    virtual void Log(const CConversionContext &job, const QString &strText, int nSeverity) = 0;
    // The encoder's progress, at most every 100 ms while it encodes.
    virtual void Progress(const CConversionContext &job) = 0;
    // The file's last progress: shown before the call returns, unless the job stops meanwhile.
    virtual void FinalProgress(const CConversionContext &job) = 0;
    // The job begins to write strDest, one of the MP3 files its source is split into.
    virtual void PartStarted(const CConversionContext &job, const QString &strDest) = 0;
    // An error has stopped the job; its line is logged already.
    virtual void Failed(const CConversionContext &job) = 0;
};
