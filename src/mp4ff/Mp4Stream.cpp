/*
 * Turns two kinds of byte source, an open file descriptor and a span of bytes in memory, into the
 * reader's callback set of read, seek and size, with the stream object as user data. Each stream
 * keeps its own position: seek sets it and read advances it by the bytes returned. A read that
 * returns 0 means end of data or failure. The two remaining slots of the set are left null.
 */
#include "mp4ff/Mp4Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

uint32_t DescriptorRead(void *pUser, void *pBuffer, uint32_t nLength)
{
    auto *pStream = static_cast<DescriptorStream *>(pUser);
    // pread takes a signed offset, so a position past INT64_MAX cannot be passed and reads as end
    // of data.
    if (pStream->nPosition > uint64_t(INT64_MAX))
        return 0;
    ssize_t n = 0;
    // A read interrupted by a signal is retried; any other error or end of file returns 0 and
    // leaves the position unchanged.
    do
        n = ::pread(pStream->fd, pBuffer, nLength, off_t(pStream->nPosition));
    while (n < 0 && errno == EINTR);
    if (n <= 0)
        return 0;
    pStream->nPosition += uint64_t(n);
    return uint32_t(n);
}

uint32_t DescriptorSeek(void *pUser, uint64_t nPosition)
{
    // The same bound as DescriptorRead; positions past the file's end are accepted and simply read
    // nothing.
    if (nPosition > uint64_t(INT64_MAX))
        return 1;
    static_cast<DescriptorStream *>(pUser)->nPosition = nPosition;
    return 0;
}

uint64_t DescriptorSize(void *pUser)
{
    struct stat st {
    };
    if (fstat(static_cast<DescriptorStream *>(pUser)->fd, &st) != 0 || st.st_size < 0)
        return 0;
    return uint64_t(st.st_size);
}

uint32_t MemoryRead(void *pUser, void *pBuffer, uint32_t nLength)
{
    auto *pStream = static_cast<MemoryStream *>(pUser);
    // Example: 10 bytes at position 8 with a request of 5 copy 2 bytes and leave the position at
    // 10.
    if (pStream->nPosition >= pStream->data.size())
        return 0;
    const uint64_t n = std::min<uint64_t>(nLength, pStream->data.size() - pStream->nPosition);
    std::memcpy(pBuffer, pStream->data.data() + pStream->nPosition, size_t(n));
    pStream->nPosition += n;
    return uint32_t(n);
}

uint32_t MemorySeek(void *pUser, uint64_t nPosition)
{
    // Any position is accepted; MemoryRead clamps what it copies.
    static_cast<MemoryStream *>(pUser)->nPosition = nPosition;
    return 0;
}

uint64_t MemorySize(void *pUser)
{
    return static_cast<MemoryStream *>(pUser)->data.size();
}

} // namespace

mp4ff_callback_t DescriptorCallbacks(DescriptorStream *pStream)
{
    return {DescriptorRead, nullptr, DescriptorSeek, nullptr, DescriptorSize, pStream};
}

mp4ff_callback_t MemoryCallbacks(MemoryStream *pStream)
{
    return {MemoryRead, nullptr, MemorySeek, nullptr, MemorySize, pStream};
}
