#include "engine/EncoderStream.h"

#include "platform/PathBytes.h"

CEncoderStream::~CEncoderStream()
{
    Close();
    Release(nullptr);
}

BE_ERR CEncoderStream::Open(BE_CONFIG &config, uint32_t &nChunk, uint32_t &nBufferSize)
{
    static const char szEmpty[] = "";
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

void CEncoderStream::WriteTag(const QString &strPath)
{
    Release(PathToBytes(strPath).constData());
}

void CEncoderStream::Release(const char *pszPath)
{
    if (!m_hStream || m_bReleased)
        return;
    m_bReleased = true;
    if (m_be.beWriteInfoTag)
        m_be.beWriteInfoTag(m_hStream, pszPath);
    else
        m_be.beWriteVBRHeader(pszPath);
}
