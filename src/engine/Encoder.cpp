#include "batch/ConvProg.h"
#include "batch/ConversionTask.h"
#include "batch/DestinationPath.h"
#include "engine/EncoderModule.h"
#include "engine/Engine.h"
#include "platform/ConvEvents.h"
#include "platform/MessageBox.h"
#include "platform/MessageTarget.h"
#include "platform/TickCount.h"
#include "settings/EncoderSettings.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

constexpr float kSampleToFloat = 1.0f / 65536.0f;

// Creates the destination without ever replacing a file: when the name was taken after it was
// chosen, the next free "name (n).ext" is used and becomes the task's destination.
int CreateExclusive(QString &strPath)
{
    for (int nAttempt = 0; nAttempt < 1000; ++nAttempt) {
        const int fd = ::open(QFile::encodeName(strPath).constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
        strPath = MakeUniquePath(strPath);
    }
    return -1;
}

bool WriteAll(int fd, const uint8_t *p, uint32_t n)
{
    while (n > 0) {
        const ssize_t nDone = ::write(fd, p, n);
        if (nDone < 0 && errno == EINTR)
            continue;
        if (nDone <= 0)
            return false;
        p += nDone;
        n -= uint32_t(nDone);
    }
    return true;
}

struct Percentages {
    float fFile;
    float fBatch;
};

Percentages CurrentPercentages(const CConversionTask &job)
{
    const CConvProg &prog = *g_pConvProg;
    // An empty plan has nothing to measure against; it shows 0 rather than a division by zero.
    const auto percent = [](uint64_t nDone, uint64_t nTotal) {
        return nTotal ? float(double(nDone) * 100.0 / double(nTotal)) : 0.0f;
    };
    return {percent(prog.m_nFileDone.load(), job.m_nTotalSamples),
            percent(prog.m_nOverallDone.load(), prog.m_nOverallTotal.load())};
}

void PostProgress(const CConversionTask &job)
{
    const Percentages p = CurrentPercentages(job);
    PostMessage<ConvProgressEvent>(g_pConvProg, p.fFile, p.fBatch);
}

void SendFinalProgress(const CConversionTask &job)
{
    const Percentages p = CurrentPercentages(job);
    SendMessageAndWait(g_pConvProg, std::make_unique<ConvProgressEvent>(p.fFile, p.fBatch),
                       IsRunning);
}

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
    BE_CONFIG config = MakeConfig(*this);

    const int fd = CreateExclusive(m_strDest);
    if (fd < 0) {
        PostError(QStringLiteral("Error creating file %1").arg(m_strDest));
        return 0;
    }
    uint32_t nChunk = 0, nBufferSize = 0;
    HBE_STREAM hStream = nullptr;
    static const char szEmpty[] = "";
    const BE_ERR nInit =
        be.beInitStream(&config, &nChunk, &nBufferSize, &hStream, 0, 0, szEmpty, szEmpty, szEmpty,
                        szEmpty, szEmpty, szEmpty, szEmpty, 0, 0, 30, 5, 16000, 2400);
    if (nInit != BE_ERR_SUCCESSFUL) {
        PostError(QStringLiteral("Error opening encoding stream (%1)").arg(nInit));
        be.beCloseStream(hStream);
        ::close(fd);
        return 0;
    }

    const bool bMono = m_nOutChannels == 1;
    std::vector<uint8_t> mp3(nBufferSize);
    std::vector<int32_t> samples(nChunk);
    std::vector<float> left(bMono ? nChunk : nChunk / 2), right(bMono ? 0 : nChunk / 2);
    CConvProg &prog = *g_pConvProg;
    uint32_t nLastTick = GetTickCount();

    while (IsRunning()) {
        if (prog.m_bPaused.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        const uint32_t nNow = GetTickCount();
        if (nNow - 100 > nLastTick) {
            nLastTick = nNow;
            PostProgress(*this);
        }
        uint32_t n = nChunk;
        bool bLast = false;
        if (m_pEncoderInput->Available() < n) {
            if (m_bDecoding.load() || m_bProcessing.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            n = m_pEncoderInput->Available();
            bLast = true;
        }
        m_pEncoderInput->Read(samples.data(), n);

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
        if (!WriteAll(fd, mp3.data(), nBytes))
            PostError(QStringLiteral("Output file write error"));

        prog.m_nFileDone += n;
        prog.m_nOverallDone += n;
        const float fSeconds = float(double(n) / double(m_nOutChannels * m_nOutRate));
        prog.m_fOverallSeconds += fSeconds;
        prog.m_fTaskSeconds += fSeconds;
        if (bLast)
            break;
    }

    // A stopped file is finished too, so that it stays a valid, shorter MP3 file.
    uint32_t nBytes = 0;
    const BE_ERR nFlush = be.beDeinitStream(hStream, mp3.data(), &nBytes);
    if (nFlush != BE_ERR_SUCCESSFUL) {
        PostError(QStringLiteral("beExitStream failed (%1)").arg(nFlush));
        nBytes = 0;
    }
    if (nBytes > 0 && !WriteAll(fd, mp3.data(), nBytes))
        PostError(QStringLiteral("Output file write error"));
    be.beCloseStream(hStream);
    ::close(fd);
    const QByteArray strNarrowPath = QFile::encodeName(m_strDest);
    if (be.beWriteInfoTag)
        be.beWriteInfoTag(hStream, strNarrowPath.constData());
    else
        be.beWriteVBRHeader(strNarrowPath.constData());
    SendFinalProgress(*this);
    return 1;
}
