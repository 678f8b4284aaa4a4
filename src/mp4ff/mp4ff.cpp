/*
 * Implements the C call surface: opening a stream through caller callbacks, indexing its movie,
 * and answering per-track queries and sample reads. mp4ff_open_read loads the first top-level moov
 * box whole and walks its children. This fills the handle with the movie time scale, one track per
 * trak in file order, the metadata size and the chpl chapter list. When an mvex is present, the
 * top-level moof boxes are then scanned to add fragment samples. Later calls use only the handle,
 * and sample reads go through its stored callbacks via ReadAt; the buffers handed out are
 * allocated with malloc.
 */
#include "mp4ff/mp4ff.h"

#include "mp4ff/BoxWalker.h"
#include "mp4ff/MovieFragments.h"
#include "mp4ff/Mp4File.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

bool ReadAt(const mp4ff_callback_t &cb, uint64_t nPosition, void *pBuffer, uint32_t nLength)
{
    // Seeks each time, so no earlier call's position matters. The loop accepts short reads.
    if (cb.seek(cb.user_data, nPosition) != 0)
        return false;
    auto *pBytes = static_cast<uint8_t *>(pBuffer);
    uint32_t nDone = 0;
    while (nDone < nLength) {
        const uint32_t n = cb.read(cb.user_data, pBytes + nDone, nLength - nDone);
        // A callback that returns nothing, or claims more bytes than were asked for, fails the
        // read instead of moving past the buffer.
        if (n == 0 || n > nLength - nDone)
            return false;
        nDone += n;
    }
    return true;
}

namespace
{

// Calls fn(header, position) for each top-level box in order until fn returns false; stops at
// the first header that cannot be read.
template <typename Fn> void ForEachTopBox(const mp4ff_callback_t &cb, uint64_t nFileSize, Fn &&fn)
{
    uint64_t nPos = 0;
    // Stops when fewer than 8 bytes remain, the size of a plain box header.
    while (nFileSize - nPos >= 8) {
        // 32 bytes is the longest header the format defines (size, type, 64-bit size, 16-byte user
        // type); near the end of the file fewer are read.
        uint8_t head[32] = {};
        const uint32_t nHead = uint32_t(std::min<uint64_t>(sizeof head, nFileSize - nPos));
        BoxHeader header;
        if (!ReadAt(cb, nPos, head, nHead) ||
            !ParseBoxHeader({head, nHead}, nFileSize - nPos, header) || !fn(header, nPos))
            return;
        nPos += header.nSize;
    }
}

// Loads the payload of the box at nPos.
bool LoadPayload(const mp4ff_callback_t &cb, const BoxHeader &header, uint64_t nPos,
                 std::vector<uint8_t> &payload)
{
    // Example: a box of 1008 bytes with an 8-byte header has a 1000-byte payload.
    const uint64_t nPayload = header.nSize - header.nHeaderSize;
    // A payload is read through one 32-bit request, which also bounds what a file can make the
    // reader allocate for its index (never more than the file holds).
    if (nPayload > UINT32_MAX)
        return false;
    try {
        // A huge claimed size may fail to allocate; catching the exception makes open fail instead
        // of throwing through the C interface.
        payload.resize(size_t(nPayload));
    } catch (const std::bad_alloc &) {
        return false;
    }
    return ReadAt(cb, nPos + header.nHeaderSize, payload.data(), uint32_t(nPayload));
}

// Finds the first moov box among the top-level boxes and loads its payload.
bool LoadMovie(const mp4ff_callback_t &cb, uint64_t nFileSize, std::vector<uint8_t> &movie)
{
    bool bLoaded = false;
    // Only the first moov counts: returning false ends the walk whether or not its payload loaded.
    ForEachTopBox(cb, nFileSize, [&](const BoxHeader &header, uint64_t nPos) {
        if (header.nType != FourCC("moov"))
            return true;
        bLoaded = LoadPayload(cb, header, nPos, movie);
        return false;
    });
    return bLoaded;
}

// Adds the samples of the movie fragments to the tracks, fragment by fragment in file order up
// to the first that cannot be read, so that a recording cut off while it was written keeps its
// complete fragments. A fragment whose samples name bytes that earlier samples took is such a
// one.
void LoadFragments(const mp4ff_callback_t &cb, uint64_t nFileSize,
                   const std::vector<TrackExtends> &extends, std::vector<Mp4Track> &tracks)
{
    // One buffer is reused for every moof. claimed records bytes that earlier fragments' samples
    // took and is shared across all fragments.
    std::vector<uint8_t> moof;
    ClaimedBytes claimed;
    // Other boxes are passed over; the walk ends at the first moof that fails to load or parse,
    // and earlier fragments keep their samples.
    ForEachTopBox(cb, nFileSize, [&](const BoxHeader &header, uint64_t nPos) {
        return header.nType != FourCC("moof") ||
               (LoadPayload(cb, header, nPos, moof) &&
                ReadMovieFragment(moof, nPos, nFileSize, extends, tracks, claimed));
    });
}

// Size of the metadata items box, moov/udta/meta/ilst, whole; 0 when there is none.
uint32_t MetadataSize(std::span<const uint8_t> udta)
{
    bool bFound = false;
    const std::span<const uint8_t> meta = FindChildBox(udta, FourCC("meta"), &bFound);
    // meta is a full box: version and flags come before its children.
    constexpr size_t kFullBoxFields = 4;
    // A meta shorter than its full-box fields has no room for children.
    if (!bFound || meta.size() < kFullBoxFields)
        return 0;
    const std::span<const uint8_t> ilst =
        FindChildBox(meta.subspan(kFullBoxFields), FourCC("ilst"), &bFound);
    constexpr uint32_t kBoxHeader = 8;
    // Adds the plain 8-byte header to the payload, so an ilst payload of 1000 bytes gives 1008.
    return bFound ? uint32_t(ilst.size()) + kBoxHeader : 0;
}

uint32_t MovieTimeScale(std::span<const uint8_t> mvhd)
{
    ByteCursor cursor(mvhd);
    const uint8_t nVersion = cursor.U8();
    cursor.Skip(3);
    // Version 1 stores 64-bit times; in version 0 the time scale starts at byte 12 of the payload.
    cursor.Skip(nVersion == 1 ? 16 : 8); // creation and modification times
    const uint32_t nTimeScale = cursor.U32();
    // A truncated mvhd gives 0, which conversions that divide by the movie time scale treat as a
    // time of 0.
    return cursor.Ok() ? nTimeScale : 0;
}

const Mp4Track *TrackAt(const mp4ff_t *pFile, int32_t nTrack)
{
    if (!pFile || nTrack < 0 || size_t(nTrack) >= pFile->tracks.size())
        return nullptr;
    return &pFile->tracks[size_t(nTrack)];
}

} // namespace

extern "C" {

mp4ff_t *mp4ff_open_read(mp4ff_callback_t *pCallbacks)
{
    // Read, seek and size are the only callbacks the reader calls, so all three are required.
    if (!pCallbacks || !pCallbacks->read || !pCallbacks->seek || !pCallbacks->size)
        return nullptr;
    const uint64_t nFileSize = pCallbacks->size(pCallbacks->user_data);
    std::vector<uint8_t> movie;
    // Without a loadable moov no handle is made.
    if (!LoadMovie(*pCallbacks, nFileSize, movie))
        return nullptr;
    // nothrow keeps allocation failure from throwing through the C interface.
    auto *pFile = new (std::nothrow) mp4ff_t;
    if (!pFile)
        return nullptr;
    // The callbacks are copied, but their user_data is used by every later read, so it must stay
    // valid until mp4ff_close.
    pFile->callbacks = *pCallbacks;
    pFile->nFileSize = nFileSize;
    bool bFragmented = false;
    std::vector<TrackExtends> extends;
    // Track indexes follow the order of the trak boxes, and a later mvhd or udta replaces what an
    // earlier one set.
    const bool bWalked = ForEachChildBox(movie, [&](uint32_t nType, std::span<const uint8_t> body) {
        if (nType == FourCC("mvhd")) {
            pFile->nMovieTimeScale = MovieTimeScale(body);
        } else if (nType == FourCC("trak")) {
            pFile->tracks.push_back(ParseTrack(body, nFileSize));
        } else if (nType == FourCC("mvex")) {
            bFragmented = true;
            extends = ParseMvex(body);
        } else if (nType == FourCC("udta")) {
            pFile->nMetadataSize = MetadataSize(body);
            bool bFound = false;
            const auto chpl = FindChildBox(body, FourCC("chpl"), &bFound);
            if (bFound)
                pFile->listChapters = ParseChapterList(chpl);
        }
        return true;
    });
    // A walk that fails partway still gives a handle when at least one trak was read.
    if (!bWalked && pFile->tracks.empty()) {
        delete pFile;
        return nullptr;
    }
    // Fragments are scanned only when the movie has an mvex.
    if (bFragmented)
        LoadFragments(*pCallbacks, nFileSize, extends, pFile->tracks);
    return pFile;
}

void mp4ff_close(mp4ff_t *pFile)
{
    delete pFile;
}

uint32_t mp4ff_meta_size(const mp4ff_t *pFile)
{
    return pFile ? pFile->nMetadataSize : 0;
}

int32_t mp4ff_total_tracks(const mp4ff_t *pFile)
{
    return pFile ? int32_t(pFile->tracks.size()) : 0;
}

int32_t mp4ff_get_decoder_config(const mp4ff_t *pFile, int32_t nTrack, unsigned char **ppBuffer,
                                 uint32_t *pnSize)
{
    // Both outputs are cleared first, so every later failure leaves null and 0.
    if (!ppBuffer || !pnSize)
        return -1;
    *ppBuffer = nullptr;
    *pnSize = 0;
    const Mp4Track *pTrack = TrackAt(pFile, nTrack);
    if (!pTrack || pTrack->decoderConfig.empty())
        return -1;
    auto *pBuffer = static_cast<unsigned char *>(std::malloc(pTrack->decoderConfig.size()));
    if (!pBuffer)
        return -1;
    std::memcpy(pBuffer, pTrack->decoderConfig.data(), pTrack->decoderConfig.size());
    *ppBuffer = pBuffer;
    *pnSize = uint32_t(pTrack->decoderConfig.size());
    return 0;
}

uint32_t mp4ff_get_sample_entry_type(const mp4ff_t *pFile, int32_t nTrack)
{
    const Mp4Track *pTrack = TrackAt(pFile, nTrack);
    return pTrack ? pTrack->nEntryType : 0;
}

int32_t mp4ff_time_scale(const mp4ff_t *pFile, int32_t nTrack)
{
    const Mp4Track *pTrack = TrackAt(pFile, nTrack);
    // A time scale above INT32_MAX is reported as -1, the same as a missing track.
    if (!pTrack || pTrack->nTimeScale > uint32_t(INT32_MAX))
        return -1;
    return int32_t(pTrack->nTimeScale);
}

int32_t mp4ff_num_samples(const mp4ff_t *pFile, int32_t nTrack)
{
    const Mp4Track *pTrack = TrackAt(pFile, nTrack);
    // A track whose sample tables failed to parse reports -1 even when fragments added samples to
    // it.
    if (!pTrack || !pTrack->bSamplesValid)
        return -1;
    return int32_t(pTrack->SampleCount());
}

int32_t mp4ff_get_sample_duration(const mp4ff_t *pFile, int32_t nTrack, int32_t nSample)
{
    const Mp4Track *pTrack = TrackAt(pFile, nTrack);
    if (!pTrack || !pTrack->bSamplesValid || nSample < 0)
        return -1;
    const auto nDuration = pTrack->Duration(uint32_t(nSample));
    if (!nDuration || *nDuration > uint32_t(INT32_MAX))
        return -1;
    return int32_t(*nDuration);
}

int32_t mp4ff_read_sample(mp4ff_t *pFile, int32_t nTrack, int32_t nSample, unsigned char **ppBuffer,
                          uint32_t *pnSize)
{
    // 0 signals failure; on success the result is the byte count.
    if (!ppBuffer || !pnSize)
        return 0;
    *ppBuffer = nullptr;
    *pnSize = 0;
    const Mp4Track *pTrack = TrackAt(pFile, nTrack);
    if (!pTrack || !pTrack->bSamplesValid || nSample < 0)
        return 0;
    const auto location = pTrack->Locate(uint32_t(nSample));
    // Zero-size samples count as failures. The bounds are checked by subtraction so they cannot
    // overflow: in a 1000-byte file, offset 900 with size 200 fails because 200 > 100.
    if (!location || location->nSize == 0 || location->nSize > uint32_t(INT32_MAX) ||
        location->nOffset > pFile->nFileSize ||
        location->nSize > pFile->nFileSize - location->nOffset)
        return 0;
    // On success the caller receives a malloc'd buffer and must release it with free.
    auto *pBuffer = static_cast<unsigned char *>(std::malloc(location->nSize));
    if (!pBuffer)
        return 0;
    if (!ReadAt(pFile->callbacks, location->nOffset, pBuffer, location->nSize)) {
        // Released here, so a failed read hands nothing back.
        std::free(pBuffer);
        return 0;
    }
    *ppBuffer = pBuffer;
    *pnSize = location->nSize;
    return int32_t(location->nSize);
}
}
