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
    return nRoom ? RenderId3v2WithRoom(tags, nRoom, nRoomAt) : RenderId3v2(tags);
}

// The tag of the file, with nRoom bytes of room, or none when the source's metadata cannot be
// read, whatever the reason: even running out of memory over a huge picture only costs the tags.
std::optional<QByteArray> SourceTag(const CConversionContext &job, uint32_t nRoom,
                                    uint32_t &nRoomAt)
{
    const QString &strSource = job.m_task.m_strSource;
    try {
        if (!job.m_task.m_bCopyTags)
            return Render(TrackTags{}, nRoom, nRoomAt);
        std::optional<TrackTags> tags = CMp4TagReader().ReadDescriptor(job.SourceDescriptor());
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
        return Render(*tags, nRoom, nRoomAt);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

bool WriteSourceTags(const CConversionContext &job, CPartialFile &out, uint64_t &nRoomAt)
{
    const uint32_t nRoom = job.m_task.m_bReplayGain ? ReplayGainRoom() : 0;
    uint32_t nAt = 0;
    std::optional<QByteArray> id3 = SourceTag(job, nRoom, nAt);
    if (!id3) {
        job.Log(QStringLiteral("The metadata of %1 cannot be read; the MP3 file gets no tags.")
                    .arg(job.m_task.m_strSource),
                LogWarning);
        if (!nRoom)
            return true;
        id3 = RenderId3v2WithRoom(TrackTags{}, nRoom, nAt);
    }
    nRoomAt = out.Size() + nAt;
    return out.Write(reinterpret_cast<const uint8_t *>(id3->constData()), uint32_t(id3->size()));
}
