#pragma once

// MP4 (ISO base media file) reader for the audio tracks of M4A files, plain or fragmented,
// driven by callbacks so that it can read from a file or from memory. Every size, count and offset
// read from the file is checked against the file before use; every fault is a returned error.

#include <cstdint>

extern "C" {

struct mp4ff_callback_t {
    // Reads up to nLength bytes; returns the count read (0 at the end or on error).
    uint32_t (*read)(void *pUserData, void *pBuffer, uint32_t nLength);
    // Not used by the reader; may be null.
    uint32_t (*write)(void *pUserData, void *pBuffer, uint32_t nLength);
    // Moves to the absolute position; returns 0 on success.
    uint32_t (*seek)(void *pUserData, uint64_t nPosition);
    // Not used by the reader; may be null.
    uint32_t (*truncate)(void *pUserData);
    // Total length of the stream in bytes; bounds every offset and size.
    uint64_t (*size)(void *pUserData);
    void *user_data;
};

struct mp4ff_t;

// Null when the stream is not an MP4 file with a readable movie box.
mp4ff_t *mp4ff_open_read(mp4ff_callback_t *pCallbacks);
void mp4ff_close(mp4ff_t *pFile);

int32_t mp4ff_total_tracks(const mp4ff_t *pFile);
// Bytes of the file's metadata items (the moov/udta/meta/ilst box: texts and cover pictures), or 0
// when it has none.
uint32_t mp4ff_meta_size(const mp4ff_t *pFile);
// The AAC AudioSpecificConfig of an AAC track (an mp4a entry whose object type indication is
// 0x40), in a buffer the caller frees with free(). Returns 0 with a buffer, or -1 with *ppBuffer
// null when the track carries no AAC configuration.
int32_t mp4ff_get_decoder_config(const mp4ff_t *pFile, int32_t nTrack, unsigned char **ppBuffer,
                                 uint32_t *pnSize);
// Four-character code of the track's first sample entry ('mp4a', 'alac', 'enca', ...), first
// character in the high byte; 0 when the track has none.
uint32_t mp4ff_get_sample_entry_type(const mp4ff_t *pFile, int32_t nTrack);
// Media time scale of the track, or -1.
int32_t mp4ff_time_scale(const mp4ff_t *pFile, int32_t nTrack);
// Number of samples (AAC frames) of the track, those of its movie fragments included, or -1.
int32_t mp4ff_num_samples(const mp4ff_t *pFile, int32_t nTrack);
// Duration of one sample in time-scale units, or -1.
int32_t mp4ff_get_sample_duration(const mp4ff_t *pFile, int32_t nTrack, int32_t nSample);
// Reads one sample into a buffer the caller frees with free(); returns its size, or 0 on error.
int32_t mp4ff_read_sample(mp4ff_t *pFile, int32_t nTrack, int32_t nSample, unsigned char **ppBuffer,
                          uint32_t *pnSize);
}
