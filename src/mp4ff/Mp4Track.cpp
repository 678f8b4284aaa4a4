#include "mp4ff/Mp4Track.h"

#include "mp4ff/BoxWalker.h"

namespace
{

constexpr uint8_t kTagEsDescriptor = 0x03;
constexpr uint8_t kTagDecoderConfig = 0x04;
constexpr uint8_t kTagDecoderSpecificInfo = 0x05;
constexpr uint8_t kObjectTypeMpeg4Audio = 0x40;

// One descriptor: tag, then a length of up to four 7-bit groups, then the body. The body must
// lie inside what is left.
bool ReadDescriptor(ByteCursor &cursor, uint8_t &nTag, std::span<const uint8_t> &body)
{
    nTag = cursor.U8();
    uint32_t nLength = 0;
    for (int i = 0; i < 4; ++i) {
        const uint8_t b = cursor.U8();
        nLength = (nLength << 7) | (b & 0x7F);
        if (!(b & 0x80))
            break;
    }
    if (!cursor.Ok() || nLength > cursor.Remaining())
        return false;
    body = cursor.Bytes(nLength);
    return cursor.Ok();
}

bool ParseDecoderConfig(std::span<const uint8_t> body, std::vector<uint8_t> &config)
{
    ByteCursor cursor(body);
    const uint8_t nObjectType = cursor.U8();
    // stream type, buffer size, maximum and average bitrate
    if (!cursor.Skip(12) || nObjectType != kObjectTypeMpeg4Audio)
        return false;
    while (cursor.Remaining() > 0) {
        uint8_t nTag;
        std::span<const uint8_t> info;
        if (!ReadDescriptor(cursor, nTag, info))
            return false;
        if (nTag == kTagDecoderSpecificInfo) {
            config.assign(info.begin(), info.end());
            return !config.empty();
        }
    }
    return false;
}

bool ParseMdhd(std::span<const uint8_t> box, uint32_t &nTimeScale)
{
    ByteCursor cursor(box);
    const uint8_t nVersion = cursor.U8();
    cursor.Skip(3);
    cursor.Skip(nVersion == 1 ? 16 : 8); // creation and modification times
    nTimeScale = cursor.U32();
    return cursor.Ok();
}

bool ParseTkhd(std::span<const uint8_t> box, uint32_t &nTrackId)
{
    ByteCursor cursor(box);
    const uint8_t nVersion = cursor.U8();
    cursor.Skip(3);
    cursor.Skip(nVersion == 1 ? 16 : 8); // creation and modification times
    nTrackId = cursor.U32();
    return cursor.Ok();
}

// The type of the first sample entry of an stsd and, when it is an mp4a entry, its esds.
bool ParseStsd(std::span<const uint8_t> box, uint32_t &nEntryType, std::vector<uint8_t> &config)
{
    ByteCursor cursor(box);
    cursor.Skip(4);
    const uint32_t nEntries = cursor.U32();
    if (!cursor.Ok() || nEntries == 0)
        return false;
    BoxHeader entry;
    if (!ParseBoxHeader(cursor.Rest(), cursor.Remaining(), entry))
        return false;
    nEntryType = entry.nType;
    if (entry.nType != FourCC("mp4a"))
        return false;
    ByteCursor mp4a(
        cursor.Rest().subspan(size_t(entry.nHeaderSize), size_t(entry.nSize - entry.nHeaderSize)));
    mp4a.Skip(8); // reserved, data reference index
    const uint16_t nSoundVersion = mp4a.U16();
    mp4a.Skip(18); // revision, vendor, channels, sample size, compression, packet size, rate
    if (nSoundVersion == 1)
        mp4a.Skip(16);
    else if (nSoundVersion == 2)
        mp4a.Skip(36);
    if (!mp4a.Ok())
        return false;
    bool bFound = false;
    auto esds = FindChildBox(mp4a.Rest(), FourCC("esds"), &bFound);
    if (!bFound) {
        // QuickTime files keep the esds inside a wave box.
        const auto wave = FindChildBox(mp4a.Rest(), FourCC("wave"), &bFound);
        if (bFound)
            esds = FindChildBox(wave, FourCC("esds"), &bFound);
    }
    return bFound && ParseEsds(esds, config);
}

// The first edits of an elst: the empty ones before the first that shows media, and that one's
// media time. An edit list that shows no media leaves the presentation as the media is.
void ParseElst(std::span<const uint8_t> box, uint64_t &nEmptyTime, int64_t &nMediaTime)
{
    ByteCursor cursor(box);
    const uint8_t nVersion = cursor.U8();
    cursor.Skip(3);
    uint32_t nEntries = cursor.U32();
    uint64_t nEmpty = 0;
    // Each entry is read from the box, so a count larger than the box ends at its end.
    while (cursor.Ok() && nEntries-- > 0) {
        const uint64_t nDuration = nVersion == 1 ? cursor.U64() : cursor.U32();
        const int64_t nTime = nVersion == 1 ? int64_t(cursor.U64()) : int32_t(cursor.U32());
        cursor.Skip(4); // media rate
        if (!cursor.Ok())
            return;
        if (nTime == -1) {
            nEmpty = nDuration > UINT64_MAX - nEmpty ? UINT64_MAX : nEmpty + nDuration;
            continue;
        }
        if (nTime < 0)
            return;
        nEmptyTime = nEmpty;
        nMediaTime = nTime;
        return;
    }
}

// The track ids of a tref's chap reference.
std::vector<uint32_t> ParseChapterReference(std::span<const uint8_t> tref)
{
    bool bFound = false;
    const auto chap = FindChildBox(tref, FourCC("chap"), &bFound);
    std::vector<uint32_t> ids;
    ByteCursor cursor(chap);
    while (bFound && cursor.Remaining() >= 4)
        ids.push_back(cursor.U32());
    return ids;
}

} // namespace

bool ParseEsds(std::span<const uint8_t> esds, std::vector<uint8_t> &config)
{
    ByteCursor cursor(esds);
    cursor.Skip(4); // version and flags
    uint8_t nTag;
    std::span<const uint8_t> body;
    if (!ReadDescriptor(cursor, nTag, body))
        return false;
    if (nTag == kTagDecoderConfig)
        return ParseDecoderConfig(body, config);
    if (nTag != kTagEsDescriptor)
        return false;

    ByteCursor es(body);
    es.Skip(2); // ES_ID
    const uint8_t nFlags = es.U8();
    if (nFlags & 0x80)
        es.Skip(2); // depends-on ES_ID
    if (nFlags & 0x40)
        es.Skip(es.U8()); // URL
    if (nFlags & 0x20)
        es.Skip(2); // OCR ES_ID
    while (es.Ok() && es.Remaining() > 0) {
        std::span<const uint8_t> inner;
        if (!ReadDescriptor(es, nTag, inner))
            return false;
        if (nTag == kTagDecoderConfig)
            return ParseDecoderConfig(inner, config);
    }
    return false;
}

Mp4Track ParseTrack(std::span<const uint8_t> trak, uint64_t nFileSize)
{
    Mp4Track track;
    bool bFound = false;
    const auto tkhd = FindChildBox(trak, FourCC("tkhd"), &bFound);
    if (bFound && !ParseTkhd(tkhd, track.nTrackId))
        track.nTrackId = 0;
    const auto edts = FindChildBox(trak, FourCC("edts"), &bFound);
    if (bFound) {
        const auto elst = FindChildBox(edts, FourCC("elst"), &bFound);
        if (bFound)
            ParseElst(elst, track.nEditEmptyTime, track.nEditMediaTime);
    }
    const auto tref = FindChildBox(trak, FourCC("tref"), &bFound);
    if (bFound)
        track.chapterTrackIds = ParseChapterReference(tref);
    const auto mdia = FindChildBox(trak, FourCC("mdia"), &bFound);
    if (!bFound)
        return track;
    const auto mdhd = FindChildBox(mdia, FourCC("mdhd"), &bFound);
    if (bFound)
        ParseMdhd(mdhd, track.nTimeScale);
    const auto minf = FindChildBox(mdia, FourCC("minf"), &bFound);
    if (!bFound)
        return track;
    const auto stbl = FindChildBox(minf, FourCC("stbl"), &bFound);
    if (!bFound)
        return track;
    const auto stsd = FindChildBox(stbl, FourCC("stsd"), &bFound);
    if (bFound && !ParseStsd(stsd, track.nEntryType, track.decoderConfig))
        track.decoderConfig.clear();
    track.bSamplesValid = track.samples.Parse(stbl, nFileSize);
    return track;
}

std::optional<uint32_t> Mp4Track::Duration(uint32_t nSample) const
{
    if (nSample < samples.SampleCount())
        return samples.Duration(nSample);
    return fragments.Duration(nSample - samples.SampleCount());
}

std::optional<SampleTable::Location> Mp4Track::Locate(uint32_t nSample) const
{
    if (nSample < samples.SampleCount())
        return samples.Locate(nSample);
    return fragments.Locate(nSample - samples.SampleCount());
}
