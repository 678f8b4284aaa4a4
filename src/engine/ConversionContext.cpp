#include "engine/ConversionContext.h"

#include "engine/DecodeStage.h"
#include "engine/LogSeverity.h"
#include "engine/ProcessStage.h"
#include "engine/SegmentRun.h"
#include "tags/ReplayGain.h"

#include "platform/FileIo.h"
#include <cmath>

namespace
{

// How often the wait for a stage looks whether it moved.
constexpr uint32_t kStagePollMs = 50;

// An empty plan has nothing to measure against; it shows 0 rather than a division by zero.
float Percent(uint64_t nDone, uint64_t nTotal)
{
    return nTotal ? float(double(nDone) * 100.0 / double(nTotal)) : 0.0f;
}

} // namespace

CConversionContext::CConversionContext(IJobHost &host, const BatchShare &batch,
                                       const JobServices &services)
    : m_host(host), m_batch(batch), m_services(services)
{
}

CConversionContext::~CConversionContext() = default;

void CConversionContext::SegmentFailed(bool bEveryFile)
{
    if (bEveryFile)
        m_bFailsEveryFile = 1;
    m_bFailed = 1;
    m_host.Failed(*this);
}

void CConversionContext::OwnRings(uint32_t nCapacity)
{
    m_ownDecoded = std::make_unique<SampleRing>(nCapacity);
    m_ownProcessed = std::make_unique<SampleRing>(nCapacity);
    m_pDecoded = m_ownDecoded.get();
    m_pProcessed = m_ownProcessed.get();
}

void CConversionContext::Begin(const CConversionTask &task)
{
    m_segments.clear();
    m_task = task;
    m_pDecoded->Reset();
    m_pProcessed->Reset();
    m_bFailed = 0;
    m_bFailsEveryFile = 0;
    m_bDamagedAudio = 0;
    m_bCutShort = 0;
    m_nFileDone = 0;
    m_nFileMeasured = 0;
    m_fTaskSeconds = 0;
    m_dwTaskStart = m_services.clock.GetTickCount();
    m_loudness.reset();
    m_pSegmentOut.reset();
    m_bSegmentComplete = false;
    m_nSegmentSamples = 0;
    m_pProcessingThread.Clear();
    m_pEncoderThread.Clear();
    m_source.reset();
}

int32_t CConversionContext::Convert()
{
    m_task.m_bDecoding = 1;
    m_nChainOutput = 0;
    m_pProcessingThread.Clear();
    m_pEncoderThread.Clear();
    // A levelled file's second pass reads the source its first pass checked.
    if (!m_pFile && !m_source && !CheckSource(m_task.m_strSource)) {
        m_task.m_bDecoding = 0;
        return 0;
    }
    StartSegments(m_nStallLimitMs);
    int32_t nResult = 0;
    try {
        m_task.m_pEncoderInput = m_pProcessed;
        auto pThread = std::make_shared<CWorkerThread>([this] { ProcessingThreadProc(this); });
        m_pProcessingThread.Record(pThread);
        pThread->Resume();
        nResult = CDecodeStage(*this).Decode();
    } catch (...) {
        Fail(QStringLiteral("An error occurred while decoding %1").arg(m_task.m_strSource));
        nResult = 0;
    }
    m_task.m_bDecoding = 0;
    return nResult;
}

void CConversionContext::Run(uint32_t nStallLimitMs)
{
    m_nStallLimitMs = nStallLimitMs;
    if (m_task.m_bNormalize && !m_pFile && !MeasureLevel(nStallLimitMs))
        return;
    Convert();
    AwaitStage(m_pProcessingThread, nStallLimitMs);
    AwaitStage(m_pEncoderThread, nStallLimitMs);
    // The encoder waits for the segments it joins; after an error they stop soon.
    for (const auto &pSegment : m_segments)
        while (!pSegment->Join(kStagePollMs)) {
        }
}

bool CConversionContext::MeasureLevel(uint32_t nStallLimitMs)
{
    m_task.m_bMeasuring = true;
    Convert();
    AwaitStage(m_pProcessingThread, nStallLimitMs);
    m_task.m_bMeasuring = false;
    const std::optional<Loudness> measured = m_loudness ? m_loudness->Result() : std::nullopt;
    m_loudness.reset();
    m_pDecoded->Reset();
    m_pProcessed->Reset();
    if (!IsRunning())
        return false;
    if (!measured) {
        Log(QStringLiteral("The loudness of %1 cannot be measured: its audio is silent or "
                           "shorter than 0.4 s. It is converted as it is.")
                .arg(m_task.m_strSource),
            LogInfo);
        return true;
    }
    // The sample peak may rise to -1 dBFS, no higher.
    const Loudness loudness = *measured;
    const double fWanted = kReplayGainReferenceLufs - loudness.fLufs;
    const double fPeakRoom = -1.0 - 20.0 * std::log10(loudness.fPeak);
    const double fGain = std::min(fWanted, fPeakRoom);
    if (fPeakRoom < fWanted)
        Log(QString::asprintf("Levelled to %.1f LUFS; the peaks allow no more.",
                              loudness.fLufs + fGain),
            LogInfo);
    m_task.m_fLevelGain = std::pow(10.0, fGain / 20.0);
    return true;
}

void CConversionContext::StartSegments(uint32_t nStallLimitMs)
{
    // A file of an album hands the album one measure of its loudness, not one per segment.
    if (m_pFile || m_task.m_bMeasuring || m_task.m_nEncodeCores < 2 ||
        !m_task.m_segment.IsWhole() || m_task.m_pAlbum)
        return;
    const std::vector<EncodeSegment> segments =
        PlanEncodeSegments(SourceDescriptor(), m_task, m_task.m_nEncodeCores);
    if (segments.size() < 2)
        return;
    m_task.m_segment = segments[0];
    Log(QStringLiteral("Encoding on %1 cores.").arg(segments.size()), LogInfo);
    for (size_t i = 1; i < segments.size(); ++i)
        m_segments.push_back(std::make_unique<CSegmentRun>(*this, segments[i]));
    for (const auto &pSegment : m_segments)
        pSegment->Start(nStallLimitMs);
}

void CConversionContext::AwaitStage(const CThreadSlot &slot, uint32_t nStallLimitMs)
{
    const auto steps = [this] {
        return m_processingActivity.nSteps.load() + m_encoderActivity.nSteps.load();
    };
    uint64_t nSteps = steps();
    uint32_t nQuietSince = m_services.clock.GetTickCount();
    while (!slot.Join(kStagePollMs)) {
        m_services.AtTestPoint(TestPoint::AwaitingStage, m_task.m_strSource);
        // A pause, however long, holds the stages inside their job; so does a backlog that is
        // still being worked through, or the copy of a source's large tags. Once the job stops
        // every stage ends soon.
        const uint64_t nNow = steps();
        if (!IsRunning() || IsPaused() || nNow != nSteps || m_encoderActivity.bWritingTags.load()) {
            nSteps = nNow;
            nQuietSince = m_services.clock.GetTickCount();
        } else if (m_services.clock.GetTickCount() - nQuietSince >= nStallLimitMs) {
            Fail(StallText(nStallLimitMs));
        }
    }
}

QString CConversionContext::StallText(uint32_t nStallLimitMs) const
{
    // Processing waiting for room is held up by the encoder, which is then the one that stalled.
    const bool bProcessing =
        !m_pProcessingThread.Join(0) && !m_processingActivity.bWaitingForRoom.load();
    return QStringLiteral("The %1 stage has stalled: no progress for %2 s and not paused.")
        .arg(bProcessing ? QStringLiteral("processing") : QStringLiteral("encoding"),
             QString::number(double(nStallLimitMs) / 1000.0));
}

int32_t CConversionContext::CheckSource(const QString &strPath)
{
    QString strReason;
    m_source = OpenRegularFile(strPath, strReason);
    if (!m_source) {
        // The system's text for the failure or what the name points to, at most 1024 characters.
        Fail(QStringLiteral("File Error: %1").arg(strReason.left(1024)));
        return 0;
    }
    return 1;
}

void CConversionContext::Log(const QString &strText, int nSeverity) const
{
    m_host.Log(*this, strText, nSeverity);
}

void CConversionContext::Fail(const QString &strText, FailReach reach)
{
    m_host.Log(*this, strText, LogError);
    if (reach == FailReach::EveryFile)
        m_bFailsEveryFile = 1;
    m_bFailed = 1;
    m_host.Failed(*this);
    m_services.AtTestPoint(TestPoint::JobFailed, m_task.m_strSource);
}

void CConversionContext::AddEncoded(uint32_t n)
{
    if (m_pFile) {
        m_pFile->AddEncoded(n);
        return;
    }
    m_nFileDone += n;
    m_batch.nOverallDone += n;
    const float fSeconds = float(double(n) / double(m_task.m_nOutChannels * m_task.m_nOutRate));
    m_batch.fOverallSeconds += fSeconds;
    m_fTaskSeconds += fSeconds;
}

void CConversionContext::AddMeasured(uint32_t n)
{
    m_nFileMeasured += n;
    m_batch.nOverallDone += n / 4;
}

float CConversionContext::FilePercent() const
{
    return Percent(m_nFileDone.load() + m_nFileMeasured.load() / 4, m_task.PlannedWork());
}

float CConversionContext::BatchPercent() const
{
    return Percent(m_batch.nOverallDone.load(), m_batch.nOverallTotal.load());
}
