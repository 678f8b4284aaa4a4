// Feeds arbitrary bytes to the MP4 reader, through every call the decoder makes and the chapters
// of every track, and to the audio-details reader, which also parses the AAC configuration and
// decodes a few frames.
#include "media/AacConfig.h"
#include "media/AudioDetails.h"
#include "media/ChapterList.h"
#include "mp4ff/Mp4Stream.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    MemoryStream stream{{pData, nSize}};
    mp4ff_callback_t callbacks = MemoryCallbacks(&stream);
    if (const Mp4Handle mp4{mp4ff_open_read(&callbacks)}) {
        for (int32_t nTrack = 0; nTrack < mp4ff_total_tracks(mp4.get()); ++nTrack) {
            uint32_t nConfig = 0;
            const ConfigBuffer config = GetDecoderConfig(mp4.get(), nTrack, nConfig);
            mp4ff_time_scale(mp4.get(), nTrack);
            ReadChapterList(mp4.get(), nTrack);
            const int32_t nSamples = mp4ff_num_samples(mp4.get(), nTrack);
            // Enough to walk every table, few enough to stay fast on absurd counts.
            for (int32_t i = 0; i < nSamples && i < 4096; ++i) {
                mp4ff_get_sample_duration(mp4.get(), nTrack, i);
                unsigned char *pFrame = nullptr;
                uint32_t nBytes = 0;
                mp4ff_read_sample(mp4.get(), nTrack, i, &pFrame, &nBytes);
                std::free(pFrame);
            }
        }
    }
    stream.nPosition = 0;
    AudioDetails details;
    ReadAudioDetails(callbacks, details);
    return 0;
}
