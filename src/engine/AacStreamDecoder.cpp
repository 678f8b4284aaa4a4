#include "engine/AacStreamDecoder.h"

#include "engine/DamagedFrames.h"
#include "engine/SampleConvert.h"
#include "media/AacConfig.h"
#include "media/FrameOutput.h"
#include "mp4ff/Mp4Stream.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{

struct FrameBytes {
    unsigned char *p = nullptr;
    ~FrameBytes() { std::free(p); }
};

} // namespace

int32_t DecodeAacStream(mp4ff_callback_t &callbacks, const QString &strSource,
                        uint32_t nPlannedChannels, IDecodeSink &sink, int32_t nFrom, int32_t nTo)
{
    std::vector<int32_t> buffer(kMaxFrameValues);
    CFrameOutput output;
    const AacDecoderHandle hDecoder = OpenAacDecoder();

    const Mp4Handle mp4(mp4ff_open_read(&callbacks));
    if (!mp4) {
        sink.Fail(QStringLiteral("Error : could not open mp4 file : %1").arg(strSource));
        return 0;
    }
    const int32_t nTrack = FindAacTrack(mp4.get());
    if (nTrack < 0) {
        sink.Fail(QStringLiteral("Erroe code: -1"));
        return 0;
    }

    uint32_t nConfigSize = 0;
    ConfigBuffer config = GetDecoderConfig(mp4.get(), nTrack, nConfigSize);
    unsigned long nDecoderRate = 0;
    unsigned char nDecoderChannels = 0;
    if (!hDecoder || NeAACDecInit2(hDecoder.get(), config.get(), nConfigSize, &nDecoderRate,
                                   &nDecoderChannels) < 0) {
        sink.Fail(QStringLiteral("Erroe code: -2"));
        return 0;
    }

    const int32_t nTimeScale = mp4ff_time_scale(mp4.get(), nTrack);
    uint32_t nFrameSize = 1024;
    bool bUseAacLength = false;
    mp4AudioSpecificConfig asc{};
    AacCodedLayout layout;
    if (config && NeAACDecAudioSpecificConfig(config.get(), nConfigSize, &asc) >= 0 &&
        ParseAacCodedLayout(config.get(), nConfigSize, layout))
        nFrameSize = FrameLength(asc, uint32_t(nDecoderRate), layout);
    config.reset();

    bool bInitial = true;
    const int32_t nSampleCount = std::min(mp4ff_num_samples(mp4.get(), nTrack), nTo);
    CDamagedFrames damaged{uint32_t(nDecoderRate)};
    // Sample frames of the decoded audio so far, silence for damaged frames included.
    uint64_t nPosition = 0;
    // Whether any frame gave sound. Until one does, the silence of damaged frames is only
    // counted, so that a file in which nothing decodes hands on nothing.
    bool bSound = false;
    uint64_t nHeldSilence = 0;
    const auto putSilence = [&](uint64_t nValues) {
        while (nValues > 0) {
            // Whole sample frames at a time, as every block is.
            const uint32_t nMost = kMaxFrameValues / nPlannedChannels * nPlannedChannels;
            const uint32_t n = uint32_t(std::min<uint64_t>(nValues, nMost));
            std::fill_n(buffer.begin(), n, 0);
            if (!sink.Put(buffer.data(), n))
                return false;
            nValues -= n;
        }
        return true;
    };
    // A frame that cannot be decoded becomes silence of its length, so that the file keeps its
    // length and what is aligned with it (players, chapters, gapless playback) stays aligned.
    const auto replaceBySilence = [&](uint32_t nLength) {
        damaged.Add(nPosition, nLength);
        nPosition += nLength;
        const uint64_t nValues = uint64_t(nLength) * nPlannedChannels;
        if (bSound)
            return putSilence(nValues);
        nHeldSilence += nValues;
        return true;
    };

    int32_t i = std::max(nFrom, 0);
    for (; i < nSampleCount && sink.Running(); ++i) {
        int32_t nDuration = mp4ff_get_sample_duration(mp4.get(), nTrack, i);
        FrameBytes frame;
        uint32_t nFrameBytes = 0;
        if (mp4ff_read_sample(mp4.get(), nTrack, i, &frame.p, &nFrameBytes) == 0) {
            sink.Fail(QStringLiteral("Reading from M4A file failed."));
            return 0;
        }
        NeAACDecFrameInfo info{};
        const double *pValues = output.Decode(hDecoder.get(), info, frame.p, nFrameBytes);
        std::free(frame.p);
        frame.p = nullptr;
        const uint32_t nS = uint32_t(info.samples);
        const uint32_t nC = info.channels;
        if (i == nFrom)
            nDuration = 0;
        else if (nDuration <= 0)
            // A frame without a duration lasts what the codec says, as every player takes it.
            nDuration = int32_t(nFrameSize);

        const bool bByDurations = !bUseAacLength && nTimeScale == int32_t(nDecoderRate);
        uint32_t n = 0, nSkip = 0;
        if (!bByDurations) {
            n = nS;
        } else {
            n = uint32_t(nDuration) * nC;
            if (n > nS)
                n = nS;
            if (bInitial) {
                if (n < nFrameSize * nC && nS > n)
                    nSkip = nS - n;
            } else if (i < nSampleCount / 2 && n != nS) {
                sink.Warn(QStringLiteral("Incorrect frame duration."));
                n = nS;
                bUseAacLength = true;
            }
        }
        if (n > 0)
            bInitial = false;

        if (info.error != 0) {
            const uint32_t nLength = bByDurations && nDuration > 0
                                         ? std::min(uint32_t(nDuration), nFrameSize)
                                         : nFrameSize;
            if (!replaceBySilence(nLength))
                break;
            continue;
        }
        if (n > 0 && pValues && nSkip + n <= nS && nS <= kMaxFrameValues) {
            // A mono source comes out of the decoder as two identical channels; fold them back.
            const bool bFold = nPlannedChannels == 1 && nC == 2;
            if (nC != nPlannedChannels && !bFold) {
                // After sound of the planned shape, a frame of another is damage; a stream of
                // another shape would be read as the planned channels and garble the file.
                if (bSound) {
                    if (!replaceBySilence(n / nC))
                        break;
                    continue;
                }
                sink.Fail(
                    QStringLiteral("The audio of %1 has %2 channels, not the %3 planned.")
                        .arg(strSource, QString::number(nC), QString::number(nPlannedChannels)));
                return 0;
            }
            if (!bSound) {
                bSound = true;
                if (!putSilence(nHeldSilence))
                    break;
            }
            const uint32_t nOut = bFold ? n / 2 : n;
            const double *pFrom = pValues + nSkip;
            if (bFold) {
                for (uint32_t k = 0; k < nOut; ++k)
                    buffer[k] = DoubleToSample((pFrom[2 * k] + pFrom[2 * k + 1]) * 0.5);
            } else {
                for (uint32_t k = 0; k < n; ++k)
                    buffer[k] = DoubleToSample(pFrom[k]);
            }
            nPosition += nOut / nPlannedChannels;
            if (!sink.Put(buffer.data(), nOut))
                break;
        }
    }
    if (damaged.Count() == 0)
        return 1;
    if (!bSound) {
        // Stopped before the end, the file was not looked at whole.
        if (i < nSampleCount)
            return 1;
        sink.Fail(
            QStringLiteral("No audio of %1 could be decoded (%2 of %3 frames damaged).")
                .arg(strSource, QString::number(damaged.Count()), QString::number(nSampleCount)));
        return 0;
    }
    sink.DamagedAudio(damaged.Warning());
    return 1;
}
