#include "engine/ProcessStage.h"

#include "engine/ConversionContext.h"
#include "engine/EncodeStage.h"
#include "engine/TestPoint.h"
#include "engine/WaitingForRoom.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <sox.h>
#include <stdexcept>
#include <thread>

namespace
{

constexpr int kLowpassHz = 7000;
constexpr int kHighpassHz = 100;

void DiscardLibraryMessage(unsigned, const char *, const char *, va_list) {}

// The library's "rate" effect needs its global state, and initialising it twice aborts: once per
// process. Its messages go nowhere.
//
// Looking an effect up asks every effect before it in the library's list for its description,
// and some build theirs into a shared buffer on first use without a lock: two conversions doing
// that at once overrun the heap. Every effect is asked once here, so that later lookups only
// read.
void InitSoxOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sox_globals.verbosity = 0;
        sox_globals.output_message_handler = DiscardLibraryMessage;
        sox_init();
        for (const sox_effect_fn_t *pDescribe = sox_get_effect_fns(); *pDescribe; ++pDescribe)
            (*pDescribe)();
    });
}

void Sleep1ms()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The private data of the two effects of our own: the job whose buffers they connect the chain
// to. The library copies it with the effect.
struct EffectJob {
    CConversionContext *pJob;
};

CConversionContext &JobOf(const sox_effect_t *pEffect)
{
    return *static_cast<const EffectJob *>(pEffect->priv)->pJob;
}

// Hands the decoder's samples to the chain: whole blocks while the decoder runs, then what is
// left, then the end of the stream. What is left must be whole frames of the planned channels.
int InputDrain(sox_effect_t *pEffect, sox_sample_t *pOut, size_t *pnCount)
{
    CConversionContext &job = JobOf(pEffect);
    SampleRing &ring = *job.m_pDecoded;
    const unsigned nChannels = pEffect->out_signal.channels ? pEffect->out_signal.channels : 1;
    const uint32_t nWanted =
        uint32_t(std::min<size_t>(*pnCount, UINT32_MAX) / nChannels * nChannels);
    while (job.IsRunning()) {
        if (ring.Available() >= nWanted || !job.m_task.m_bDecoding.load()) {
            const uint32_t nRead = ring.Read(pOut, nWanted);
            ++job.m_processingActivity.nSteps;
            if (nRead % nChannels != 0) {
                job.Fail(
                    QStringLiteral("The decoded audio of %1 ends inside a frame of %2 channels.")
                        .arg(job.m_task.m_strSource, QString::number(nChannels)));
                break;
            }
            *pnCount = nRead;
            return nRead > 0 ? SOX_SUCCESS : SOX_EOF;
        }
        Sleep1ms();
    }
    *pnCount = 0;
    return SOX_EOF;
}

// The piece [nFrom, nTo) of a block of nFrames sample frames that starts at nAt.
struct BlockPiece {
    uint64_t nSkip = 0;
    uint64_t nFrames = 0;
};
BlockPiece PieceOf(uint64_t nAt, uint64_t nFrames, uint64_t nFrom, uint64_t nTo)
{
    const uint64_t nBegin = std::clamp(nFrom, nAt, nAt + nFrames);
    const uint64_t nEnd = std::clamp(nTo, nBegin, nAt + nFrames);
    return {nBegin - nAt, nEnd - nBegin};
}

// The first pass of a levelled file measures what the chain puts out and hands on nothing; it
// holds while the batch is paused, as the encoder does.
int MeasureFlow(CConversionContext &job, const sox_sample_t *pIn, size_t *pnIn, size_t *pnOut)
{
    *pnOut = 0;
    job.Services().AtTestPoint(TestPoint::MeasuringLevel, job.m_task.m_strSource);
    while (job.IsRunning() && job.IsPaused())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!job.IsRunning())
        return SOX_EOF;
    job.m_loudness->Add(pIn, uint32_t(*pnIn));
    job.AddMeasured(uint32_t(*pnIn));
    ++job.m_processingActivity.nSteps;
    return SOX_SUCCESS;
}

// The block with the level's gain applied, in the job's own buffer; the block itself at unity.
const sox_sample_t *Levelled(CConversionContext &job, const sox_sample_t *p, uint32_t n)
{
    const double fGain = job.m_task.m_fLevelGain;
    if (fGain == 1.0)
        return p;
    std::vector<int32_t> &levelled = job.m_levelled;
    levelled.resize(n);
    for (uint32_t i = 0; i < n; ++i)
        levelled[i] = int32_t(
            std::clamp(std::lround(double(p[i]) * fGain), long(INT32_MIN), long(INT32_MAX)));
    return levelled.data();
}

// Puts the chain's output into the encoder's buffer, waiting until a whole block fits. A segment's
// chain hands on only what its encoder takes; what comes before is the filters settling.
int OutputFlow(sox_effect_t *pEffect, const sox_sample_t *pIn, sox_sample_t *, size_t *pnIn,
               size_t *pnOut)
{
    CConversionContext &job = JobOf(pEffect);
    if (job.m_task.m_bMeasuring)
        return MeasureFlow(job, pIn, pnIn, pnOut);
    SampleRing &ring = *job.m_pProcessed;
    const uint32_t nChannels = job.m_task.m_nOutChannels;
    const EncodeSegment &segment = job.m_task.m_segment;
    const uint64_t nAt = segment.nChainStart + job.m_nChainOutput;
    const uint64_t nFrames = *pnIn / nChannels;
    job.m_nChainOutput += nFrames;
    *pnOut = 0;
    const BlockPiece piece = PieceOf(nAt, nFrames, segment.nEncodeFrom, segment.nEncodeTo);
    const uint32_t nCount = uint32_t(piece.nFrames * nChannels);
    const sox_sample_t *pFrom = Levelled(job, pIn + piece.nSkip * nChannels, nCount);
    StageActivity &activity = job.m_processingActivity;
    if (ring.FreeSpace() < nCount) {
        const CWaitingForRoom waiting(activity);
        while (job.IsRunning() && ring.FreeSpace() < nCount)
            Sleep1ms();
    }
    if (!job.IsRunning() || ring.Write(pFrom, nCount) < nCount)
        return SOX_EOF;
    // What the encoder receives is measured, levelled or not.
    const BlockPiece own = PieceOf(nAt, nFrames, segment.nOwnFrom, segment.nOwnTo);
    if (job.m_loudness && own.nFrames > 0)
        job.m_loudness->Add(pFrom + (own.nSkip - piece.nSkip) * nChannels,
                            uint32_t(own.nFrames * nChannels));
    ++activity.nSteps;
    return SOX_SUCCESS;
}

const sox_effect_handler_t g_inputHandler = {"input", nullptr,          SOX_EFF_MCHAN, nullptr,
                                             nullptr, nullptr,          InputDrain,    nullptr,
                                             nullptr, sizeof(EffectJob)};
const sox_effect_handler_t g_outputHandler = {"output", nullptr,          SOX_EFF_MCHAN, nullptr,
                                              nullptr,  OutputFlow,       nullptr,       nullptr,
                                              nullptr,  sizeof(EffectJob)};

// One of our own effects, bound to the job; the library allocated its private data.
sox_effect_t *CreateJobEffect(const sox_effect_handler_t &handler, CConversionContext &job)
{
    sox_effect_t *pEffect = sox_create_effect(&handler);
    if (pEffect)
        static_cast<EffectJob *>(pEffect->priv)->pJob = &job;
    return pEffect;
}

// Adds an effect; one the library refuses is simply left out of the chain.
void AddEffect(sox_effects_chain_t *pChain, sox_effect_t *pEffect, sox_signalinfo_t &running,
               const sox_signalinfo_t &nominal)
{
    if (!pEffect)
        return;
    sox_signalinfo_t out = nominal;
    sox_add_effect(pChain, pEffect, &running, &out);
    free(pEffect);
}

void AddLibraryEffect(sox_effects_chain_t *pChain, const char *pszName, int nArgument,
                      sox_signalinfo_t &running, const sox_signalinfo_t &nominal)
{
    const sox_effect_handler_t *pHandler = sox_find_effect(pszName);
    if (!pHandler)
        return;
    sox_effect_t *pEffect = sox_create_effect(pHandler);
    char szArgument[16];
    std::snprintf(szArgument, sizeof szArgument, "%d", nArgument);
    char *args[] = {szArgument};
    if (sox_effect_options(pEffect, 1, args) != SOX_SUCCESS) {
        free(pEffect);
        return;
    }
    AddEffect(pChain, pEffect, running, nominal);
}

// Signed 32-bit samples in and out; the chain keeps a pointer to it for its whole life.
constexpr sox_encodinginfo_t kEncoding = {
    .encoding = SOX_ENCODING_SIGN2,
    .bits_per_sample = 32,
    .compression = 0,
    .reverse_bytes = sox_option_no,
    .reverse_nibbles = sox_option_no,
    .reverse_bits = sox_option_no,
    .opposite_endian = sox_false,
};

} // namespace

CProcessStage::CProcessStage(CConversionContext &job) : m_job(job) {}

CProcessStage::~CProcessStage() = default;

void CProcessStage::ChainDeleter::operator()(sox_effects_chain_t *p) const
{
    sox_delete_effects_chain(p);
}

int32_t CProcessStage::Process()
{
    std::atomic<int32_t> &bProcessing = m_job.m_task.m_bProcessing;
    bProcessing = 1;
    InitSoxOnce();
    int32_t nResult = 0;
    try {
        if (BuildChain()) {
            const CConversionTask &task = m_job.m_task;
            if (task.m_bReplayGain || task.m_bMeasuring)
                m_job.m_loudness.emplace(task.m_nOutRate, task.m_nOutChannels);
            // The first pass of a levelled file only measures.
            if (!task.m_bMeasuring)
                StartEncoder();
            sox_flow_effects(m_chain.get(), nullptr, nullptr);
            nResult = 1;
        }
    } catch (...) {
        m_job.Fail(QStringLiteral("An error occurred while processing audio data"));
    }
    // The encoder takes the cleared flag for the end of the stream: the chain has written its last
    // samples by now.
    m_chain.reset();
    bProcessing = 0;
    return nResult;
}

bool CProcessStage::BuildChain()
{
    const CConversionTask &task = m_job.m_task;
    sox_signalinfo_t signal{};
    signal.rate = task.m_nSourceRate;
    signal.channels = task.m_nSourceChannels;
    signal.precision = 32;
    signal.length = SOX_UNKNOWN_LEN;
    signal.mult = nullptr;

    m_chain.reset(sox_create_effects_chain(&kEncoding, &kEncoding));
    if (!m_chain)
        throw std::runtime_error("no effects chain");
    sox_effects_chain_t *pChain = m_chain.get();
    sox_signalinfo_t running = signal;
    AddEffect(pChain, CreateJobEffect(g_inputHandler, m_job), running, signal);
    if (task.m_nOutChannels != task.m_nSourceChannels)
        AddLibraryEffect(pChain, "channels", int(task.m_nOutChannels), running, signal);
    if (task.m_nOutRate != task.m_nSourceRate)
        AddLibraryEffect(pChain, "rate", int(task.m_nOutRate), running, signal);
    AddLibraryEffect(pChain, "lowpass", kLowpassHz, running, signal);
    AddLibraryEffect(pChain, "highpass", kHighpassHz, running, signal);
    AddEffect(pChain, CreateJobEffect(g_outputHandler, m_job), running, signal);
    // Without its channel or rate effect the chain would hand the encoder samples in a shape it
    // was not opened for, and so write noise: such a file fails instead.
    if (running.channels != task.m_nOutChannels || running.rate != double(task.m_nOutRate)) {
        m_job.Fail(
            QStringLiteral("Unable to turn %1 channels at %2 Hz into %3 channels at %4 Hz")
                .arg(QString::number(task.m_nSourceChannels), QString::number(task.m_nSourceRate),
                     QString::number(task.m_nOutChannels), QString::number(task.m_nOutRate)));
        return false;
    }
    return true;
}

void CProcessStage::StartEncoder()
{
    CConversionContext *pJob = &m_job;
    auto pEncoder = std::make_shared<CWorkerThread>([pJob] { EncoderThreadProc(pJob); });
    m_job.m_pEncoderThread.Record(pEncoder);
    pEncoder->Resume();
}

void ProcessingThreadProc(CConversionContext *pJob)
{
    CProcessStage(*pJob).Process();
    pJob->Services().AtTestPoint(TestPoint::ProcessingEnded, pJob->m_task.m_strSource);
}
