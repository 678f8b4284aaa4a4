#include "engine/EncodeSegment.h"

#include "engine/ConversionTask.h"
#include "media/AacConfig.h"
#include "mp4ff/Mp4Stream.h"

#include <algorithm>
#include <numeric>

namespace
{

// Below this a file gains too little from more cores to be worth the start-up of another chain.
constexpr uint64_t kMinSeconds = 120;
// MP3 frames an encoder runs before its frames are kept: enough for its psychoacoustic state to
// settle, a second or two.
constexpr uint64_t kEncoderPreroll = 100;
// Seconds of audio a chain decodes and filters before its encoder starts: far longer than the
// decoder's overlap, the filters' decay and the resampler's span.
constexpr uint64_t kSettleSeconds = 2;
// Seconds decoded past the encoder's last sample, so that the filters see what follows it.
constexpr uint64_t kTailSeconds = 1;

// The frame sizes of CBR audio at nRate repeat after this many frames, since every bitrate is a
// multiple of 8 kbit/s: 49 frames for 44.1 kHz and its halves, 1 for the others. An encoder that
// starts on a multiple of it pads its frames as an encoder started at the file's beginning does.
uint64_t PaddingPeriod(uint32_t nRate)
{
    return nRate / std::gcd(nRate, 576000u);
}

uint64_t RoundDown(uint64_t n, uint64_t nStep)
{
    return n / nStep * nStep;
}

// The length of every AAC frame after the first, which the decoder uses for its start-up; 0 when
// they differ (the last may be shorter) or the track's time scale is not the decoder's rate.
uint32_t EvenFrameLength(int fd, uint32_t nRate, int32_t &nFrames)
{
    DescriptorStream source{fd};
    mp4ff_callback_t callbacks = DescriptorCallbacks(&source);
    const Mp4Handle mp4(mp4ff_open_read(&callbacks));
    if (!mp4)
        return 0;
    const int32_t nTrack = FindAacTrack(mp4.get());
    if (nTrack < 0 || mp4ff_time_scale(mp4.get(), nTrack) != int32_t(nRate))
        return 0;
    nFrames = mp4ff_num_samples(mp4.get(), nTrack);
    if (nFrames < 3)
        return 0;
    const int32_t nLength = mp4ff_get_sample_duration(mp4.get(), nTrack, 1);
    for (int32_t i = 2; i + 1 < nFrames; ++i)
        if (mp4ff_get_sample_duration(mp4.get(), nTrack, i) != nLength)
            return 0;
    return nLength > 0 ? uint32_t(nLength) : 0;
}

} // namespace

uint32_t Mp3FrameSamples(uint32_t nRate)
{
    return nRate >= 32000 ? 1152 : 576;
}

std::vector<EncodeSegment> PlanEncodeSegments(int fd, const CConversionTask &task, uint32_t nWanted)
{
    const uint32_t nIn = task.m_nSourceRate;
    const uint32_t nOut = task.m_nOutRate;
    if (nWanted < 2 || !task.m_parts.empty() || nIn == 0 || nOut == 0 || task.m_nOutChannels == 0)
        return {};
    const uint64_t nTotal = task.m_nTotalSamples / task.m_nOutChannels;
    if (nTotal < kMinSeconds * nOut)
        return {};
    int32_t nAacFrames = 0;
    const uint32_t nAacLength = EvenFrameLength(fd, nIn, nAacFrames);
    if (nAacLength == 0)
        return {};

    const uint64_t nFrame = Mp3FrameSamples(nOut);
    const uint64_t nPeriod = PaddingPeriod(nOut);
    const uint64_t nPreroll = (kEncoderPreroll + nPeriod - 1) / nPeriod * nPeriod;
    // A chain whose first input sample is a multiple of this lies on the resampler's phase, and
    // its output on the whole file's samples.
    const uint64_t nPhase = nIn / std::gcd(nIn, nOut);
    const uint64_t nStartStep = nPhase / std::gcd(nPhase, uint64_t(nAacLength));

    const uint64_t nMp3Frames = nTotal / nFrame;
    std::vector<uint64_t> joins{0};
    for (uint32_t i = 1; i < nWanted; ++i) {
        const uint64_t nJoin = RoundDown(nMp3Frames * i / nWanted, nPeriod);
        if (nJoin > joins.back() + 2 * nPreroll)
            joins.push_back(nJoin);
    }
    if (joins.size() < 2)
        return {};

    std::vector<EncodeSegment> segments(joins.size());
    for (size_t i = 0; i < joins.size(); ++i) {
        EncodeSegment &segment = segments[i];
        segment.nOwnFrom = joins[i] * nFrame;
        if (i + 1 < joins.size()) {
            segment.nOwnTo = joins[i + 1] * nFrame;
            // A few frames more than kept, for the encoder's delay and look-ahead.
            segment.nEncodeTo = segment.nOwnTo + 4 * nFrame;
            const uint64_t nLastIn = segment.nEncodeTo * nIn / nOut + kTailSeconds * nIn;
            segment.nDecodeTo = int32_t(std::min<uint64_t>(nAacFrames, nLastIn / nAacLength + 2));
        }
        if (i == 0)
            continue;
        segment.nEncodeFrom = (joins[i] - nPreroll) * nFrame;
        const uint64_t nFirstIn = segment.nEncodeFrom * nIn / nOut;
        const uint64_t nSettle = kSettleSeconds * nIn;
        const uint64_t nDecodeFrom =
            nFirstIn > nSettle ? RoundDown((nFirstIn - nSettle) / nAacLength, nStartStep) : 0;
        if (nDecodeFrom == 0)
            return {};
        segment.nDecodeFrom = int32_t(nDecodeFrom);
        segment.nChainStart = nDecodeFrom * nAacLength * nOut / nIn;
    }
    return segments;
}
