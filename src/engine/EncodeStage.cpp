#include "engine/EncodeStage.h"

#include "engine/ConversionContext.h"
#include "engine/InfoTagGain.h"
#include "engine/LogSeverity.h"
#include "engine/SourceTags.h"
#include "platform/SystemError.h"
#include "platform/TimeText.h"
#include "tags/Id3v2Writer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{

constexpr float kSampleToFloat = 1.0f / 65536.0f;

BE_CONFIG MakeConfig(const CConversionTask &job)
{
    BE_CONFIG config{};
    config.dwConfig = BE_CONFIG_LAME;
    config.dwStructVersion = 1;
    config.dwStructSize = sizeof(BE_CONFIG);
    config.dwSampleRate = job.m_nOutRate;
    config.dwReSampleRate = 0;
    config.nMode = job.m_nOutChannels == 1 ? BE_MP3_MODE_MONO : BE_MP3_MODE_STEREO;
    config.dwBitrate = job.m_nBitrate;
    config.dwMaxBitrate = 0;
    config.nPreset = LQP_NOPRESET;
    config.dwMpegVersion = MPEG1;
    config.bWriteVBRHeader = 1;
    config.bNoRes = 1;
    const unsigned q = job.m_nEncoderQuality;
    config.nQuality = uint16_t(((255 - q) << 8) | q);
    return config;
}

} // namespace

CEncodeStage::CEncodeStage(CConversionContext &job)
    : m_job(job), m_out(job.Services()), m_stream(m_be)
{
}

int32_t CEncodeStage::Encode()
{
    const CConversionTask &task = m_job.m_task;
    if (!LoadModule())
        return 0;
    // The stream is opened for one or two channels; other frames would be split wrongly.
    if (task.m_nOutChannels != 1 && task.m_nOutChannels != 2) {
        m_job.Fail(
            QStringLiteral("The MP3 encoder takes 1 or 2 channels, not the %1 planned for %2.")
                .arg(QString::number(task.m_nOutChannels), task.m_strSource));
        return 0;
    }
    BE_CONFIG config = MakeConfig(task);
    if (!CreateFile())
        return 0;
    // The tag goes before the first frame; the encoder's Info tag is later written right after it.
    if (task.m_bCopyTags || task.m_bReplayGain) {
        m_job.m_encoderActivity.bWritingTags = 1;
        if (!WriteSourceTags(m_job, m_out, m_nGainRoomAt))
            ReportWriteError();
        m_job.m_encoderActivity.bWritingTags = 0;
    }
    m_nAudioStart = m_out.Size();
    uint32_t nChunk = 0, nBufferSize = 0;
    const BE_ERR nInit = m_stream.Open(config, nChunk, nBufferSize);
    if (nInit != BE_ERR_SUCCESSFUL) {
        m_job.Fail(QStringLiteral("Error opening encoding stream (%1)").arg(nInit));
        return 0;
    }
    ReportChangedBitrate(config.dwBitrate);

    m_mp3.resize(nBufferSize);
    Finish(EncodeChunks(nChunk));
    m_job.Host().FinalProgress(m_job);
    return 1;
}

bool CEncodeStage::LoadModule()
{
    const JobServices &services = m_job.Services();
    switch (LoadEncoderModule(services.strEncoderModule, m_be)) {
    case EncoderLoad::NotFound:
        m_job.Fail(QStringLiteral("Error loading lame_enc.dll"), FailReach::EveryFile);
        ShowMessageBox(services.messageBox, QStringLiteral("Error Loading Lame_enc.dll"));
        return false;
    case EncoderLoad::MissingEntryPoint:
        m_job.Fail(QStringLiteral("Unable to get LAME interfaces"), FailReach::EveryFile);
        ShowMessageBox(services.messageBox, QStringLiteral("Unable to Get LAME Interfaces"));
        return false;
    case EncoderLoad::Loaded:
        break;
    }
    return true;
}

bool CEncodeStage::CreateFile()
{
    // The audio goes to a file without a name; the final name only ever holds a finished file.
    if (!m_out.Create(m_job.m_task.m_strDest)) {
        const int nError = errno;
        m_job.Fail(QStringLiteral("Error creating file %1 (%2)")
                       .arg(m_out.Path(), SystemErrorText(nError)),
                   ReachOfError(nError));
        return false;
    }
    for (const QString &strLeftover : m_out.RemovedLeftovers())
        m_job.Log(
            QStringLiteral("Removed %1, a partial file left by an earlier run.").arg(strLeftover),
            LogWarning);
    return true;
}

bool CEncodeStage::EncodeChunks(uint32_t nChunk)
{
    const CConversionTask &task = m_job.m_task;
    SampleRing &input = *task.m_pEncoderInput;
    const bool bMono = task.m_nOutChannels == 1;
    std::vector<int32_t> samples(nChunk);
    std::vector<float> left(bMono ? nChunk : nChunk / 2), right(bMono ? 0 : nChunk / 2);
    const IClock &clock = m_job.Services().clock;
    uint32_t nLastTick = clock.GetTickCount();

    while (m_job.IsRunning()) {
        if (m_job.IsPaused()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        const uint32_t nNow = clock.GetTickCount();
        if (nNow - 100 > nLastTick) {
            nLastTick = nNow;
            m_job.Host().Progress(m_job);
        }
        // The flags before the fill level: once both are seen clear, the buffer already holds the
        // whole rest of the file, so only then is a short chunk the last one. The buffer may grow
        // meanwhile, so a chunk is never taken larger than the chunk buffers.
        const bool bUpstreamDone = !task.m_bDecoding.load() && !task.m_bProcessing.load();
        m_job.Services().AtTestPoint(TestPoint::EncoderInput);
        const uint32_t nAvailable = input.Available();
        if (nAvailable < nChunk && !bUpstreamDone) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const uint32_t n = std::min(nAvailable, nChunk);
        const bool bLast = bUpstreamDone && nAvailable <= nChunk;
        if (n % task.m_nOutChannels != 0) {
            m_job.Fail(
                QStringLiteral("The processed audio of %1 ends inside a frame of %2 channels.")
                    .arg(task.m_strSource, QString::number(task.m_nOutChannels)));
            return false;
        }
        input.Read(samples.data(), n);
        m_job.Services().AtTestPoint(TestPoint::EncodingChunk);

        uint32_t nBytes = 0;
        BE_ERR nStatus;
        if (bMono) {
            for (uint32_t k = 0; k < n; ++k)
                left[k] = float(samples[k]) * kSampleToFloat;
            nStatus = m_be.beEncodeChunkFloatS16NI(m_stream.Handle(), n, left.data(), nullptr,
                                                   m_mp3.data(), &nBytes);
        } else {
            const uint32_t m = n / 2;
            for (uint32_t k = 0; k < m; ++k) {
                left[k] = float(samples[2 * k]) * kSampleToFloat;
                right[k] = float(samples[2 * k + 1]) * kSampleToFloat;
            }
            nStatus = m_be.beEncodeChunkFloatS16NI(m_stream.Handle(), m, left.data(), right.data(),
                                                   m_mp3.data(), &nBytes);
        }
        if (nStatus != BE_ERR_SUCCESSFUL) {
            m_job.Fail(QStringLiteral("beEncodeChunk() failed (%1)").arg(nStatus));
            nBytes = 0;
        }
        if (!m_out.Write(m_mp3.data(), nBytes))
            ReportWriteError();

        m_nEncoded += n;
        m_job.AddEncoded(n);
        ++m_job.m_encoderActivity.nSteps;
        if (bLast)
            return true;
    }
    return false;
}

void CEncodeStage::Finish(bool bComplete)
{
    // A stopped file is finished too, so that it is a valid, shorter MP3 file.
    uint32_t nBytes = 0;
    const BE_ERR nFlush = m_be.beDeinitStream(m_stream.Handle(), m_mp3.data(), &nBytes);
    if (nFlush != BE_ERR_SUCCESSFUL) {
        m_job.Fail(QStringLiteral("beExitStream failed (%1)").arg(nFlush));
        nBytes = 0;
    }
    if (!m_out.Write(m_mp3.data(), nBytes))
        ReportWriteError();
    m_stream.Close();
    // The loudness is tagged before the file gets its name, so that no player sees it untagged.
    // A file cut short gets none: the processing stage may still be measuring audio past the cut.
    std::optional<ReplayGain> gain;
    if (m_nEncoded > 0) {
        if (bComplete && !m_job.m_bFailed.load())
            gain = MeasuredGain();
        WriteInfoTag(gain);
        if (gain)
            WriteGainFrames(*gain);
    }
    if (!m_out.Close())
        ReportWriteError();
    ++m_job.m_encoderActivity.nSteps;

    CConversionTask &task = m_job.m_task;
    // All of the input ended without a sample: a source without audio is no converted file.
    if (bComplete && m_nEncoded == 0 && !m_job.m_bFailed.load())
        m_job.Fail(QStringLiteral("No audio of %1 reached the encoder; no MP3 file was written.")
                       .arg(task.m_strSource));
    // A failed file leaves nothing; a cancelled one keeps what was encoded, if anything was.
    if (m_job.m_bFailed.load() || m_nEncoded == 0)
        return;
    if (!bComplete) {
        // The shorter file plays up to the cut, but must never pass for the whole file.
        CReservedNames &names = m_job.Services().reservedNames;
        names.Release(task.m_destReservation);
        task.m_strDest = CutShortPath(task.m_strDest);
        names.Reserve(task.m_strDest, task.m_destReservation);
    }
    if (!m_out.Commit(task.m_strDest, task.m_destReservation)) {
        const int nError = errno;
        m_job.Fail(QStringLiteral("Error saving file %1 as %2 (%3)")
                       .arg(m_out.Path(), task.m_strDest, SystemErrorText(nError)),
                   ReachOfError(nError));
        return;
    }
    if (gain)
        LogLoudness(*gain);
    if (!bComplete) {
        m_job.m_bCutShort = 1;
        const double fPlanned =
            double(task.m_nTotalSamples) / double(task.m_nOutChannels * task.m_nOutRate);
        m_job.Log(QStringLiteral("Cut short at %1 of %2: %3.")
                      .arg(FormatHMS(int32_t(m_job.m_fTaskSeconds.load())),
                           FormatHMS(int32_t(std::lround(fPlanned))), task.m_strDest),
                  LogWarning);
    }
}

// The tag frame goes over the stream's first frame, right after the ID3v2 tag, through the open
// file: an unnamed file has no path to be opened by but one under /proc, which may be missing.
void CEncodeStage::WriteInfoTag(const std::optional<ReplayGain> &gain)
{
    bool bTagged = false;
    if (m_be.beGetInfoTag) {
        std::vector<uint8_t> frame;
        bTagged = m_stream.TagFrame(frame);
        if (bTagged && gain)
            SetInfoTagGain(frame, *gain);
        if (bTagged && !m_out.WriteAt(m_nAudioStart, frame.data(), uint32_t(frame.size()))) {
            ReportWriteError();
            return;
        }
    } else {
        bTagged = m_stream.WriteTag(m_out.OpenPath());
    }
    if (!bTagged)
        m_job.Fail(QStringLiteral("The Info tag of %1 could not be written.").arg(m_out.Path()));
}

std::optional<ReplayGain> CEncodeStage::MeasuredGain() const
{
    if (!m_job.m_loudness)
        return std::nullopt;
    const std::optional<Loudness> loudness = m_job.m_loudness->Result();
    if (!loudness) {
        m_job.Log(QStringLiteral("The loudness of %1 cannot be measured: its audio is silent or "
                                 "shorter than 0.4 s. It gets no ReplayGain.")
                      .arg(m_job.m_task.m_strSource),
                  LogInfo);
        return std::nullopt;
    }
    return ReplayGain::FromLoudness(loudness->fLufs, loudness->fPeak);
}

void CEncodeStage::WriteGainFrames(const ReplayGain &gain)
{
    const QByteArray frames = RenderReplayGainFrames(gain);
    if (!m_out.WriteAt(m_nGainRoomAt, reinterpret_cast<const uint8_t *>(frames.constData()),
                       uint32_t(frames.size())))
        ReportWriteError();
}

void CEncodeStage::LogLoudness(const ReplayGain &gain) const
{
    const double fLufs = kReplayGainReferenceLufs - gain.fGainDb;
    const double fPeakDb = 20.0 * std::log10(gain.fPeak);
    m_job.Log(QString::asprintf("Loudness %.1f LUFS, peak %.1f dBFS, track gain %+.2f dB.", fLufs,
                                fPeakDb, gain.fGainDb),
              LogInfo);
}

void CEncodeStage::ReportWriteError()
{
    const int nError = errno;
    // The flush and the close after a failed write meet the same error; the file's log says it
    // once.
    if (m_job.m_bFailed.load())
        return;
    m_job.Fail(QStringLiteral("Output file write error: %1 (%2)")
                   .arg(m_out.Path(), SystemErrorText(nError)),
               ReachOfError(nError));
}

// The encoder changes a bitrate that the output rate cannot carry (128 kbit/s at 8000 Hz becomes
// 64); the user is told what the file really gets.
void CEncodeStage::ReportChangedBitrate(uint32_t nAsked) const
{
    const uint32_t nUsed = m_stream.Bitrate();
    if (nUsed != 0 && nUsed != nAsked)
        m_job.Log(
            QStringLiteral("The bitrate %1 kbit/s is not possible at %2 Hz; %3 kbit/s is used.")
                .arg(QString::number(nAsked), QString::number(m_job.m_task.m_nOutRate),
                     QString::number(nUsed)),
            LogWarning);
}

void EncoderThreadProc(CConversionContext *pJob)
{
    try {
        CEncodeStage(*pJob).Encode();
    } catch (...) {
        pJob->Fail(
            QStringLiteral("An error occurred while encoding %1").arg(pJob->m_task.m_strDest));
    }
}
