#pragma once

#include "media/ChapterList.h"
#include "mp4ff/mp4ff.h"

#include <QString>
#include <cstdint>

// What a source's first AAC track tells of its audio without decoding it whole. Complete
// details have bUnreadable 0 only when rate, channels and samples are all nonzero.
struct AudioDetails {
    int32_t bUnreadable = 0;
    uint32_t nSampleRate = 0;
    uint32_t nChannels = 0;
    uint64_t nTotalSamples = 0;  // all channels counted
    double dDuration = 0;        // seconds
    uint32_t nMetadataBytes = 0; // the source's tags and cover pictures, as stored in it
    ChapterList chapters;
};

// Reads rate, channels, expected samples, duration and chapters of a file's first AAC track from
// its index and configuration (decoding at most a few frames, to tell parametric stereo from
// mono). Sets bUnreadable when there is no readable AAC track. Only a regular file is read:
// anything else is unreadable at once. Returns why the file is unreadable, or an empty text.
QString ReadAudioDetails(const QString &strPath, AudioDetails &details);
// The same over a stream; returns what the file holds instead of AAC audio ("Apple Lossless
// audio, not AAC", "Encrypted (DRM) audio") when that is why it is unreadable, else empty.
QString ReadAudioDetails(mp4ff_callback_t &callbacks, AudioDetails &details);
