#pragma once

#include "mp4ff/mp4ff.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One chapter as a file stores it: where it starts and its title's bytes, as stored (UTF-8, or
// UTF-16 after a byte order mark; possibly empty or not text at all).
struct Mp4Chapter {
    uint64_t nStart = 0;
    std::string strTitle;
};

// No book has more chapters; a file that claims more is read up to here.
inline constexpr size_t kMaxChapters = 4096;

// The chapters of a chpl payload, their starts in 100 ns units on the movie's timeline. A list cut
// short by the end of the box keeps the chapters read whole.
std::vector<Mp4Chapter> ParseChapterList(std::span<const uint8_t> chpl);

// The chapters of the track nTrack, their starts on that track's media timeline (in units of its
// time scale; a chapter that starts before the track's media is at 0): the titles of the chapter
// track its chap reference names when that track has any, else those of the movie's chpl box.
std::vector<Mp4Chapter> ReadMp4Chapters(const mp4ff_t *pFile, int32_t nTrack);
