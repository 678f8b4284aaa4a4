#pragma once

#include "engine/BatchShare.h"
#include "engine/ConversionTask.h"
#include "engine/FailReach.h"
#include "engine/JobHost.h"
#include "engine/JobServices.h"
#include "engine/LoudnessMeter.h"
#include "engine/PartialFile.h"
#include "engine/RingBuffer.h"
#include "engine/StageActivity.h"
#include "platform/FileHandle.h"
#include "platform/ThreadSlot.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CSegmentRun;

// One file's conversion job and everything its three stages (DecodeStage.h, ProcessStage.h,
// EncodeStage.h) share: the task it runs (its own copy), the two ring buffers between the stages,
// the file's counters and times, and the records of its stage threads. The stages reach the job
// through it alone; it reports to its host and reaches the program through the services it is
// lent, so that several jobs can run at once, each in a context of its own.
//
// Run runs the job to its end: it checks the source, starts the processing thread (which starts
// the encoder thread once its effects chain is built), decodes on the calling thread and then
// waits for both stage threads, failing the job when a stage stalls. The source is opened once, by
// the check, and every stage reads that open file, never the name again: a name can come to mean a
// FIFO or a device between the check and a read.
class CConversionContext
{
public:
    CConversionContext(IJobHost &host, const BatchShare &batch, const JobServices &services);
    ~CConversionContext();
    CConversionContext(const CConversionContext &) = delete;
    CConversionContext &operator=(const CConversionContext &) = delete;

    // Makes this context run a segment of file's encoding: it reads file's open source, its errors
    // fail file too, and what it encodes is file's progress.
    void SetSegmentOf(CConversionContext &file) { m_pFile = &file; }
    // An error of one of the file's segments has stopped them; it is logged already.
    void SegmentFailed(bool bEveryFile);
    // The file's other segments, in order, while the file is spread over several cores.
    std::vector<std::unique_ptr<CSegmentRun>> &Segments() { return m_segments; }
    // The file this context runs a segment of, or none.
    const CConversionContext *File() const { return m_pFile; }
    const BatchShare &Batch() const { return m_batch; }

    // The two buffers of the context's own, kept for every file it runs.
    void OwnRings(uint32_t nCapacity);
    // Takes the next file: copies its task, empties the buffers, clears the file's counters, its
    // failure and damage marks and thread records, closes the last file's source and starts its
    // time. Only while no stage thread runs.
    void Begin(const CConversionTask &task);

    // Converts the file and returns once no stage thread of it runs. A stage that neither moves
    // nor is paused for nStallLimitMs fails the job ("The processing stage has stalled: ..."); a
    // pause, however long, never does.
    void Run(uint32_t nStallLimitMs);
    // The first half of Run: returns when decoding is over, with the two stage threads possibly
    // still running, recorded below for whoever joins them.
    int32_t Convert();
    // Opens the source for the stages when it is a regular file (a link to one counts), without
    // ever waiting on a FIFO or a device; otherwise logs "File Error: " and the reason, fails the
    // job and returns 0. The file stays open until the next Begin, for the stage threads that
    // may still read it after Convert has returned.
    int32_t CheckSource(const QString &strPath);
    // The checked source's descriptor, -1 before the check. The stages read it at once and share
    // its file position, so each reads at positions of its own (pread) or through a duplicate.
    int SourceDescriptor() const
    {
        if (m_pFile)
            return m_pFile->SourceDescriptor();
        return m_source ? fileno(m_source.get()) : -1;
    }

    // Whether the stages go on: the batch runs and no error has stopped this job.
    bool IsRunning() const
    {
        return m_batch.bRunning.load() != 0 && m_bFailed.load() == 0 &&
               (!m_pFile || m_pFile->m_bFailed.load() == 0);
    }
    bool IsPaused() const { return m_batch.bPaused.load() != 0; }
    void Log(const QString &strText, int nSeverity) const;
    // Logs an error and stops the job, which stops its three stages; what else stops is the
    // host's to say.
    void Fail(const QString &strText, FailReach reach = FailReach::File);
    // The encoder has encoded n samples (all channels) of the file.
    void AddEncoded(uint32_t n);
    // The first pass of a levelled file has measured n samples (all channels).
    void AddMeasured(uint32_t n);
    // Encoded samples over those planned, of the file and of the whole batch; 0 without a plan.
    float FilePercent() const;
    float BatchPercent() const;
    IJobHost &Host() const { return m_host; }
    const JobServices &Services() const { return m_services; }

    CConversionTask m_task;
    SampleRing *m_pDecoded = nullptr;
    SampleRing *m_pProcessed = nullptr;
    // Set by an error, never by a cancel: a file stopped by an error is removed, one stopped by
    // the user is kept as far as it was encoded.
    std::atomic<int32_t> m_bFailed{0};
    // Set with m_bFailed by an error that every later file would meet as well.
    std::atomic<int32_t> m_bFailsEveryFile{0};
    // Set when frames of the source could not be decoded and became silence in the MP3 file.
    std::atomic<int32_t> m_bDamagedAudio{0};
    // Set when a cancel cut the file short and what was encoded was kept, under a name that says
    // so (m_task.m_strDest).
    std::atomic<int32_t> m_bCutShort{0};
    std::atomic<uint64_t> m_nFileDone{0};
    std::atomic<uint64_t> m_nFileMeasured{0};
    std::atomic<float> m_fTaskSeconds{0};
    std::atomic<uint32_t> m_dwTaskStart{0};
    // Measures what the processing stage hands the encoder, where the task asks for ReplayGain:
    // made once the chain has the planned shape, fed on the processing thread, which has time to
    // spare while the encoder is the slowest stage, and read by the encoder only once that stage
    // has ended.
    std::optional<CLoudnessMeter> m_loudness;
    // Sample frames the processing chain has put out, handed on or not.
    uint64_t m_nChainOutput = 0;
    // The processing stage's block with the level's gain applied.
    std::vector<int32_t> m_levelled;
    // A segment's MP3 frames, kept open for the file's job to take them once the segment's
    // encoder has ended, and whether the segment was encoded to its end.
    std::unique_ptr<CPartialFile> m_pSegmentOut;
    bool m_bSegmentComplete = false;
    // The sample frames (per channel) the segment's kept MP3 frames hold.
    uint64_t m_nSegmentSamples = 0;
    CThreadSlot m_pProcessingThread;
    CThreadSlot m_pEncoderThread;
    // What the two stage threads show whoever waits for them.
    StageActivity m_processingActivity;
    StageActivity m_encoderActivity;

private:
    IJobHost &m_host;
    const BatchShare m_batch;
    const JobServices &m_services;
    std::unique_ptr<SampleRing> m_ownDecoded;
    std::unique_ptr<SampleRing> m_ownProcessed;
    void AwaitStage(const CThreadSlot &slot, uint32_t nStallLimitMs);
    // The first pass of a levelled file: decodes and filters it to measure its loudness, and sets
    // the gain that brings it to the reference as far as its peaks allow. False when the job
    // stopped meanwhile, which leaves no file.
    bool MeasureLevel(uint32_t nStallLimitMs);
    // Spreads the file's encoding over the cores it may use, where it gains from that.
    void StartSegments(uint32_t nStallLimitMs);
    QString StallText(uint32_t nStallLimitMs) const;

    FileHandle m_source;
    CConversionContext *m_pFile = nullptr;
    std::vector<std::unique_ptr<CSegmentRun>> m_segments;
    uint32_t m_nStallLimitMs = 10000;
};
