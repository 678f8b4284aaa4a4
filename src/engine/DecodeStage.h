#pragma once

#include "engine/DecodeSink.h"

#include <cstdint>

class CConversionContext;

// The first stage of a job: decodes the source file that the job checked and holds open, on the
// thread that runs the job, and puts the samples into the job's first ring buffer, waiting for
// room there while the job runs.
class CDecodeStage : private IDecodeSink
{
public:
    explicit CDecodeStage(CConversionContext &job) : m_job(job) {}

    // 1 when the file was decoded or the job stopped meanwhile, 0 after an error.
    int32_t Decode();

private:
    bool Put(const int32_t *pSamples, uint32_t n) override;
    bool Running() override;
    void Warn(const QString &strText) override;
    void DamagedAudio(const QString &strWarning) override;
    void Fail(const QString &strText) override;

    CConversionContext &m_job;
};
