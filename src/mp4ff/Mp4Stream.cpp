#include "mp4ff/Mp4Stream.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace
{

uint32_t FileRead(void *pUser, void *pBuffer, uint32_t nLength)
{
    return uint32_t(std::fread(pBuffer, 1, nLength, static_cast<std::FILE *>(pUser)));
}

uint32_t FileSeek(void *pUser, uint64_t nPosition)
{
    if (nPosition > uint64_t(INT64_MAX))
        return 1;
    return fseeko(static_cast<std::FILE *>(pUser), off_t(nPosition), SEEK_SET) == 0 ? 0 : 1;
}

uint64_t FileSize(void *pUser)
{
    struct stat st {
    };
    if (fstat(fileno(static_cast<std::FILE *>(pUser)), &st) != 0 || st.st_size < 0)
        return 0;
    return uint64_t(st.st_size);
}

uint32_t MemoryRead(void *pUser, void *pBuffer, uint32_t nLength)
{
    auto *pStream = static_cast<MemoryStream *>(pUser);
    if (pStream->nPosition >= pStream->data.size())
        return 0;
    const uint64_t n = std::min<uint64_t>(nLength, pStream->data.size() - pStream->nPosition);
    std::memcpy(pBuffer, pStream->data.data() + pStream->nPosition, size_t(n));
    pStream->nPosition += n;
    return uint32_t(n);
}

uint32_t MemorySeek(void *pUser, uint64_t nPosition)
{
    static_cast<MemoryStream *>(pUser)->nPosition = nPosition;
    return 0;
}

uint64_t MemorySize(void *pUser)
{
    return static_cast<MemoryStream *>(pUser)->data.size();
}

} // namespace

mp4ff_callback_t FileCallbacks(std::FILE *pFile)
{
    return {FileRead, nullptr, FileSeek, nullptr, FileSize, pFile};
}

mp4ff_callback_t MemoryCallbacks(MemoryStream *pStream)
{
    return {MemoryRead, nullptr, MemorySeek, nullptr, MemorySize, pStream};
}
