#include "mp4ff/Mp4Chapters.h"

#include "mp4ff/ByteCursor.h"
#include "mp4ff/Mp4File.h"

#include <algorithm>
#include <cstdlib>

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

// The title of a text sample: a 16-bit length, then that many bytes. A length past the sample's
// end makes it no title.
std::string SampleTitle(std::span<const uint8_t> sample)
{
    ByteCursor cursor(sample);
    const uint16_t nLength = cursor.U16();
    const std::span<const uint8_t> text = cursor.Bytes(nLength);
    return cursor.Ok() ? std::string(text.begin(), text.end()) : std::string();
}

// The index of the first track that the chap reference of audio names and that has samples, or -1.
int32_t ChapterTrack(const mp4ff_t &file, const Mp4Track &audio)
{
    for (const uint32_t nId : audio.chapterTrackIds) {
        for (size_t i = 0; nId != 0 && i < file.tracks.size(); ++i) {
            const Mp4Track &track = file.tracks[i];
            if (track.nTrackId == nId && &track != &audio && track.bSamplesValid &&
                track.nTimeScale != 0 && track.SampleCount() > 0)
                return int32_t(i);
        }
    }
    return -1;
}

// One chapter per sample of the chapter track, starting at the sample's time.
std::vector<Mp4Chapter> ReadChapterTrack(mp4ff_t *pFile, int32_t nText, const Mp4Track &audio)
{
    const Mp4Track &text = pFile->tracks[size_t(nText)];
    const auto nSamples = uint32_t(std::min<uint64_t>(text.SampleCount(), kMaxChapters));
    std::vector<Mp4Chapter> chapters;
    uint64_t nTime = 0;
    for (uint32_t i = 0; i < nSamples; ++i) {
        unsigned char *pSample = nullptr;
        uint32_t nSize = 0;
        std::string strTitle;
        if (mp4ff_read_sample(pFile, nText, int32_t(i), &pSample, &nSize) > 0)
            strTitle = SampleTitle({pSample, nSize});
        std::free(pSample);
        chapters.push_back(
            {MediaTime(*pFile, audio, PresentationTime(*pFile, text, nTime)), std::move(strTitle)});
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

std::vector<Mp4Chapter> ReadMp4Chapters(mp4ff_t *pFile, int32_t nTrack)
{
    if (!pFile || nTrack < 0 || size_t(nTrack) >= pFile->tracks.size() ||
        pFile->tracks[size_t(nTrack)].nTimeScale == 0)
        return {};
    const Mp4Track &audio = pFile->tracks[size_t(nTrack)];
    const int32_t nText = ChapterTrack(*pFile, audio);
    if (nText >= 0) {
        std::vector<Mp4Chapter> chapters = ReadChapterTrack(pFile, nText, audio);
        if (!chapters.empty())
            return chapters;
    }
    std::vector<Mp4Chapter> chapters = pFile->listChapters;
    for (Mp4Chapter &chapter : chapters)
        chapter.nStart = MediaTime(*pFile, audio, double(chapter.nStart) / kChapterListUnits);
    return chapters;
}
