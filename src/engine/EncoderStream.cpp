/*
 * Wraps one encoder stream handle. Open initialises it, Close ends it at most once, and Release
 * hands it to the tag call at most once, using beWriteInfoTag when the module has it and
 * beWriteVBRHeader otherwise. The flags let the destructor call both after any earlier exit.
 */
#include "engine/EncoderStream.h"

#include "platform/PathBytes.h"

CEncoderStream::~CEncoderStream()
{
    Close();
    // A null path still releases a stream that WriteTag never released; after WriteTag it returns
    // at once.
    Release(nullptr);
}

BE_ERR CEncoderStream::Open(BE_CONFIG &config, uint32_t &nChunk, uint32_t &nBufferSize)
{
    static const char szEmpty[] = "";
    // Set before the call, so Close runs beCloseStream even when initialisation fails.
    m_bOpened = true;
    return m_be.beInitStream(&config, &nChunk, &nBufferSize, &m_hStream, 0, 0, szEmpty, szEmpty,
                             szEmpty, szEmpty, szEmpty, szEmpty, szEmpty, 0, 0, 30, 5, 16000, 2400);
}

uint32_t CEncoderStream::Bitrate() const
{
    uint32_t nBitrate = 0;
    if (!m_be.beGetStreamBitrate ||
        m_be.beGetStreamBitrate(m_hStream, &nBitrate) != BE_ERR_SUCCESSFUL)
        return 0;
    return nBitrate;
}

void CEncoderStream::Close()
{
    if (!m_bOpened || m_bClosed)
        return;
    m_bClosed = true;
    m_be.beCloseStream(m_hStream);
}

bool CEncoderStream::TagFrame(std::vector<uint8_t> &frame) const
{
    if (!m_hStream)
        return false;
    // Room for the largest frame, 1441 bytes (320 kbit/s at 32 kHz, padded).
    frame.resize(4096);
    uint32_t nSize = uint32_t(frame.size());
    if (m_be.beGetInfoTag(m_hStream, frame.data(), &nSize) != BE_ERR_SUCCESSFUL)
        return false;
    frame.resize(nSize);
    return true;
}

bool CEncoderStream::WriteTag(const QString &strPath)
{
    return Release(PathToBytes(strPath).constData()) == BE_ERR_SUCCESSFUL;
}

BE_ERR CEncoderStream::Release(const char *pszPath)
{
    if (!m_hStream || m_bReleased)
        return BE_ERR_INVALID_HANDLE;
    m_bReleased = true;
    return m_be.beWriteInfoTag ? m_be.beWriteInfoTag(m_hStream, pszPath)
                               : m_be.beWriteVBRHeader(pszPath);
}
