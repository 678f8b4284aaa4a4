// Feeds arbitrary bytes through the decoding stage as a conversion runs it: the audio information
// plans the channel count, then the MP4 reader and the AAC decoder take the track frame by frame
// to its last frame, with the stage's own frame and channel checks. Whatever it hands on must be
// whole frames of the planned channels.
#include "engine/AacStreamDecoder.h"
#include "media/AacConfig.h"
#include "media/AudioDetails.h"
#include "media/FrameOutput.h"
#include "mp4ff/Mp4Stream.h"

namespace
{

class CCheckingSink : public IDecodeSink
{
public:
    explicit CCheckingSink(uint32_t nChannels) : m_nChannels(nChannels) {}
    bool Put(const int32_t *pSamples, uint32_t n) override
    {
        if (n == 0 || n % m_nChannels != 0 || n > kMaxFrameValues)
            __builtin_trap();
        // Both ends of the block are read, so that a short buffer shows.
        m_nCheck = m_nCheck ^ pSamples[0] ^ pSamples[n - 1];
        return true;
    }
    bool Running() override { return true; }
    void Warn(const QString &) override {}
    void DamagedAudio(const QString &) override {}
    void Fail(const QString &) override {}

private:
    uint32_t m_nChannels;
    volatile int32_t m_nCheck = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    MemoryStream stream{{pData, nSize}};
    mp4ff_callback_t callbacks = MemoryCallbacks(&stream);
    AudioDetails details;
    ReadAudioDetails(callbacks, details);
    if (details.bUnreadable || details.nChannels == 0)
        return 0;
    stream.nPosition = 0;
    CCheckingSink sink(details.nChannels);
    DecodeAacStream(callbacks, QString(), details.nChannels, sink);
    return 0;
}
