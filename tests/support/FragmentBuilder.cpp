/*
 * Builds fragmented MP4 files byte by byte: an ftyp box, a given movie box, then for each fragment
 * a moof box whose tfhd and trun boxes describe runs of a FragmentedTrack's frames, followed by an
 * mdat holding those frames in the same order. All integers are written big-endian. Data offsets
 * depend on where the moof sits and how large it is, so each moof is built once to measure it and
 * again with real offsets. MovieBoxOf takes a file's moov and patches the trex defaults that runs
 * without their own sizes or durations fall back on.
 */
#include "support/FragmentBuilder.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string_view>

namespace
{

// Writes the low 32 bits of v big-endian; higher bits are dropped, so 64-bit values are written as
// two calls.
void Put32(Bytes &b, uint64_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(uint8_t(v >> s));
}
// Overwrites four bytes already present, so b must hold at least nAt + 4 bytes.
void Set32(Bytes &b, size_t nAt, uint32_t v)
{
    for (size_t i = 0; i < 4; ++i)
        b[nAt + i] = uint8_t(v >> (24 - 8 * i));
}
uint32_t Get32(const Bytes &b, size_t nAt)
{
    return uint32_t(b[nAt]) << 24 | uint32_t(b[nAt + 1]) << 16 | uint32_t(b[nAt + 2]) << 8 |
           uint32_t(b[nAt + 3]);
}
void Append(Bytes &b, const Bytes &more)
{
    std::copy(more.begin(), more.end(), std::back_inserter(b));
}
// A full box begins with its version in the high byte and its flags in the low three, written here
// as one value, so the version is 0 while nFlags fits in 24 bits.
Bytes FullBox(const char *type, uint32_t nFlags, const Bytes &payload)
{
    Bytes body;
    Put32(body, nFlags);
    Append(body, payload);
    return Box(type, body);
}

// Sums the sizes of frames nFirst to nFirst + nCount - 1; at() throws when the run reaches past
// the track's frames.
uint64_t RunBytes(const FragmentedTrack &track, const FragmentRun &run)
{
    uint64_t n = 0;
    for (uint32_t i = run.nFirst; i < run.nFirst + run.nCount; ++i)
        n += track.frames.at(i).size();
    return n;
}

// The moof box of one fragment whose first byte lies at nMoofStart and whose data starts at
// nDataStart.
Bytes Moof(const FragmentedTrack &track, const std::vector<TrackFragment> &trafs,
           uint64_t nMoofStart, uint64_t nDataStart)
{
    Bytes moof = FullBox("mfhd", 0, {0, 0, 0, 1});
    // nPos tracks where the next run's data lies in the file, starting at the first byte of the
    // mdat payload.
    uint64_t nPos = nDataStart;
    for (const TrackFragment &traf : trafs) {
        uint32_t nFlags = 0;
        Bytes tfhd;
        Put32(tfhd, traf.nTrackId);
        if (traf.base == DataBase::Explicit) {
            // Flag 0x1 says a base data offset follows, written as a 64-bit value in two halves.
            nFlags |= 0x1;
            Put32(tfhd, nMoofStart >> 32);
            Put32(tfhd, nMoofStart & 0xFFFFFFFF);
        }
        // Flags 0x8 and 0x10 mark default sample duration and size; the fields appear only when
        // set, duration before size as the standard orders them.
        if (traf.nDefaultDuration) {
            nFlags |= 0x8;
            Put32(tfhd, *traf.nDefaultDuration);
        }
        if (traf.nDefaultSize) {
            nFlags |= 0x10;
            Put32(tfhd, *traf.nDefaultSize);
        }
        // Flag 0x20000 is default-base-is-moof: offsets count from the moof's first byte and no
        // base is written.
        if (traf.base == DataBase::Moof)
            nFlags |= 0x20000;
        Bytes body = FullBox("tfhd", nFlags, tfhd);
        // Without a base of its own a traf's data follows that of the traf before.
        const uint64_t nBase =
            traf.base == DataBase::Previous && &traf != &trafs.front() ? nPos : nMoofStart;
        // A run's offset is nPos - nBase; a moof at 100 whose data starts at 300 gives its first
        // run offset 200 under a Moof base.
        for (const FragmentRun &run : traf.runs) {
            // Trun flags 0x1, 0x100 and 0x200 mark a data offset, per-sample durations and
            // per-sample sizes.
            const uint32_t nRunFlags = (run.bDataOffset ? 0x1 : 0) |
                                       (run.bOwnDurations ? 0x100 : 0) |
                                       (run.bOwnSizes ? 0x200 : 0);
            Bytes trun;
            Put32(trun, run.nCount);
            if (run.bDataOffset)
                Put32(trun, uint32_t(nPos - nBase));
            for (uint32_t i = run.nFirst; i < run.nFirst + run.nCount; ++i) {
                if (run.bOwnDurations)
                    Put32(trun, track.durations.at(i));
                if (run.bOwnSizes)
                    Put32(trun, uint32_t(track.frames.at(i).size()));
            }
            Append(body, FullBox("trun", nRunFlags, trun));
            // nPos moves past every run, written offset or not, so later offsets stay right.
            nPos += RunBytes(track, run);
        }
        Append(moof, Box("traf", body));
    }
    return Box("moof", moof);
}

} // namespace

Bytes BuildFragmentedMp4(const FragmentedTrack &track,
                         const std::vector<std::vector<TrackFragment>> &fragments)
{
    Bytes file = Box("ftyp", Bytes{'i', 's', 'o', '5', 0, 0, 2, 0, 'i', 's', 'o', '5'});
    Append(file, track.moov);
    for (const auto &trafs : fragments) {
        const uint64_t nMoofStart = file.size();
        // Offsets have a fixed width, so the box has its size before they are known.
        const uint64_t nMoofSize = Moof(track, trafs, nMoofStart, 0).size();
        // Data starts after the moof and the 8-byte mdat header: a moof at 500 of 120 bytes puts
        // it at 628.
        Append(file, Moof(track, trafs, nMoofStart, nMoofStart + nMoofSize + 8));
        // Frames go in the same traf and run order Moof used to advance nPos, so the offsets
        // match.
        Bytes mdat;
        for (const TrackFragment &traf : trafs)
            for (const FragmentRun &run : traf.runs)
                for (uint32_t i = run.nFirst; i < run.nFirst + run.nCount; ++i)
                    Append(mdat, track.frames.at(i));
        Append(file, Box("mdat", mdat));
    }
    return file;
}

Bytes BuildOneByteFragments(const Bytes &moov, uint32_t nMoofs, uint32_t nTrafs,
                            uint32_t nRunSamples, bool bShared)
{
    Bytes file = Box("ftyp", Bytes{'i', 's', 'o', '5', 0, 0, 2, 0, 'i', 's', 'o', '5'});
    Append(file, moov);
    const uint64_t nRuns = uint64_t(nMoofs) * nTrafs;
    // The mdat payload starts after the ftyp, the moov and the mdat's 8-byte header; every moof
    // follows the mdat, so each tfhd names its base explicitly.
    const uint64_t nDataStart = file.size() + 8;
    // The payload is all zero bytes: nRunSamples for every run to share, or nRunSamples per run.
    Append(file, Box("mdat", Bytes(size_t(bShared ? nRunSamples : nRuns * nRunSamples), 0)));
    // nRun counts across all trafs of all moofs and is advanced by the inner loop, nTrafs per
    // moof.
    for (uint64_t nRun = 0; nRun < nRuns;) {
        Bytes moof = FullBox("mfhd", 0, {0, 0, 0, 1});
        for (uint32_t t = 0; t < nTrafs; ++t, ++nRun) {
            // With nRunSamples 3 and no sharing, run 2 starts at nDataStart + 6.
            const uint64_t nBase = nDataStart + (bShared ? 0 : nRun * nRunSamples);
            Bytes tfhd;
            Put32(tfhd, 1); // the track
            Put32(tfhd, nBase >> 32);
            Put32(tfhd, nBase & 0xFFFFFFFF);
            Bytes trun;
            Put32(trun, nRunSamples);
            Bytes traf = FullBox("tfhd", 0x1, tfhd); // with a base data offset
            Append(traf, FullBox("trun", 0, trun));
            Append(moof, Box("traf", traf));
        }
        Append(file, Box("moof", moof));
    }
    return file;
}

Bytes MovieBoxOf(const Bytes &file, std::optional<uint32_t> nTrexDuration,
                 std::optional<uint32_t> nTrexSize)
{
    // Walks top-level boxes by their 32-bit sizes; a size below 8 or one running past the end
    // stops the walk and ends in the no-movie error.
    for (size_t nPos = 0; nPos + 8 <= file.size();) {
        const uint32_t nSize = Get32(file, nPos);
        if (nSize < 8 || nPos + nSize > file.size())
            break;
        if (std::string_view(reinterpret_cast<const char *>(&file[nPos + 4]), 4) == "moov") {
            Bytes moov(file.begin() + long(nPos), file.begin() + long(nPos + nSize));
            const std::string_view text(reinterpret_cast<const char *>(moov.data()), moov.size());
            // The first occurrence of the bytes "trex" anywhere in the moov is taken as that box's
            // type field.
            const size_t nTrex = text.find("trex");
            if (nTrex == std::string_view::npos)
                throw std::runtime_error("no trex box");
            // type, version and flags, track, description index: then duration and size
            if (nTrexDuration)
                Set32(moov, nTrex + 16, *nTrexDuration);
            if (nTrexSize)
                Set32(moov, nTrex + 20, *nTrexSize);
            return moov;
        }
        nPos += nSize;
    }
    throw std::runtime_error("no movie box");
}
