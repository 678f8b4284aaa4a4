/*
 * Builds plain MP4 files from an Mp4Layout: an ftyp, a moov with one trak per TrackLayout, and an
 * mdat holding every track's frames one track after another. Each trak's sample table is derived
 * from the track's frames, durations and chunk sizes, and its chunk offsets point into the mdat.
 * Because those offsets depend on where the mdat lands, BuildMp4 builds the moov once to learn its
 * size and again with the real data start. TrackFromFile goes the other way, reading an AAC
 * track's config, frames and durations through mp4ff so a real file can be rebuilt in other
 * shapes.
 */
#include "support/Mp4Builder.h"

#include "media/AacConfig.h"
#include "mp4ff/Mp4Stream.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace
{

void Put32(Bytes &b, uint64_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(uint8_t(v >> s));
}
void Put64(Bytes &b, uint64_t v)
{
    Put32(b, v >> 32);
    Put32(b, v & 0xFFFFFFFF);
}
void Put16(Bytes &b, uint32_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
// Appends go byte by byte: GCC 12 at -O3 mistakes a range insert into a vector that has just
// grown for an overflow.
void Append(Bytes &b, const Bytes &more)
{
    std::copy(more.begin(), more.end(), std::back_inserter(b));
}
void PutType(Bytes &b, const char *type)
{
    std::copy(type, type + 4, std::back_inserter(b));
}
Bytes FullBox(const char *type, const Bytes &payload)
{
    Bytes body = {0, 0, 0, 0};
    Append(body, payload);
    return Box(type, body);
}
// A 32-bit size of 1 means a 64-bit size follows the type; that size counts the 16-byte header.
Bytes LargeBox(const char *type, const Bytes &payload)
{
    Bytes b;
    Put32(b, 1);
    PutType(b, type);
    Put64(b, payload.size() + 16);
    Append(b, payload);
    return b;
}

// The long form always takes four bytes of 7 bits each, the top bit set on all but the last: 300
// gives 0x80 0x80 0x82 0x2C. The short form is one byte and holds lengths below 128.
void PutDescriptorLength(Bytes &b, size_t n, bool bLong)
{
    if (bLong) {
        b.push_back(uint8_t(0x80 | ((n >> 21) & 0x7F)));
        b.push_back(uint8_t(0x80 | ((n >> 14) & 0x7F)));
        b.push_back(uint8_t(0x80 | ((n >> 7) & 0x7F)));
        b.push_back(uint8_t(n & 0x7F));
    } else {
        b.push_back(uint8_t(n));
    }
}
Bytes Descriptor(uint8_t tag, const Bytes &body, bool bLong)
{
    Bytes b = {tag};
    PutDescriptorLength(b, body.size(), bLong);
    Append(b, body);
    return b;
}

Bytes Esds(const TrackLayout &t)
{
    // Object type, a stream-type byte, a three-byte buffer size, maximum and average bitrate, then
    // the decoder-specific config as descriptor 0x05.
    Bytes dcd = {t.nObjectType, 0x15, 0, 0x18, 0};
    Put32(dcd, 128000);
    Put32(dcd, 128000);
    Append(dcd, Descriptor(0x05, t.config, t.bLongDescriptorLengths));
    Bytes es;
    // ES id 1 and a zero flags byte, then the decoder config and an SL config descriptor.
    Put16(es, 1);
    es.push_back(0);
    Append(es, Descriptor(0x04, dcd, t.bLongDescriptorLengths));
    Append(es, Descriptor(0x06, {0x02}, t.bLongDescriptorLengths));
    return FullBox("esds", Descriptor(0x03, es, t.bLongDescriptorLengths));
}

Bytes Stsd(const TrackLayout &t)
{
    // Six reserved bytes and the data reference index, eight reserved bytes, channels, sample
    // size, four more bytes, then the rate as 16.16 fixed point.
    Bytes entry(6, 0);
    Put16(entry, 1); // data reference index
    Append(entry, Bytes(8, 0));
    Put16(entry, 2);  // channels
    Put16(entry, 16); // sample size
    Put32(entry, 0);
    Put32(entry, t.nTimeScale << 16);
    if (!t.config.empty())
        Append(entry, Esds(t));
    Bytes stsd;
    Put32(stsd, 1);
    // soun gives an mp4a entry, text a text entry and any other handler mp4v.
    Append(stsd, Box(t.handler == "soun" ? "mp4a" : t.handler == "text" ? "text" : "mp4v", entry));
    return FullBox("stsd", stsd);
}

std::vector<uint32_t> ChunkSizes(const TrackLayout &t)
{
    if (!t.chunkSizes.empty())
        return t.chunkSizes;
    return std::vector<uint32_t>(t.frames.size(), 1);
}

Bytes Stbl(const TrackLayout &t, uint64_t nDataOffset)
{
    Bytes stts;
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    // Equal neighbouring durations share one stts entry: 1024, 1024, 512 give (2, 1024) and (1,
    // 512).
    for (uint32_t d : t.durations) {
        if (!runs.empty() && runs.back().second == d)
            ++runs.back().first;
        else
            runs.push_back({1, d});
    }
    Put32(stts, runs.size());
    for (auto [n, d] : runs) {
        Put32(stts, n);
        Put32(stts, d);
    }

    const auto chunks = ChunkSizes(t);
    Bytes stsc;
    std::vector<std::pair<uint32_t, uint32_t>> chunkRuns; // first chunk, samples per chunk
    // Only chunks where the samples per chunk change are listed, numbered from 1: sizes 2, 2, 1
    // give (1, 2) and (3, 1).
    for (size_t i = 0; i < chunks.size(); ++i)
        if (chunkRuns.empty() || chunkRuns.back().second != chunks[i])
            chunkRuns.push_back({uint32_t(i + 1), chunks[i]});
    Put32(stsc, chunkRuns.size());
    for (auto [first, per] : chunkRuns) {
        Put32(stsc, first);
        Put32(stsc, per);
        Put32(stsc, 1);
    }

    Bytes stsz;
    // A non-zero nSampleCountOverride replaces the count while the table still lists one size per
    // real frame.
    const uint32_t nCount = t.nSampleCountOverride ? t.nSampleCountOverride : t.frames.size();
    // Constant-size mode writes the first frame's size and no table; at(0) throws when there are
    // no frames.
    if (t.bConstantSize) {
        Put32(stsz, t.frames.at(0).size());
        Put32(stsz, nCount);
    } else {
        Put32(stsz, 0);
        Put32(stsz, nCount);
        for (const auto &f : t.frames)
            Put32(stsz, f.size());
    }

    Bytes offsets;
    Put32(offsets, chunks.size());
    // Each chunk starts where the frames before it end; chunks past the last frame all get the
    // offset just after the track's data.
    uint64_t nPos = nDataOffset;
    size_t nFrame = 0;
    for (uint32_t n : chunks) {
        if (t.bCo64)
            Put64(offsets, nPos);
        else
            Put32(offsets, nPos);
        for (uint32_t k = 0; k < n && nFrame < t.frames.size(); ++k)
            nPos += t.frames[nFrame++].size();
    }

    Bytes stbl;
    Append(stbl, Stsd(t));
    Append(stbl, FullBox("stts", stts));
    Append(stbl, FullBox("stsc", stsc));
    Append(stbl, FullBox("stsz", stsz));
    Append(stbl, FullBox(t.bCo64 ? "co64" : "stco", offsets));
    return Box("stbl", stbl);
}

Bytes Trak(const TrackLayout &t, uint64_t nDataOffset)
{
    Bytes mdhd(8, 0);
    Put32(mdhd, t.nTimeScale);
    Put32(mdhd, 0);
    Put32(mdhd, 0);
    // Four pre-defined bytes, the handler type, twelve reserved bytes and a one-byte empty name.
    Bytes hdlr(4, 0);
    hdlr.insert(hdlr.end(), t.handler.begin(), t.handler.end());
    Append(hdlr, Bytes(13, 0));
    Bytes mdia;
    Append(mdia, FullBox("mdhd", mdhd));
    Append(mdia, FullBox("hdlr", hdlr));
    Append(mdia, Box("minf", Stbl(t, nDataOffset)));
    Bytes trak;
    // A zero nTrackId leaves tkhd out.
    if (t.nTrackId) {
        Bytes tkhd(8, 0);
        Put32(tkhd, t.nTrackId);
        Append(tkhd, Bytes(68, 0));
        Append(trak, FullBox("tkhd", tkhd));
    }
    // A negative nEditMediaTime writes no edit list; with nEditEmptyTime an empty edit of media
    // time -1 comes first, delaying the track.
    if (t.nEditMediaTime >= 0) {
        Bytes elst;
        Put32(elst, t.nEditEmptyTime ? 2 : 1);
        if (t.nEditEmptyTime) {
            Put32(elst, t.nEditEmptyTime);
            Put32(elst, 0xFFFFFFFF);
            Put32(elst, 0x00010000);
        }
        Put32(elst, 0);
        Put32(elst, uint32_t(t.nEditMediaTime));
        Put32(elst, 0x00010000);
        Append(trak, Box("edts", FullBox("elst", elst)));
    }
    if (!t.chapterRefs.empty()) {
        Bytes chap;
        for (uint32_t nId : t.chapterRefs)
            Put32(chap, nId);
        Append(trak, Box("tref", Box("chap", chap)));
    }
    Append(trak, Box("mdia", mdia));
    return Box("trak", trak);
}

uint64_t FramesSize(const TrackLayout &t)
{
    uint64_t n = 0;
    for (const auto &f : t.frames)
        n += f.size();
    return n;
}

} // namespace

Bytes Box(const char *type, const Bytes &payload)
{
    Bytes b;
    Put32(b, payload.size() + 8);
    PutType(b, type);
    Append(b, payload);
    return b;
}

Bytes ChapterListBox(const std::vector<ListedChapter> &chapters, uint8_t nVersion, uint32_t nCount)
{
    Bytes chpl = {nVersion, 0, 0, 0};
    if (nVersion == 1)
        Put32(chpl, 0);
    // A non-zero nCount is written in place of the real number of chapters, so the two can differ.
    chpl.push_back(uint8_t(nCount ? nCount : chapters.size()));
    for (const ListedChapter &c : chapters) {
        Put64(chpl, c.nStart);
        chpl.push_back(uint8_t(c.strTitle.size()));
        std::copy(c.strTitle.begin(), c.strTitle.end(), std::back_inserter(chpl));
    }
    return Box("chpl", chpl);
}

Bytes BuildMp4(const Mp4Layout &layout)
{
    // With bLargeSizes every top-level box takes the 64-bit size form.
    const auto top = [&](const char *type, const Bytes &payload) {
        return layout.bLargeSizes ? LargeBox(type, payload) : Box(type, payload);
    };
    Bytes ftyp = top("ftyp", Bytes{'M', '4', 'A', ' ', 0, 0, 2, 0, 'i', 's', 'o', 'm'});
    Bytes mdatPayload;
    for (const auto &t : layout.tracks)
        for (const auto &f : t.frames)
            Append(mdatPayload, f);
    const size_t nMdatHeader = layout.bLargeSizes ? 16 : 8;

    // The movie box has the same size whatever offsets it holds, so build it twice.
    auto buildMoov = [&](uint64_t nDataStart) {
        Bytes moov;
        if (layout.nMovieTimeScale) {
            Bytes mvhd(8, 0);
            Put32(mvhd, layout.nMovieTimeScale);
            Append(mvhd, Bytes(84, 0));
            Append(moov, FullBox("mvhd", mvhd));
        }
        uint64_t nPos = nDataStart;
        for (const auto &t : layout.tracks) {
            Append(moov, Trak(t, nPos));
            nPos += FramesSize(t);
        }
        if (!layout.udta.empty())
            Append(moov, Box("udta", layout.udta));
        return top("moov", moov);
    };
    const size_t nMoovSize = buildMoov(0).size();
    // A 20-byte ftyp, a 600-byte moov placed first and an 8-byte mdat header put the first frame
    // at 628; with the moov last, at 28.
    const uint64_t nDataStart = ftyp.size() + (layout.bMoovFirst ? nMoovSize : 0) + nMdatHeader;
    const Bytes moov = buildMoov(nDataStart);
    Bytes mdat = top("mdat", mdatPayload);

    Bytes file = ftyp;
    if (layout.bMoovFirst) {
        Append(file, moov);
        // A size of 0 marks a box that runs to the end of the file, so only the last box gets it.
        if (layout.bLastBoxSizeZero)
            std::fill(mdat.begin(), mdat.begin() + 4, 0);
        Append(file, mdat);
    } else {
        Append(file, mdat);
        Bytes last = moov;
        // A large moov keeps its size field of 1.
        if (layout.bLastBoxSizeZero && !layout.bLargeSizes)
            std::fill(last.begin(), last.begin() + 4, 0);
        Append(file, last);
    }
    return file;
}

Bytes ReadFileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

TrackLayout TrackFromFile(const std::string &path)
{
    const Bytes bytes = ReadFileBytes(path);
    MemoryStream stream{bytes};
    mp4ff_callback_t cb = MemoryCallbacks(&stream);
    // The mp4ff handle reads through the stream and callbacks, which are declared first and so
    // outlive it.
    const Mp4Handle mp4(mp4ff_open_read(&cb));
    if (!mp4)
        throw std::runtime_error("not an MP4 file: " + path);
    const int32_t nTrack = FindAacTrack(mp4.get());
    TrackLayout t;
    uint32_t nSize = 0;
    const ConfigBuffer config = GetDecoderConfig(mp4.get(), nTrack, nSize);
    t.config.assign(config.get(), config.get() + nSize);
    t.nTimeScale = uint32_t(mp4ff_time_scale(mp4.get(), nTrack));
    for (int32_t i = 0; i < mp4ff_num_samples(mp4.get(), nTrack); ++i) {
        unsigned char *p = nullptr;
        uint32_t n = 0;
        // The sample buffer comes from the reader, is copied into the frame and freed straight
        // after.
        mp4ff_read_sample(mp4.get(), nTrack, i, &p, &n);
        t.frames.emplace_back(p, p + n);
        std::free(p);
        t.durations.push_back(uint32_t(mp4ff_get_sample_duration(mp4.get(), nTrack, i)));
    }
    return t;
}
