/*
 * Turns an MP4 file's metadata items into TrackTags, read from either an open file descriptor or
 * an in-memory byte buffer. Both entry points wrap their source in a TagLib stream and pass it to
 * Read, which parses the file and copies text items, number pairs, flags and cover art. An item
 * with several values is joined into one text with "; ". Cover art is kept only when its bytes
 * begin as JPEG or PNG and it fits within both size limits. Every picture left out is counted in
 * nSkippedPictures or nOversizedPictures rather than lost without trace.
 */
#include "tags/Mp4TagReader.h"

#include <fcntl.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tfilestream.h>
#include <unistd.h>

namespace
{

QString ToQString(const TagLib::String &s)
{
    return QString::fromStdWString(s.toWString());
}

// A missing key gives an empty string, which TrackTags treats as absent.
QString Text(const TagLib::MP4::ItemMap &items, const TagLib::String &strKey)
{
    const auto it = items.find(strKey);
    if (it == items.end())
        return {};
    // An item may hold several values; ID3v2.3 has no list form for most of its frames.
    return ToQString(it->second.toStringList().toString("; "));
}

// The names of most text items start with a copyright sign.
TagLib::String SignKey(const char *pszName)
{
    return TagLib::String("\xC2\xA9", TagLib::String::UTF8) + pszName;
}

// Item numbers arrive as int. Zero and negatives both become 0, which TrackTags reads as absent.
uint32_t NonNegative(int n)
{
    return n > 0 ? uint32_t(n) : 0;
}

// The image bytes decide: the format a file declares may be wrong or absent.
QString MimeTypeOf(const TagLib::ByteVector &data)
{
    if (data.startsWith(TagLib::ByteVector("\xFF\xD8\xFF", 3)))
        return QStringLiteral("image/jpeg");
    if (data.startsWith(TagLib::ByteVector("\x89PNG\r\n\x1A\n", 8)))
        return QStringLiteral("image/png");
    return {};
}

} // namespace

// The duplicate lets the caller keep fd open after the stream closes its own descriptor.
std::optional<TrackTags> CMp4TagReader::ReadDescriptor(int fd) const
{
    // The stream closes the descriptor it is given.
    const int nOwn = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (nOwn < 0)
        return std::nullopt;
    // The second argument opens the stream read-only, so reading tags never writes to the caller's
    // file.
    TagLib::FileStream stream(nOwn, true);
    // A stream that failed to open has not taken the duplicate, so it is closed here to avoid a
    // leak.
    if (!stream.isOpen()) {
        ::close(nOwn);
        return std::nullopt;
    }
    return Read(stream);
}

std::optional<TrackTags> CMp4TagReader::ReadBytes(const QByteArray &bytes) const
{
    TagLib::ByteVector data(bytes.constData(), uint(bytes.size()));
    TagLib::ByteVectorStream stream(data);
    return Read(stream);
}

std::optional<TrackTags> CMp4TagReader::Read(TagLib::IOStream &stream) const
{
    // With false, TagLib skips the audio properties and parses only what the tags need.
    TagLib::MP4::File file(&stream, false);
    if (!file.isValid())
        return std::nullopt;
    TrackTags tags;
    const TagLib::MP4::Tag *pTag = file.tag();
    // A valid file that has no tag gives empty tags, not nothing.
    if (!pTag)
        return tags;
    const TagLib::MP4::ItemMap &items = pTag->itemMap();
    tags.strTitle = Text(items, SignKey("nam"));
    tags.strArtist = Text(items, SignKey("ART"));
    tags.strAlbum = Text(items, SignKey("alb"));
    tags.strAlbumArtist = Text(items, "aART");
    tags.strDate = Text(items, SignKey("day"));
    // The numeric genre box counts from 1; the reader gives it as the name already.
    tags.strGenre = Text(items, SignKey("gen"));
    tags.strComment = Text(items, SignKey("cmt"));
    tags.strComposer = Text(items, SignKey("wrt"));
    tags.strGrouping = Text(items, SignKey("grp"));
    tags.strLyrics = Text(items, SignKey("lyr"));
    // trkn and disk hold a number and a count. A count of 0 later renders the position as "n"
    // alone.
    if (const auto it = items.find("trkn"); it != items.end()) {
        tags.nTrack = NonNegative(it->second.toIntPair().first);
        tags.nTrackCount = NonNegative(it->second.toIntPair().second);
    }
    if (const auto it = items.find("disk"); it != items.end()) {
        tags.nDisc = NonNegative(it->second.toIntPair().first);
        tags.nDiscCount = NonNegative(it->second.toIntPair().second);
    }
    if (const auto it = items.find("tmpo"); it != items.end())
        tags.nBpm = NonNegative(it->second.toInt());
    if (const auto it = items.find("cpil"); it != items.end())
        tags.bCompilation = it->second.toBool();
    // The non-JPEG/PNG check comes before the size checks, so a rejected format never uses up the
    // size budget. Worked example: fifteen 16 MB pictures reach exactly 240 MB. A sixteenth
    // picture of any size then makes the sum exceed kMaxPicturesBytes, so it is counted as
    // oversized.
    if (const auto it = items.find("covr"); it != items.end()) {
        qsizetype nPicturesBytes = 0;
        for (const TagLib::MP4::CoverArt &cover : it->second.toCoverArtList()) {
            const QString strMime = MimeTypeOf(cover.data());
            if (strMime.isEmpty()) {
                ++tags.nSkippedPictures;
                continue;
            }
            const qsizetype nBytes = qsizetype(cover.data().size());
            if (nBytes > kMaxPictureBytes || nPicturesBytes + nBytes > kMaxPicturesBytes) {
                ++tags.nOversizedPictures;
                continue;
            }
            nPicturesBytes += nBytes;
            tags.pictures.push_back(
                {QByteArray(cover.data().data(), qsizetype(cover.data().size())), strMime});
        }
    }
    return tags;
}
