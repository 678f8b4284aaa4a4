// Feeds arbitrary bytes to the MP4 metadata reader and renders whatever it reads as the ID3v2 tag
// the encoder would write.
#include "tags/Id3v2Writer.h"
#include "tags/Mp4TagReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(pData), qsizetype(nSize));
    if (const std::optional<TrackTags> tags = CMp4TagReader().ReadBytes(bytes))
        RenderId3v2(*tags);
    return 0;
}
