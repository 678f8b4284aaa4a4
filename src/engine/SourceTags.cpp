/*
 * Reads the source's MP4 metadata and chapters into track tags, writes them as an ID3v2 tag at the
 * current end of the partial MP3, and derives the tags of each output part. If the tags cannot be
 * read or rendered, only the tags are lost: a warning is logged and the file goes on without them.
 */
#include "engine/SourceTags.h"

#include "engine/ConversionContext.h"
#include "engine/LogSeverity.h"
#include "engine/PartialFile.h"
#include "media/ChapterList.h"
#include "tags/Id3v2Writer.h"
#include "tags/Mp4TagReader.h"

namespace
{

QByteArray Render(const TrackTags &tags, uint32_t nRoom, uint32_t &nRoomAt)
{
    // A nonzero nRoom asks for a tag with that much room; nRoomAt then receives where that room
    // lies within the tag.
    return nRoom ? RenderId3v2WithRoom(tags, nRoom, nRoomAt) : RenderId3v2(tags);
}

void LogNoTags(const CConversionContext &job)
{
    job.Log(QStringLiteral("The metadata of %1 cannot be read; the MP3 file gets no tags.")
                .arg(job.m_task.m_strSource),
            LogWarning);
}

// Whatever the reason the metadata cannot be read: even running out of memory over a huge
// picture only costs the tags.
std::optional<TrackTags> ReadTags(const CConversionContext &job)
{
    const QString &strSource = job.m_task.m_strSource;
    try {
        std::optional<TrackTags> tags = CMp4TagReader().ReadDescriptor(job.SourceDescriptor());
        // No metadata gives nullopt, so ReadBookTags logs the warning.
        if (!tags)
            return std::nullopt;
        tags->chapters = ReadChapterList(job.SourceDescriptor());
        if (tags->nSkippedPictures)
            job.Log(
                QStringLiteral("Pictures of %1 that are neither JPEG nor PNG are left out (%2).")
                    .arg(strSource, QString::number(tags->nSkippedPictures)),
                LogWarning);
        if (tags->nOversizedPictures)
            job.Log(QStringLiteral("Cover of %1 left out: too large.").arg(strSource), LogWarning);
        return tags;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

std::optional<TrackTags> ReadBookTags(const CConversionContext &job)
{
    std::optional<TrackTags> tags = ReadTags(job);
    if (!tags)
        LogNoTags(job);
    return tags;
}

bool WriteTags(const CConversionContext &job, const std::optional<TrackTags> &tags, uint32_t nRoom,
               CPartialFile &out, uint64_t &nRoomAt)
{
    // With no tags and no room asked for, nothing is written and nRoomAt is left untouched.
    if (!tags && !nRoom)
        return true;
    QByteArray id3;
    uint32_t nAt = 0;
    try {
        // Room without tags still gets a tag made from empty TrackTags, so that the room exists.
        id3 = Render(tags ? *tags : TrackTags{}, nRoom, nAt);
    } catch (...) {
        // Out of memory over the tag's pictures: the file goes without them, as one whose
        // metadata cannot be read.
        LogNoTags(job);
        if (!nRoom)
            return true;
        id3 = Render(TrackTags{}, nRoom, nAt);
    }
    // Taken before the write advances Size, this turns the offset within the tag into an offset
    // within the file. For example, room at 30 in a tag written at size 100 gives 130.
    nRoomAt = out.Size() + nAt;
    return out.Write(reinterpret_cast<const uint8_t *>(id3.constData()), uint32_t(id3.size()));
}

TrackTags PartTags(const TrackTags &book, const OutputPart &part, size_t nPart, size_t nParts,
                   uint64_t nStartUs, uint64_t nEndUs)
{
    TrackTags tags = book;
    // Each part's album takes the book's title, and its title takes the part's own title, where
    // these are set.
    if (!book.strTitle.isEmpty())
        tags.strAlbum = book.strTitle;
    if (!part.strTitle.isEmpty())
        tags.strTitle = part.strTitle;
    tags.nTrack = uint32_t(nPart);
    tags.nTrackCount = uint32_t(nParts);
    // When the part keeps chapters, it gets what Slice cuts out for its own time span; otherwise
    // it gets none.
    tags.chapters = part.bKeepChapters ? book.chapters.Slice(nStartUs, nEndUs) : ChapterList{};
    return tags;
}
