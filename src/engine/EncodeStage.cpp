#include "engine/EncodeStage.h"

#include "engine/ConversionContext.h"
#include "engine/InfoTagGain.h"
#include "engine/LogSeverity.h"
#include "engine/SegmentRun.h"
#include "engine/SourceTags.h"
#include "engine/TestPoint.h"
#include "platform/SystemError.h"
#include "platform/TimeText.h"
#include "tags/Id3v2Writer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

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

// The time of a sample frame at the output rate, on the timeline chapters are given on.
uint64_t FrameUs(uint64_t nFrame, uint32_t nRate)
{
    return uint64_t(double(nFrame) * 1e6 / double(nRate) + 0.5);
}

} // namespace

CEncodeStage::CEncodeStage(CConversionContext &job) : m_job(job) {}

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
    m_config = MakeConfig(task);
    // A later segment's frames follow the first segment's Info frame and tags.
    const bool bLaterSegment = m_job.File() != nullptr;
    if (bLaterSegment)
        m_config.bWriteVBRHeader = 0;
    // Read once, for every file made of the source.
    if (task.m_bCopyTags && !bLaterSegment) {
        m_job.m_encoderActivity.bWritingTags = 1;
        m_bookTags = ReadBookTags(m_job);
        m_job.m_encoderActivity.bWritingTags = 0;
    }
    if (!StartFile(0))
        return 0;
    ReportChangedBitrate(m_config.dwBitrate);
    Finish(EncodeChunks());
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

bool CEncodeStage::StartFile(size_t nPart)
{
    const CConversionTask &task = m_job.m_task;
    const std::vector<OutputPart> &parts = task.m_parts;
    m_pStream.reset();
    m_nPart = nPart;
    m_nFileEncoded = 0;
    const bool bLaterSegment = m_job.File() != nullptr;
    const EncodeSegment &segment = task.m_segment;
    if (!segment.IsWhole()) {
        const uint32_t nFrame = Mp3FrameSamples(task.m_nOutRate);
        m_keeper.emplace(int64_t(segment.nEncodeFrom / nFrame), int64_t(segment.nOwnFrom / nFrame),
                         segment.nOwnTo == UINT64_MAX ? INT64_MAX
                                                      : int64_t(segment.nOwnTo / nFrame));
    }
    // A later segment's frames wait in an unnamed file beside the MP3 file.
    const QString strDest = bLaterSegment
                                ? task.m_strDest + QStringLiteral(".%1").arg(segment.nOwnFrom)
                            : parts.empty() ? task.m_strDest
                                            : parts[nPart].strDest;
    if (!parts.empty()) {
        m_job.Log(QStringLiteral("Part %1 of %2: %3.")
                      .arg(QString::number(nPart + 1), QString::number(parts.size()),
                           strDest.mid(strDest.lastIndexOf(QLatin1Char('/')) + 1)),
                  LogInfo);
        m_job.Host().PartStarted(m_job, strDest);
    }
    if (!CreateFile(strDest))
        return false;
    // The tag goes before the first frame; the encoder's Info tag is later written right after it.
    // Room is kept in it for the ReplayGain of a whole source, known only at the end.
    // A file of an album keeps room for the album's frames as well.
    const uint32_t nGainRoom = task.m_bReplayGain && parts.empty() && !bLaterSegment
                                   ? ReplayGainRoom() * (task.m_pAlbum ? 2 : 1)
                                   : 0;
    if (m_bookTags || nGainRoom) {
        m_job.m_encoderActivity.bWritingTags = 1;
        std::optional<TrackTags> tags = m_bookTags;
        if (m_bookTags && !parts.empty()) {
            const uint64_t nLastUs =
                m_bookTags->chapters.nLengthUs
                    ? m_bookTags->chapters.nLengthUs
                    : FrameUs(task.m_nTotalSamples / task.m_nOutChannels, task.m_nOutRate);
            const uint64_t nEndUs = nPart + 1 < parts.size()
                                        ? FrameUs(parts[nPart + 1].nStartFrame, task.m_nOutRate)
                                        : nLastUs;
            tags = PartTags(*m_bookTags, parts[nPart], nPart + 1, parts.size(),
                            FrameUs(parts[nPart].nStartFrame, task.m_nOutRate), nEndUs);
        }
        if (!WriteTags(m_job, tags, nGainRoom, *m_pOut, m_nGainRoomAt))
            ReportWriteError();
        m_job.m_encoderActivity.bWritingTags = 0;
    }
    m_nAudioStart = m_pOut->Size();
    m_pStream = std::make_unique<CEncoderStream>(m_be);
    BE_CONFIG config = m_config;
    uint32_t nBufferSize = 0;
    const BE_ERR nInit = m_pStream->Open(config, m_nChunk, nBufferSize);
    if (nInit != BE_ERR_SUCCESSFUL) {
        m_pStream.reset();
        m_job.Fail(QStringLiteral("Error opening encoding stream (%1)").arg(nInit));
        return false;
    }
    m_mp3.resize(nBufferSize);
    return true;
}

bool CEncodeStage::CreateFile(const QString &strDest)
{
    // The audio goes to a file without a name; the final name only ever holds a finished file.
    m_pOut = std::make_unique<CPartialFile>(m_job.Services());
    if (!m_pOut->Create(strDest)) {
        const int nError = errno;
        m_job.Fail(QStringLiteral("Error creating file %1 (%2)")
                       .arg(m_pOut->Path(), SystemErrorText(nError)),
                   ReachOfError(nError));
        return false;
    }
    for (const QString &strLeftover : m_pOut->RemovedLeftovers())
        m_job.Log(
            QStringLiteral("Removed %1, a partial file left by an earlier run.").arg(strLeftover),
            LogWarning);
    return true;
}

bool CEncodeStage::EncodeChunks()
{
    const CConversionTask &task = m_job.m_task;
    SampleRing &input = *task.m_pEncoderInput;
    const uint32_t nChunk = m_nChunk;
    std::vector<int32_t> samples(nChunk);
    m_left.resize(task.m_nOutChannels == 1 ? nChunk : nChunk / 2);
    m_right.resize(task.m_nOutChannels == 1 ? 0 : nChunk / 2);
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

        // A part ends on its last sample exactly; the next one begins only with a sample of its
        // own, so that no part is ever empty.
        for (uint32_t nDone = 0; nDone < n;) {
            if (SamplesLeftInPart() == 0) {
                FinishFile(true);
                if (m_job.m_bFailed.load() || !StartFile(m_nPart + 1))
                    return false;
            }
            const uint32_t nTake = uint32_t(std::min<uint64_t>(n - nDone, SamplesLeftInPart()));
            if (!EncodeSamples(samples.data() + nDone, nTake))
                return false;
            nDone += nTake;
        }
        ++m_job.m_encoderActivity.nSteps;
        if (bLast)
            return true;
    }
    return false;
}

bool CEncodeStage::EncodeSamples(const int32_t *pSamples, uint32_t n)
{
    uint32_t nBytes = 0;
    BE_ERR nStatus;
    if (m_job.m_task.m_nOutChannels == 1) {
        for (uint32_t k = 0; k < n; ++k)
            m_left[k] = float(pSamples[k]) * kSampleToFloat;
        nStatus = m_be.beEncodeChunkFloatS16NI(m_pStream->Handle(), n, m_left.data(), nullptr,
                                               m_mp3.data(), &nBytes);
    } else {
        const uint32_t m = n / 2;
        for (uint32_t k = 0; k < m; ++k) {
            m_left[k] = float(pSamples[2 * k]) * kSampleToFloat;
            m_right[k] = float(pSamples[2 * k + 1]) * kSampleToFloat;
        }
        nStatus = m_be.beEncodeChunkFloatS16NI(m_pStream->Handle(), m, m_left.data(),
                                               m_right.data(), m_mp3.data(), &nBytes);
    }
    if (nStatus != BE_ERR_SUCCESSFUL) {
        m_job.Fail(QStringLiteral("beEncodeChunk() failed (%1)").arg(nStatus));
        return false;
    }
    WriteEncoded(m_mp3.data(), nBytes);
    // A segment's progress is its own part of the file, without the samples its encoder settles
    // on or finishes with.
    const EncodeSegment &segment = m_job.m_task.m_segment;
    const uint32_t nChannels = m_job.m_task.m_nOutChannels;
    const uint64_t nAt = segment.nEncodeFrom + m_nEncoded / nChannels;
    const uint64_t nFrom = std::clamp(segment.nOwnFrom, nAt, nAt + n / nChannels);
    const uint64_t nTo = std::clamp(segment.nOwnTo, nFrom, nAt + n / nChannels);
    m_nEncoded += n;
    m_nFileEncoded += n;
    m_job.AddEncoded(uint32_t((nTo - nFrom) * nChannels));
    return true;
}

uint64_t CEncodeStage::OwnEncodedSamples() const
{
    const CConversionTask &task = m_job.m_task;
    const EncodeSegment &segment = task.m_segment;
    const uint64_t nAt = segment.nEncodeFrom + m_nEncoded / task.m_nOutChannels;
    return std::clamp(nAt, segment.nOwnFrom, segment.nOwnTo) - segment.nOwnFrom;
}

uint64_t CEncodeStage::SamplesLeftInPart() const
{
    const CConversionTask &task = m_job.m_task;
    if (m_nPart + 1 >= task.m_parts.size())
        return UINT64_MAX;
    const uint64_t nEnd = task.m_parts[m_nPart + 1].nStartFrame * task.m_nOutChannels;
    return nEnd - std::min(nEnd, m_nEncoded);
}

void CEncodeStage::FinishFile(bool bComplete)
{
    if (!m_pStream)
        return;
    // A stopped file is finished too, so that it is a valid, shorter MP3 file.
    uint32_t nBytes = 0;
    const BE_ERR nFlush = m_be.beDeinitStream(m_pStream->Handle(), m_mp3.data(), &nBytes);
    if (nFlush != BE_ERR_SUCCESSFUL) {
        m_job.Fail(QStringLiteral("beExitStream failed (%1)").arg(nFlush));
        nBytes = 0;
    }
    WriteEncoded(m_mp3.data(), nBytes);
    m_pStream->Close();
    m_nKeptSamples = OwnEncodedSamples();
    if (m_job.File()) {
        // The file's job takes the frames from here.
        m_job.m_bSegmentComplete = bComplete && !m_job.m_bFailed.load();
        m_job.m_nSegmentSamples = m_nKeptSamples;
        m_job.m_pSegmentOut = std::move(m_pOut);
        ++m_job.m_encoderActivity.nSteps;
        return;
    }
    if (!m_job.Segments().empty())
        bComplete = JoinSegments(bComplete);
    // The loudness is tagged before the file gets its name, so that no player sees it untagged.
    // A file cut short gets none: the processing stage may still be measuring audio past the cut.
    // Nor does a part of a split source: the measure is the whole source's.
    std::optional<ReplayGain> gain;
    if (m_nFileEncoded > 0) {
        if (bComplete && !m_job.m_bFailed.load() && m_job.m_task.m_parts.empty())
            gain = MeasuredGain();
        WriteInfoTag(gain);
        if (gain)
            WriteGainFrames(*gain);
    }
    if (bComplete && HoldForAlbum(gain))
        return;
    if (!m_pOut->Close())
        ReportWriteError();
    ++m_job.m_encoderActivity.nSteps;

    // A failed file leaves nothing; a cancelled one keeps what was encoded, if anything was.
    if (m_job.m_bFailed.load() || m_nFileEncoded == 0)
        return;
    CConversionTask &task = m_job.m_task;
    const bool bParts = !task.m_parts.empty();
    QString &strDest = bParts ? task.m_parts[m_nPart].strDest : task.m_strDest;
    DestReservation &reservation =
        bParts ? task.m_parts[m_nPart].reservation : task.m_destReservation;
    const QString strReserved = strDest;
    if (!bComplete) {
        // The shorter file plays up to the cut, but must never pass for the whole file.
        CReservedNames &names = m_job.Services().reservedNames;
        names.Release(reservation);
        strDest = CutShortPath(strDest);
        names.Reserve(strDest, reservation);
    }
    if (!m_pOut->Commit(strDest, reservation)) {
        const int nError = errno;
        m_job.Fail(QStringLiteral("Error saving file %1 as %2 (%3)")
                       .arg(m_pOut->Path(), strDest, SystemErrorText(nError)),
                   ReachOfError(nError));
        return;
    }
    if (gain)
        LogLoudness(*gain);
    if (!bComplete) {
        m_job.m_bCutShort = 1;
        // The file that was kept names the task's result, as a whole file cut short does.
        if (bParts)
            task.m_strDest = strDest;
        const double fPlanned =
            double(task.m_nTotalSamples) / double(task.m_nOutChannels * task.m_nOutRate);
        m_job.Log(QStringLiteral("Cut short at %1 of %2: %3.")
                      .arg(FormatHMS(int32_t(m_job.m_fTaskSeconds.load())),
                           FormatHMS(int32_t(std::lround(fPlanned))), strDest),
                  LogWarning);
    } else if (bParts && strDest != strReserved) {
        // Another program took the part's name meanwhile.
        m_job.Log(QStringLiteral("Saved as %1.").arg(strDest), LogInfo);
    }
}

void CEncodeStage::Finish(bool bComplete)
{
    const CConversionTask &task = m_job.m_task;
    // All of the input ended without a sample: a source without audio is no converted file.
    if (bComplete && m_nEncoded == 0 && !m_job.m_bFailed.load())
        m_job.Fail(QStringLiteral("No audio of %1 reached the encoder; no MP3 file was written.")
                       .arg(task.m_strSource));
    FinishFile(bComplete);
    // What an error leaves of a split source: the parts before the one it stopped.
    if (m_job.m_bFailed.load() && m_nPart > 0)
        m_job.Log(QStringLiteral("%1 of %2 parts were finished and are kept.")
                      .arg(QString::number(m_nPart), QString::number(task.m_parts.size())),
                  LogWarning);
}

// The tag frame goes over the stream's first frame, right after the ID3v2 tag, through the open
// file: an unnamed file has no path to be opened by but one under /proc, which may be missing.
void CEncodeStage::WriteInfoTag(const std::optional<ReplayGain> &gain)
{
    bool bTagged = false;
    if (m_be.beGetInfoTag) {
        std::vector<uint8_t> frame;
        bTagged = m_pStream->TagFrame(frame);
        // The tag the first segment's encoder made counts its own frames, also those it dropped.
        if (bTagged && !frame.empty() && m_keeper && !m_fileFrames.Rewrite(frame, m_nKeptSamples)) {
            m_job.Fail(
                QStringLiteral("The Info tag of %1 could not be written.").arg(m_pOut->Path()));
            return;
        }
        if (bTagged && gain)
            SetInfoTagGain(frame, *gain);
        if (bTagged && !m_pOut->WriteAt(m_nAudioStart, frame.data(), uint32_t(frame.size()))) {
            ReportWriteError();
            return;
        }
    } else {
        bTagged = m_pStream->WriteTag(m_pOut->OpenPath());
    }
    if (!bTagged)
        m_job.Fail(QStringLiteral("The Info tag of %1 could not be written.").arg(m_pOut->Path()));
}

std::optional<ReplayGain> CEncodeStage::MeasuredGain() const
{
    if (!m_job.m_loudness)
        return std::nullopt;
    // A file encoded in segments is measured in pieces, which measure as one.
    std::vector<const CLoudnessMeter *> pieces{&*m_job.m_loudness};
    for (const auto &pSegment : m_job.Segments()) {
        if (!pSegment->Job().m_loudness)
            return std::nullopt;
        pieces.push_back(&*pSegment->Job().m_loudness);
    }
    const std::optional<Loudness> loudness = CLoudnessMeter::Together(pieces);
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
    if (!m_pOut->WriteAt(m_nGainRoomAt, reinterpret_cast<const uint8_t *>(frames.constData()),
                         uint32_t(frames.size())))
        ReportWriteError();
    m_nGainRoomAt += uint64_t(frames.size());
}

bool CEncodeStage::HoldForAlbum(const std::optional<ReplayGain> &gain)
{
    CConversionTask &task = m_job.m_task;
    if (!task.m_pAlbum || !m_job.m_loudness || m_job.m_bFailed.load() || m_nFileEncoded == 0)
        return false;
    if (gain)
        LogLoudness(*gain);
    ++m_job.m_encoderActivity.nSteps;
    // The name stays reserved until the album names the file.
    task.m_pAlbum->Hold({std::move(m_pOut), std::move(*m_job.m_loudness), m_nGainRoomAt,
                         task.m_strDest, std::exchange(task.m_destReservation, {}),
                         &m_job.Services().reservedNames});
    return true;
}

void CEncodeStage::LogLoudness(const ReplayGain &gain) const
{
    const double fLufs = kReplayGainReferenceLufs - gain.fGainDb;
    const double fPeakDb = 20.0 * std::log10(gain.fPeak);
    m_job.Log(QString::asprintf("Loudness %.1f LUFS, peak %.1f dBFS, track gain %+.2f dB.", fLufs,
                                fPeakDb, gain.fGainDb),
              LogInfo);
}

void CEncodeStage::WriteEncoded(const uint8_t *p, uint32_t n)
{
    const uint8_t *pWrite = p;
    if (m_keeper) {
        m_kept.clear();
        if (!m_keeper->Take(p, n, m_kept, m_fileFrames)) {
            m_job.Fail(QStringLiteral("The MP3 encoder put out no valid frames for %1.")
                           .arg(m_job.m_task.m_strSource));
            return;
        }
        pWrite = m_kept.data();
        n = uint32_t(m_kept.size());
    }
    if (!m_pOut->Write(pWrite, n))
        ReportWriteError();
}

bool CEncodeStage::JoinSegments(bool bComplete)
{
    const IClock &clock = m_job.Services().clock;
    uint32_t nLastTick = clock.GetTickCount();
    std::vector<uint8_t> block(1 << 20);
    for (const auto &pSegment : m_job.Segments()) {
        // The segments may still be encoding; waiting for them is this stage's progress.
        uint64_t nSteps = pSegment->Steps();
        while (!pSegment->Join(10)) {
            if (pSegment->Steps() != nSteps) {
                nSteps = pSegment->Steps();
                ++m_job.m_encoderActivity.nSteps;
            }
            if (clock.GetTickCount() - nLastTick >= 100) {
                nLastTick = clock.GetTickCount();
                m_job.Host().Progress(m_job);
            }
        }
        // A file cut short keeps its audio up to the first point not encoded.
        CConversionContext &segment = pSegment->Job();
        if (!bComplete || m_job.m_bFailed.load() || !segment.m_pSegmentOut)
            continue;
        const CPartialFile &frames = *segment.m_pSegmentOut;
        CMp3FrameSplitter splitter;
        for (uint64_t nAt = 0; nAt < frames.Size();) {
            const uint32_t n = uint32_t(std::min<uint64_t>(block.size(), frames.Size() - nAt));
            if (!frames.ReadAt(nAt, block.data(), n) || !m_pOut->Write(block.data(), n)) {
                ReportWriteError();
                return false;
            }
            splitter.Push(block.data(), n);
            while (const std::optional<std::vector<uint8_t>> frame = splitter.Next())
                m_fileFrames.AddFrame(frame->data(), frame->size());
            nAt += n;
        }
        m_nKeptSamples += segment.m_nSegmentSamples;
        bComplete = segment.m_bSegmentComplete;
    }
    return bComplete;
}

void CEncodeStage::ReportWriteError()
{
    const int nError = errno;
    // The flush and the close after a failed write meet the same error; the file's log says it
    // once.
    if (m_job.m_bFailed.load())
        return;
    m_job.Fail(QStringLiteral("Output file write error: %1 (%2)")
                   .arg(m_pOut->Path(), SystemErrorText(nError)),
               ReachOfError(nError));
}

// The encoder changes a bitrate that the output rate cannot carry (128 kbit/s at 8000 Hz becomes
// 64); the user is told what the file really gets.
void CEncodeStage::ReportChangedBitrate(uint32_t nAsked) const
{
    const uint32_t nUsed = m_pStream->Bitrate();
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
