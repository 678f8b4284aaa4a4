#pragma once

#include "mp4ff/mp4ff.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

// One chapter of a book on the timeline of the MP3 made of it.
struct Chapter {
    uint64_t nStartUs = 0; // microseconds from the first sample the MP3 plays
    QString strTitle;

    bool operator==(const Chapter &) const = default;
};

// The chapters of a source on the MP3's timeline, in order of their starts: each lasts until the
// next one starts, the last until the end of the MP3. Empty for a source without chapters.
struct ChapterList {
    std::vector<Chapter> chapters;
    // The MP3's length by the durations of the index. Where the decoder's rate is not the track's
    // time scale, the engine gives the last frame whole, and the MP3 is up to a frame longer.
    uint64_t nLengthUs = 0;

    bool IsEmpty() const { return chapters.empty(); }
    uint64_t EndUs(size_t nChapter) const
    {
        return nChapter + 1 < chapters.size() ? chapters[nChapter + 1].nStartUs : nLengthUs;
    }
    // The chapters that play between nFromUs and nToUs, on the timeline of an MP3 that holds just
    // that stretch: a chapter begun before it starts with it.
    ChapterList Slice(uint64_t nFromUs, uint64_t nToUs) const;
    bool operator==(const ChapterList &) const = default;
};

// The chapters of the AAC track nTrack of an open MP4 file. Chapters that start after the audio
// ends are left out; a title that is empty or not text becomes "Chapter %d", counted from 1.
ChapterList ReadChapterList(mp4ff_t *pMp4, int32_t nTrack);
// The same for the first AAC track of an open file, read at positions of its own.
ChapterList ReadChapterList(int fd);
