/*
 * Reads movie fragment boxes. ParseMvex collects the trex defaults. ReadMovieFragment walks each
 * traf, where the tfhd, filled in from trex, sets the defaults and data base, and each trun
 * becomes a pending run. A running data position carries from trun to trun and from traf to traf.
 * Only after every traf parses are the sample count limit and the claimed bytes checked, and only
 * then are the runs appended, so a fragment goes in whole or not at all.
 */
#include "mp4ff/MovieFragments.h"

#include "mp4ff/BoxWalker.h"

#include <bit>
#include <limits>
#include <optional>

namespace
{

constexpr uint32_t kTfhdBaseDataOffset = 0x000001;
constexpr uint32_t kTfhdDescriptionIndex = 0x000002;
constexpr uint32_t kTfhdDuration = 0x000008;
constexpr uint32_t kTfhdSize = 0x000010;
constexpr uint32_t kTfhdBaseIsMoof = 0x020000;

constexpr uint32_t kTrunDataOffset = 0x000001;
constexpr uint32_t kTrunFirstSampleFlags = 0x000004;
constexpr uint32_t kTrunDuration = 0x000100;
constexpr uint32_t kTrunSize = 0x000200;
// Each per-sample field takes 4 bytes, so the number of these bits set times 4 is the size of one
// sample's entry.
constexpr uint32_t kTrunPerSampleFields = 0x000F00; // duration, size, flags, composition offset

struct TrafHeader {
    uint32_t nTrackId = 0;
    std::optional<uint64_t> nBaseDataOffset;
    bool bBaseIsMoof = false;
    std::optional<uint32_t> nDuration;
    std::optional<uint32_t> nSize;
};

struct PendingRun {
    size_t nTrack;
    FragmentTable::Run run;
    std::vector<uint32_t> sizes;
    std::vector<uint32_t> durations;
    uint64_t nBytes = 0; // the run's samples lie one after another from run.nDataOffset
};

bool ParseTfhd(std::span<const uint8_t> box, TrafHeader &header)
{
    ByteCursor cursor(box);
    // The top byte is the box version, which is not used.
    const uint32_t nFlags = cursor.U32() & 0xFFFFFF;
    header.nTrackId = cursor.U32();
    if (nFlags & kTfhdBaseDataOffset)
        header.nBaseDataOffset = cursor.U64();
    if (nFlags & kTfhdDescriptionIndex)
        cursor.Skip(4);
    if (nFlags & kTfhdDuration)
        header.nDuration = cursor.U32();
    if (nFlags & kTfhdSize)
        header.nSize = cursor.U32();
    header.bBaseIsMoof = (nFlags & kTfhdBaseIsMoof) != 0;
    return cursor.Ok();
}

// One trun box. nPosition is where its data starts unless the box names an offset from nBase;
// on return it is where the data ends.
bool ParseTrun(std::span<const uint8_t> box, const TrafHeader &header, uint64_t nBase,
               uint64_t nFileSize, uint64_t &nPosition, PendingRun &pending)
{
    ByteCursor cursor(box);
    const uint32_t nFlags = cursor.U32() & 0xFFFFFF;
    const uint32_t nCount = cursor.U32();
    if (nFlags & kTrunDataOffset) {
        // The offset is a signed 32-bit distance from nBase; one that would point before byte 0 is
        // refused, e.g. base 100 and offset -200.
        const int64_t nOffset = int32_t(cursor.U32());
        if (nOffset < 0 && uint64_t(-nOffset) > nBase)
            return false;
        nPosition = nOffset < 0 ? nBase - uint64_t(-nOffset) : nBase + uint64_t(nOffset);
    }
    if (nFlags & kTrunFirstSampleFlags)
        cursor.Skip(4);
    const size_t nFieldBytes = 4 * size_t(std::popcount(nFlags & kTrunPerSampleFields));
    // Bounding the count by the bytes left in the box keeps the reserves below from allocating
    // more than the box can describe: with 12 bytes per sample and 120 left, at most 10 samples.
    if (!cursor.Ok() || (nFieldBytes != 0 && nCount > cursor.Remaining() / nFieldBytes))
        return false;

    FragmentTable::Run &run = pending.run;
    run.nDataOffset = nPosition;
    run.nCount = nCount;
    const bool bOwnDurations = (nFlags & kTrunDuration) != 0;
    const bool bOwnSizes = (nFlags & kTrunSize) != 0;
    // Each sample needs a duration and a size, from the trun, the tfhd or the trex.
    if ((!bOwnDurations && !header.nDuration) || (!bOwnSizes && !header.nSize))
        return false;
    if (!bOwnDurations)
        run.nDuration = header.nDuration;
    if (!bOwnSizes)
        run.nSize = header.nSize;
    // A shared size of nothing would let a few bytes claim billions of samples.
    if (run.nSize == 0u && nCount != 0)
        return false;

    // A 32-bit count times a 32-bit size cannot overflow 64 bits.
    uint64_t nBytes = bOwnSizes ? 0 : uint64_t(nCount) * *header.nSize;
    if (bOwnSizes)
        pending.sizes.reserve(nCount);
    if (bOwnDurations)
        pending.durations.reserve(nCount);
    // Sample flags and composition offsets are passed over. The duration is read before the size,
    // as the fields lie in each entry.
    const size_t nOtherFieldBytes = nFieldBytes - 4 * (size_t(bOwnDurations) + size_t(bOwnSizes));
    // With no per-sample fields there is nothing to read, however large the count.
    for (uint32_t i = 0; nFieldBytes != 0 && i < nCount; ++i) {
        if (bOwnDurations)
            pending.durations.push_back(cursor.U32());
        if (bOwnSizes) {
            pending.sizes.push_back(cursor.U32());
            nBytes += pending.sizes.back();
        }
        cursor.Skip(nOtherFieldBytes); // sample flags, composition offset
    }
    // nPosition is compared with nFileSize first so that the subtraction cannot wrap.
    if (!cursor.Ok() || nPosition > nFileSize || nBytes > nFileSize - nPosition)
        return false;
    pending.nBytes = nBytes;
    // A later trun without its own offset continues from here.
    nPosition += nBytes;
    return true;
}

// One traf box. nDataEnd is where the data of the fragment's previous traf ended (the moof's
// start for the first), which is where this one's data starts unless it names another base.
bool ParseTraf(std::span<const uint8_t> traf, uint64_t nMoofStart, uint64_t nFileSize,
               const std::vector<TrackExtends> &extends, const std::vector<Mp4Track> &tracks,
               uint64_t &nDataEnd, std::vector<PendingRun> &runs)
{
    bool bFound = false;
    const auto tfhd = FindChildBox(traf, FourCC("tfhd"), &bFound);
    TrafHeader header;
    if (!bFound || !ParseTfhd(tfhd, header))
        return false;
    // The first trex for the track fills in only what the tfhd left out.
    for (const TrackExtends &track : extends) {
        if (track.nTrackId != header.nTrackId)
            continue;
        header.nDuration = header.nDuration.value_or(track.nDuration);
        header.nSize = header.nSize.value_or(track.nSize);
        break;
    }
    // The base is an explicit offset first, then the moof's start if flagged, else where the
    // previous traf's data ended.
    const uint64_t nBase = header.nBaseDataOffset ? *header.nBaseDataOffset
                           : header.bBaseIsMoof   ? nMoofStart
                                                  : nDataEnd;
    if (nBase > nFileSize)
        return false;
    // tracks.size() marks a track the movie does not hold. A track ID of 0 never matches, and
    // among tracks sharing an ID the last one is used.
    size_t nTrack = tracks.size();
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].nTrackId != 0 && tracks[i].nTrackId == header.nTrackId)
            nTrack = i;

    uint64_t nPosition = nBase;
    const bool bWalked = ForEachChildBox(traf, [&](uint32_t nType, std::span<const uint8_t> box) {
        if (nType != FourCC("trun"))
            return true;
        PendingRun pending{nTrack, {}, {}, {}, 0};
        if (!ParseTrun(box, header, nBase, nFileSize, nPosition, pending))
            return false;
        // The runs of tracks the movie does not hold still count for where the next traf's
        // data starts.
        if (nTrack < tracks.size())
            runs.push_back(std::move(pending));
        return true;
    });
    // This is set even when the walk fails, but then the whole fragment is refused.
    nDataEnd = nPosition;
    return bWalked;
}

} // namespace

std::vector<TrackExtends> ParseMvex(std::span<const uint8_t> mvex)
{
    std::vector<TrackExtends> extends;
    // The walk's result is ignored, so the trex boxes before a malformed one are kept.
    ForEachChildBox(mvex, [&](uint32_t nType, std::span<const uint8_t> box) {
        if (nType != FourCC("trex"))
            return true;
        ByteCursor cursor(box);
        // The trex payload holds version and flags, track ID, description index, duration and
        // size, 4 bytes each.
        cursor.Skip(4); // version and flags
        TrackExtends track;
        track.nTrackId = cursor.U32();
        cursor.Skip(4); // sample description index
        track.nDuration = cursor.U32();
        track.nSize = cursor.U32();
        if (!cursor.Ok())
            return false;
        extends.push_back(track);
        return true;
    });
    return extends;
}

bool ReadMovieFragment(std::span<const uint8_t> moof, uint64_t nMoofStart, uint64_t nFileSize,
                       const std::vector<TrackExtends> &extends, std::vector<Mp4Track> &tracks,
                       ClaimedBytes &claimed)
{
    std::vector<PendingRun> runs;
    uint64_t nDataEnd = nMoofStart;
    const bool bWalked = ForEachChildBox(moof, [&](uint32_t nType, std::span<const uint8_t> box) {
        // Children other than traf are passed over; the first traf that fails stops the walk.
        return nType != FourCC("traf") ||
               ParseTraf(box, nMoofStart, nFileSize, extends, tracks, nDataEnd, runs);
    });
    if (!bWalked)
        return false;

    // Counting from each track's current total keeps the limit across earlier fragments.
    std::vector<uint64_t> counts(tracks.size());
    for (size_t i = 0; i < tracks.size(); ++i)
        counts[i] = tracks[i].SampleCount();
    std::vector<ClaimedBytes::Range> ranges;
    ranges.reserve(runs.size());
    for (const PendingRun &pending : runs) {
        counts[pending.nTrack] += pending.run.nCount;
        if (counts[pending.nTrack] > uint64_t(std::numeric_limits<int32_t>::max()))
            return false;
        ranges.push_back({pending.run.nDataOffset, pending.run.nDataOffset + pending.nBytes});
    }
    // TakeAll drops empty ranges and takes nothing on failure, so a refused fragment leaves
    // claimed as it was.
    if (!claimed.TakeAll(std::move(ranges)))
        return false;
    // Appending only after every check passed leaves the tracks untouched by a refused fragment.
    for (const PendingRun &pending : runs)
        tracks[pending.nTrack].fragments.Append(pending.run, pending.sizes, pending.durations);
    return true;
}
