#include "mp4ff/Mp4Chapters.h"

#include "mp4ff/ByteCursor.h"
#include "mp4ff/Mp4File.h"

#include <algorithm>

namespace
{

constexpr double kChapterListUnits = 1e7; // chpl starts count 100 ns

double Seconds(uint64_t nTime, uint32_t nTimeScale)
{
    return nTimeScale ? double(nTime) / nTimeScale : 0.0;
}

// Where a media time of a track lies on the movie's timeline, in seconds, through the track's
// edit list.
double PresentationTime(const mp4ff_t &file, const Mp4Track &track, uint64_t nMediaTime)
{
    return Seconds(track.nEditEmptyTime, file.nMovieTimeScale) +
           (double(nMediaTime) - double(track.nEditMediaTime)) / track.nTimeScale;
}

// The media time of a track that its edit list shows at a time of the movie's timeline; 0 for a
// time before its media starts.
uint64_t MediaTime(const mp4ff_t &file, const Mp4Track &track, double dSeconds)
{
    const double dMedia =
        (dSeconds - Seconds(track.nEditEmptyTime, file.nMovieTimeScale)) * track.nTimeScale +
        double(track.nEditMediaTime);
    // Far past any track's end, which drops such a chapter; the bound keeps the conversion defined.
    constexpr double kLatest = 9e18;
    if (!(dMedia > 0))
        return 0;
    return dMedia >= kLatest ? uint64_t(kLatest) : uint64_t(dMedia + 0.5);
}

// The title of a sample of a text track: a 16-bit length, then that many bytes. A length past the
// sample's end makes it no title. Only the title is read, however large the sample claims to be.
std::string SampleTitle(const mp4ff_t &file, const Mp4Track &text, uint32_t nSample)
{
    const auto location = text.Locate(nSample);
    uint8_t length[2];
    if (!location || location->nSize < sizeof length || location->nOffset > file.nFileSize ||
        location->nSize > file.nFileSize - location->nOffset ||
        !ReadAt(file.callbacks, location->nOffset, length, sizeof length))
        return {};
    const uint32_t nLength = uint32_t(length[0]) << 8 | length[1];
    if (nLength > location->nSize - sizeof length)
        return {};
    std::string strTitle(nLength, '\0');
    if (!ReadAt(file.callbacks, location->nOffset + sizeof length, strTitle.data(), nLength))
        return {};
    return strTitle;
}

// The first track that the chap reference of audio names and that has samples, or none.
const Mp4Track *ChapterTrack(const mp4ff_t &file, const Mp4Track &audio)
{
    for (const uint32_t nId : audio.chapterTrackIds)
        for (const Mp4Track &track : file.tracks)
            if (nId != 0 && track.nTrackId == nId && &track != &audio && track.bSamplesValid &&
                track.nTimeScale != 0 && track.SampleCount() > 0)
                return &track;
    return nullptr;
}

// One chapter per sample of the chapter track, starting at the sample's time.
std::vector<Mp4Chapter> ReadChapterTrack(const mp4ff_t &file, const Mp4Track &text,
                                         const Mp4Track &audio)
{
    const auto nSamples = uint32_t(std::min<uint64_t>(text.SampleCount(), kMaxChapters));
    std::vector<Mp4Chapter> chapters;
    uint64_t nTime = 0;
    for (uint32_t i = 0; i < nSamples; ++i) {
        chapters.push_back({MediaTime(file, audio, PresentationTime(file, text, nTime)),
                            SampleTitle(file, text, i)});
        const auto nDuration = text.Duration(i);
        if (!nDuration)
            break;
        nTime += *nDuration;
    }
    return chapters;
}

} // namespace

std::vector<Mp4Chapter> ParseChapterList(std::span<const uint8_t> chpl)
{
    ByteCursor cursor(chpl);
    const uint8_t nVersion = cursor.U8();
    cursor.Skip(3);
    if (nVersion == 1)
        cursor.Skip(4); // reserved
    const uint8_t nCount = cursor.U8();
    std::vector<Mp4Chapter> chapters;
    for (uint32_t i = 0; i < nCount && chapters.size() < kMaxChapters; ++i) {
        const uint64_t nStart = cursor.U64();
        const std::span<const uint8_t> title = cursor.Bytes(cursor.U8());
        if (!cursor.Ok())
            break;
        chapters.push_back({nStart, std::string(title.begin(), title.end())});
    }
    return chapters;
}

std::vector<Mp4Chapter> ReadMp4Chapters(const mp4ff_t *pFile, int32_t nTrack)
{
    if (!pFile || nTrack < 0 || size_t(nTrack) >= pFile->tracks.size() ||
        pFile->tracks[size_t(nTrack)].nTimeScale == 0)
        return {};
    const Mp4Track &audio = pFile->tracks[size_t(nTrack)];
    if (const Mp4Track *pText = ChapterTrack(*pFile, audio)) {
        std::vector<Mp4Chapter> chapters = ReadChapterTrack(*pFile, *pText, audio);
        if (!chapters.empty())
            return chapters;
    }
    std::vector<Mp4Chapter> chapters = pFile->listChapters;
    for (Mp4Chapter &chapter : chapters)
        chapter.nStart = MediaTime(*pFile, audio, double(chapter.nStart) / kChapterListUnits);
    return chapters;
}
