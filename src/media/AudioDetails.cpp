/*
 * Gathers a file's audio details from its first AAC track without decoding the whole track. The
 * index gives the frame count and chapters, and the AudioSpecificConfig gives the rate and coded
 * channels. Only a mono configuration leads to decoding a few frames, to look for parametric
 * stereo. The stream overload opens the decoder and the MP4 reader, and on failure names other
 * audio kinds it recognises. The path overload opens a regular file, runs the stream overload over
 * its descriptor, and decides the final unreadable flag and reason.
 */
#include "media/AudioDetails.h"

#include "media/AacConfig.h"
#include "media/FrameOutput.h"
#include "mp4ff/ByteCursor.h"
#include "mp4ff/Mp4Stream.h"
#include "platform/FileIo.h"

namespace
{

// Parametric stereo shows only in decoded frames; a few are enough to find it.
constexpr int32_t kProbeFrames = 4;

bool CarriesParametricStereo(mp4ff_t *pMp4, int32_t nTrack, NeAACDecHandle hDecoder)
{
    // Probes at most four frames, fewer for a short track. A frame that cannot be read ends the
    // probe with false.
    const int32_t nFrames = std::min(mp4ff_num_samples(pMp4, nTrack), kProbeFrames);
    CFrameOutput output;
    for (int32_t i = 0; i < nFrames; ++i) {
        unsigned char *pFrame = nullptr;
        uint32_t nBytes = 0;
        if (mp4ff_read_sample(pMp4, nTrack, i, &pFrame, &nBytes) == 0)
            return false;
        NeAACDecFrameInfo info{};
        output.Decode(hDecoder, info, pFrame, nBytes);
        // The sample buffer comes from mp4ff and is released right after decoding, before any
        // early return.
        std::free(pFrame);
        // Frames that fail to decode are passed over rather than counted as mono.
        if (info.error == 0 && info.ps == 1)
            return true;
    }
    return false;
}

// What a file without an AAC track holds instead, when its first audio of another kind is one
// that people take for AAC; empty otherwise.
QString OtherAudioText(mp4ff_t *pMp4)
{
    // A null reader gives no text. The first track of either kind decides the text.
    for (int32_t i = 0; pMp4 && i < mp4ff_total_tracks(pMp4); ++i) {
        switch (mp4ff_get_sample_entry_type(pMp4, i)) {
        case FourCC("alac"):
            return QStringLiteral("Apple Lossless audio, not AAC");
        case FourCC("drms"):
        case FourCC("enca"):
            return QStringLiteral("Encrypted (DRM) audio");
        default:
            break;
        }
    }
    return {};
}

} // namespace

QString ReadAudioDetails(mp4ff_callback_t &callbacks, AudioDetails &details)
{
    const AacDecoderHandle hDecoder = OpenAacDecoder();
    const Mp4Handle mp4(mp4ff_open_read(&callbacks));
    const int32_t nTrack = mp4 ? FindAacTrack(mp4.get()) : -1;
    // Both the decoder and an AAC track are needed. Otherwise the other-audio text, which may be
    // empty, explains the failure.
    if (!hDecoder || nTrack < 0) {
        details.bUnreadable = 1;
        return OtherAudioText(mp4.get());
    }
    uint32_t nConfigSize = 0;
    const ConfigBuffer config = GetDecoderConfig(mp4.get(), nTrack, nConfigSize);
    unsigned long nDecoderRate = 0;
    unsigned char nDecoderChannels = 0;
    mp4AudioSpecificConfig asc{};
    AacCodedLayout layout;
    // NeAACDecInit2 must succeed before CarriesParametricStereo decodes frames with the same
    // decoder.
    if (NeAACDecInit2(hDecoder.get(), config.get(), nConfigSize, &nDecoderRate, &nDecoderChannels) <
            0 ||
        NeAACDecAudioSpecificConfig(config.get(), nConfigSize, &asc) < 0 ||
        !ParseAacCodedLayout(config.get(), nConfigSize, layout)) {
        details.bUnreadable = 1;
        return {};
    }

    details.nMetadataBytes = mp4ff_meta_size(mp4.get());
    details.chapters = ReadChapterList(mp4.get(), nTrack);
    // This is the decoder's reported rate, which may be twice the coded rate; FrameLength uses
    // that difference to double the frame length.
    details.nSampleRate = uint32_t(asc.samplingFrequency);
    details.nChannels = layout.nChannels;
    if (details.nChannels == 1 && CarriesParametricStereo(mp4.get(), nTrack, hDecoder.get()))
        details.nChannels = 2;
    const int32_t nFrames = std::max(mp4ff_num_samples(mp4.get(), nTrack), 0);
    // One sample less than a frame's length per frame, to stay below the decoder's real output.
    const uint32_t nFrameLength = FrameLength(asc, details.nSampleRate, layout);
    // For example, 1000 frames of 1024 samples in stereo give 1023 * 1000 * 2 = 2,046,000 samples,
    // and at 44100 Hz a duration of 2046000 / 44100 / 2 ≈ 23.2 s.
    details.nTotalSamples =
        uint64_t(double(nFrameLength - 1) * double(nFrames) * double(details.nChannels));
    details.dDuration =
        details.nSampleRate && details.nChannels
            ? double(details.nTotalSamples) / details.nSampleRate / details.nChannels
            : 0.0;
    return {};
}

QString ReadAudioDetails(const QString &strPath, AudioDetails &details)
{
    QString strReason;
    const FileHandle file = OpenRegularFile(strPath, strReason);
    if (!file) {
        details.bUnreadable = 1;
        return strReason;
    }
    DescriptorStream stream{fileno(file.get())};
    mp4ff_callback_t callbacks = DescriptorCallbacks(&stream);
    strReason = ReadAudioDetails(callbacks, details);
    // A channel count of zero, as left by a program config element, also ends up unreadable here.
    if (details.nChannels == 0 || details.nSampleRate == 0 || details.nTotalSamples == 0)
        details.bUnreadable = 1;
    if (!details.bUnreadable)
        return {};
    // Falls back to a generic reason when no more specific one was found.
    return strReason.isEmpty() ? QStringLiteral("No AAC audio track that can be read") : strReason;
}
