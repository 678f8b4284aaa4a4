#include "engine/SourceTags.h"

#include "engine/ConversionContext.h"
#include "engine/PartialFile.h"
#include "platform/ConvEvents.h"
#include "tags/Id3v2Writer.h"
#include "tags/Mp4TagReader.h"

bool WriteSourceTags(const CConversionContext &job, CPartialFile &out)
{
    const QString &strSource = job.m_task.m_strSource;
    const std::optional<TrackTags> tags = CMp4TagReader().ReadFile(strSource);
    if (!tags) {
        job.Log(QStringLiteral("The metadata of %1 cannot be read; the MP3 file gets no tags.")
                    .arg(strSource),
                LogWarning);
        return true;
    }
    if (tags->nSkippedPictures)
        job.Log(QStringLiteral("%1 picture(s) of %2 are neither JPEG nor PNG and are left out.")
                    .arg(QString::number(tags->nSkippedPictures), strSource),
                LogWarning);
    const QByteArray id3 = RenderId3v2(*tags);
    return out.Write(reinterpret_cast<const uint8_t *>(id3.constData()), uint32_t(id3.size()));
}
