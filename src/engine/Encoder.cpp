#include "engine/ConversionContext.h"
#include "engine/EncoderModule.h"
#include "engine/EncoderStream.h"
#include "engine/LogSeverity.h"
#include "engine/PartialFile.h"
#include "engine/SourceTags.h"
#include "engine/TestPoint.h"
#include "platform/MessageBox.h"
#include "platform/SystemError.h"
#include "platform/TickCount.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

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

void PostWriteError(CConversionContext &job, const CPartialFile &out)
{
    const int nError = errno;
    job.Fail(
        QStringLiteral("Output file write error: %1 (%2)").arg(out.Path(), SystemErrorText(nError)),
        ReachOfError(nError));
}

// The encoder changes a bitrate that the output rate cannot carry (128 kbit/s at 8000 Hz becomes
// 64); the user is told what the file really gets.
void ReportChangedBitrate(const CEncoderStream &stream, const CConversionContext &job,
                          uint32_t nAsked)
{
    const uint32_t nUsed = stream.Bitrate();
    if (nUsed != 0 && nUsed != nAsked)
        job.Log(QStringLiteral("The bitrate %1 kbit/s is not possible at %2 Hz; %3 kbit/s is used.")
                    .arg(QString::number(nAsked), QString::number(job.m_task.m_nOutRate),
                         QString::number(nUsed)),
                LogWarning);
}

// Reads, converts and encodes chunks until the input ends (true) or the run flag is cleared
// (false). nEncoded counts the samples handed to the encoder.
bool EncodeChunks(CConversionContext &ctx, const EncoderEntryPoints &be, HBE_STREAM hStream,
                  uint32_t nChunk, std::vector<uint8_t> &mp3, CPartialFile &out, uint64_t &nEncoded)
{
    const CConversionTask &job = ctx.m_task;
    SampleRing &input = *job.m_pEncoderInput;
    const bool bMono = job.m_nOutChannels == 1;
    std::vector<int32_t> samples(nChunk);
    std::vector<float> left(bMono ? nChunk : nChunk / 2), right(bMono ? 0 : nChunk / 2);
    uint32_t nLastTick = GetTickCount();

    while (ctx.IsRunning()) {
        if (ctx.IsPaused()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        const uint32_t nNow = GetTickCount();
        if (nNow - 100 > nLastTick) {
            nLastTick = nNow;
            ctx.Host().Progress(ctx);
        }
        // The flags before the fill level: once both are seen clear, the buffer already holds the
        // whole rest of the file, so only then is a short chunk the last one. The buffer may grow
        // meanwhile, so a chunk is never taken larger than the chunk buffers.
        const bool bUpstreamDone = !job.m_bDecoding.load() && !job.m_bProcessing.load();
        AtTestPoint(TestPoint::EncoderInput);
        const uint32_t nAvailable = input.Available();
        if (nAvailable < nChunk && !bUpstreamDone) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const uint32_t n = std::min(nAvailable, nChunk);
        const bool bLast = bUpstreamDone && nAvailable <= nChunk;
        if (n % job.m_nOutChannels != 0) {
            ctx.Fail(QStringLiteral("The processed audio of %1 ends inside a frame of %2 channels.")
                         .arg(job.m_strSource, QString::number(job.m_nOutChannels)));
            return false;
        }
        input.Read(samples.data(), n);
        AtTestPoint(TestPoint::EncodingChunk);

        uint32_t nBytes = 0;
        BE_ERR nStatus;
        if (bMono) {
            for (uint32_t k = 0; k < n; ++k)
                left[k] = float(samples[k]) * kSampleToFloat;
            nStatus =
                be.beEncodeChunkFloatS16NI(hStream, n, left.data(), nullptr, mp3.data(), &nBytes);
        } else {
            const uint32_t m = n / 2;
            for (uint32_t k = 0; k < m; ++k) {
                left[k] = float(samples[2 * k]) * kSampleToFloat;
                right[k] = float(samples[2 * k + 1]) * kSampleToFloat;
            }
            nStatus = be.beEncodeChunkFloatS16NI(hStream, m, left.data(), right.data(), mp3.data(),
                                                 &nBytes);
        }
        if (nStatus != BE_ERR_SUCCESSFUL) {
            ctx.Fail(QStringLiteral("beEncodeChunk() failed (%1)").arg(nStatus));
            nBytes = 0;
        }
        if (!out.Write(mp3.data(), nBytes))
            PostWriteError(ctx, out);

        nEncoded += n;
        ctx.AddEncoded(n);
        ++ctx.m_encoderActivity.nSteps;
        if (bLast)
            return true;
    }
    return false;
}

} // namespace

int32_t CConversionContext::Encode()
{
    const CConversionTask &job = m_task;
    EncoderEntryPoints be;
    switch (LoadEncoderModule(be)) {
    case EncoderLoad::NotFound:
        Fail(QStringLiteral("Error loading lame_enc.dll"), FailReach::EveryFile);
        ShowMessageBox(QStringLiteral("Error Loading Lame_enc.dll"));
        return 0;
    case EncoderLoad::MissingEntryPoint:
        Fail(QStringLiteral("Unable to get LAME interfaces"), FailReach::EveryFile);
        ShowMessageBox(QStringLiteral("Unable to Get LAME Interfaces"));
        return 0;
    case EncoderLoad::Loaded:
        break;
    }
    // The stream is opened for one or two channels; other frames would be split wrongly.
    if (job.m_nOutChannels != 1 && job.m_nOutChannels != 2) {
        Fail(QStringLiteral("The MP3 encoder takes 1 or 2 channels, not the %1 planned for %2.")
                 .arg(QString::number(job.m_nOutChannels), job.m_strSource));
        return 0;
    }
    BE_CONFIG config = MakeConfig(job);

    // The audio goes to a file without a name; the final name only ever holds a finished file.
    CPartialFile out;
    if (!out.Create(job.m_strDest)) {
        const int nError = errno;
        Fail(QStringLiteral("Error creating file %1 (%2)").arg(out.Path(), SystemErrorText(nError)),
             ReachOfError(nError));
        return 0;
    }
    if (!out.RemovedLeftover().isEmpty())
        Log(QStringLiteral("Removed %1, a partial file left by an earlier run.")
                .arg(out.RemovedLeftover()),
            LogWarning);
    // The tag goes before the first frame; the encoder's Info tag is later written right after it.
    if (job.m_bCopyTags && !WriteSourceTags(*this, out))
        PostWriteError(*this, out);
    CEncoderStream stream(be);
    uint32_t nChunk = 0, nBufferSize = 0;
    const BE_ERR nInit = stream.Open(config, nChunk, nBufferSize);
    if (nInit != BE_ERR_SUCCESSFUL) {
        Fail(QStringLiteral("Error opening encoding stream (%1)").arg(nInit));
        return 0;
    }
    ReportChangedBitrate(stream, *this, config.dwBitrate);

    std::vector<uint8_t> mp3(nBufferSize);
    uint64_t nEncoded = 0;
    const bool bComplete = EncodeChunks(*this, be, stream.Handle(), nChunk, mp3, out, nEncoded);

    // A stopped file is finished too, so that it is a valid, shorter MP3 file.
    uint32_t nBytes = 0;
    const BE_ERR nFlush = be.beDeinitStream(stream.Handle(), mp3.data(), &nBytes);
    if (nFlush != BE_ERR_SUCCESSFUL) {
        Fail(QStringLiteral("beExitStream failed (%1)").arg(nFlush));
        nBytes = 0;
    }
    if (!out.Write(mp3.data(), nBytes))
        PostWriteError(*this, out);
    stream.Close();
    stream.WriteTag(out.OpenPath());
    if (!out.Close())
        PostWriteError(*this, out);
    ++m_encoderActivity.nSteps;

    // A failed file leaves nothing; a cancelled one keeps what was encoded, if anything was.
    if (!m_bFailed.load() && nEncoded > 0) {
        if (!out.Commit(m_task.m_strDest, m_task.m_destReservation)) {
            const int nError = errno;
            Fail(QStringLiteral("Error saving file %1 as %2 (%3)")
                     .arg(out.Path(), m_task.m_strDest, SystemErrorText(nError)),
                 ReachOfError(nError));
        } else if (!bComplete) {
            Log(QStringLiteral("Cancelled: the shorter file %1 was kept.").arg(m_task.m_strDest),
                LogWarning);
        }
    }
    m_host.FinalProgress(*this);
    return 1;
}
