#include "batch/ConvProg.h"
#include "batch/ConversionTask.h"
#include "engine/EncoderModule.h"
#include "engine/EncoderProgress.h"
#include "engine/EncoderStream.h"
#include "engine/Engine.h"
#include "engine/PartialFile.h"
#include "engine/TestPoint.h"
#include "platform/ConvEvents.h"
#include "platform/MessageBox.h"
#include "platform/SystemError.h"
#include "platform/TickCount.h"
#include "settings/EncoderSettings.h"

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
    config.dwBitrate = uint32_t(g_bitrateTable[size_t(g_settings.nBitrateIndex)]);
    config.dwMaxBitrate = 0;
    config.nPreset = LQP_NOPRESET;
    config.dwMpegVersion = MPEG1;
    config.bWriteVBRHeader = 1;
    config.bNoRes = 1;
    const unsigned q = unsigned(g_settings.nEncoderQuality);
    config.nQuality = uint16_t(((255 - q) << 8) | q);
    return config;
}

void PostWriteError(const CPartialFile &out)
{
    const int nError = errno;
    PostError(QStringLiteral("Output file write error: %1 (%2)")
                  .arg(out.Path(), SystemErrorText(nError)));
}

// The encoder changes a bitrate that the output rate cannot carry (128 kbit/s at 8000 Hz becomes
// 64); the user is told what the file really gets.
void ReportChangedBitrate(const CEncoderStream &stream, const CConversionTask &job, uint32_t nAsked)
{
    const uint32_t nUsed = stream.Bitrate();
    if (nUsed != 0 && nUsed != nAsked)
        PostLog(QStringLiteral("The bitrate %1 kbit/s is not possible at %2 Hz; %3 kbit/s is used.")
                    .arg(QString::number(nAsked), QString::number(job.m_nOutRate),
                         QString::number(nUsed)),
                LogWarning);
}

// Reads, converts and encodes chunks until the input ends (true) or the run flag is cleared
// (false). nEncoded counts the samples handed to the encoder.
bool EncodeChunks(CConversionTask &job, const EncoderEntryPoints &be, HBE_STREAM hStream,
                  uint32_t nChunk, std::vector<uint8_t> &mp3, CPartialFile &out, uint64_t &nEncoded)
{
    CConvProg &prog = *g_pConvProg;
    const bool bMono = job.m_nOutChannels == 1;
    std::vector<int32_t> samples(nChunk);
    std::vector<float> left(bMono ? nChunk : nChunk / 2), right(bMono ? 0 : nChunk / 2);
    uint32_t nLastTick = GetTickCount();

    while (IsRunning()) {
        if (prog.m_bPaused.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        const uint32_t nNow = GetTickCount();
        if (nNow - 100 > nLastTick) {
            nLastTick = nNow;
            PostProgress(job);
        }
        // The flags before the fill level: once both are seen clear, the buffer already holds the
        // whole rest of the file, so only then is a short chunk the last one. The buffer may grow
        // meanwhile, so a chunk is never taken larger than the chunk buffers.
        const bool bUpstreamDone = !job.m_bDecoding.load() && !job.m_bProcessing.load();
        AtTestPoint(TestPoint::EncoderInput);
        const uint32_t nAvailable = job.m_pEncoderInput->Available();
        if (nAvailable < nChunk && !bUpstreamDone) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const uint32_t n = std::min(nAvailable, nChunk);
        const bool bLast = bUpstreamDone && nAvailable <= nChunk;
        if (n % job.m_nOutChannels != 0) {
            PostError(
                QStringLiteral("The processed audio of %1 ends inside a frame of %2 channels.")
                    .arg(job.m_strSource, QString::number(job.m_nOutChannels)));
            return false;
        }
        job.m_pEncoderInput->Read(samples.data(), n);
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
            PostError(QStringLiteral("beEncodeChunk() failed (%1)").arg(nStatus));
            nBytes = 0;
        }
        if (!out.Write(mp3.data(), nBytes))
            PostWriteError(out);

        nEncoded += n;
        prog.m_nFileDone += n;
        prog.m_nOverallDone += n;
        const float fSeconds = float(double(n) / double(job.m_nOutChannels * job.m_nOutRate));
        prog.m_fOverallSeconds += fSeconds;
        prog.m_fTaskSeconds += fSeconds;
        ++prog.m_encoderActivity.nSteps;
        if (bLast)
            return true;
    }
    return false;
}

} // namespace

int32_t CConversionTask::Encode()
{
    EncoderEntryPoints be;
    switch (LoadEncoderModule(be)) {
    case EncoderLoad::NotFound:
        PostError(QStringLiteral("Error loading lame_enc.dll"));
        ShowMessageBox(QStringLiteral("Error Loading Lame_enc.dll"));
        return 0;
    case EncoderLoad::MissingEntryPoint:
        PostError(QStringLiteral("Unable to get LAME interfaces"));
        ShowMessageBox(QStringLiteral("Unable to Get LAME Interfaces"));
        return 0;
    case EncoderLoad::Loaded:
        break;
    }
    // The stream is opened for one or two channels; other frames would be split wrongly.
    if (m_nOutChannels != 1 && m_nOutChannels != 2) {
        PostError(
            QStringLiteral("The MP3 encoder takes 1 or 2 channels, not the %1 planned for %2.")
                .arg(QString::number(m_nOutChannels), m_strSource));
        return 0;
    }
    BE_CONFIG config = MakeConfig(*this);

    // The audio goes to a partial file; the final name only ever holds a finished file.
    CPartialFile out;
    if (!out.Create(m_strDest)) {
        const int nError = errno;
        PostError(
            QStringLiteral("Error creating file %1 (%2)").arg(out.Path(), SystemErrorText(nError)));
        return 0;
    }
    CEncoderStream stream(be);
    uint32_t nChunk = 0, nBufferSize = 0;
    const BE_ERR nInit = stream.Open(config, nChunk, nBufferSize);
    if (nInit != BE_ERR_SUCCESSFUL) {
        PostError(QStringLiteral("Error opening encoding stream (%1)").arg(nInit));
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
        PostError(QStringLiteral("beExitStream failed (%1)").arg(nFlush));
        nBytes = 0;
    }
    if (!out.Write(mp3.data(), nBytes))
        PostWriteError(out);
    stream.Close();
    if (!out.Close())
        PostWriteError(out);
    stream.WriteTag(out.Path());
    ++g_pConvProg->m_encoderActivity.nSteps;

    // A failed file leaves nothing; a cancelled one keeps what was encoded, if anything was.
    if (!g_pConvProg->m_bFailed.load() && nEncoded > 0) {
        if (!out.Commit(m_strDest, m_destReservation)) {
            const int nError = errno;
            PostError(QStringLiteral("Error saving file %1 as %2 (%3)")
                          .arg(out.Path(), m_strDest, SystemErrorText(nError)));
        } else if (!bComplete) {
            PostLog(QStringLiteral("Cancelled: the shorter file %1 was kept.").arg(m_strDest),
                    LogWarning);
        }
    }
    SendFinalProgress(*this);
    return 1;
}
