#pragma once

#include "engine/ConversionContext.h"
#include "engine/JobHost.h"
#include "engine/PartialFile.h"
#include "platform/ThreadSlot.h"

#include <cstdint>
#include <memory>

// A segment after the first of a file whose encoding is spread over several cores: a conversion
// context of its own, whose stages run on threads of their own, beside the file's own job, which
// encodes the first segment. Its MP3 frames go into an unnamed file in the output folder, where
// the file's job takes them from once the segments before it are done. Its log lines are the
// file's, an error of it fails the file, and what it encodes counts as the file's progress.
class CSegmentRun : private IJobHost
{
public:
    CSegmentRun(CConversionContext &file, const EncodeSegment &segment);
    ~CSegmentRun() override;
    CSegmentRun(const CSegmentRun &) = delete;
    CSegmentRun &operator=(const CSegmentRun &) = delete;

    void Start(uint32_t nStallLimitMs);
    // Whether the segment's threads have ended within nMilliseconds.
    bool Join(uint32_t nMilliseconds) const { return m_thread.Join(nMilliseconds); }
    // Steps of the segment's stages, which move while it works.
    uint64_t Steps() const;
    CConversionContext &Job() { return m_job; }

private:
    void Log(const CConversionContext &job, const QString &strText, int nSeverity) override;
    void Progress(const CConversionContext &) override {}
    void FinalProgress(const CConversionContext &) override {}
    void PartStarted(const CConversionContext &, const QString &) override {}
    void Failed(const CConversionContext &job) override;

    CConversionContext &m_file;
    CConversionContext m_job;
    CThreadSlot m_thread;
};
