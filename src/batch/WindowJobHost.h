#pragma once

#include "engine/JobHost.h"

class CConvProg;

// The progress window as the host of its batch's job: the job's lines and progress become the
// window's messages, and an error that stops the job stops the batch.
class CWindowJobHost : public IJobHost
{
public:
    explicit CWindowJobHost(CConvProg &prog) : m_prog(prog) {}

    void Log(const CConversionContext &job, const QString &strText, int nSeverity) override;
    void Progress(const CConversionContext &job) override;
    void FinalProgress(const CConversionContext &job) override;
    void Failed(const CConversionContext &job) override;

private:
    CConvProg &m_prog;
};
