#include "media/Mp3FrameSplitter.h"

#include "media/Mp3FrameHeader.h"

void CMp3FrameSplitter::Push(const uint8_t *p, size_t n)
{
    // The bytes handed out already go once they are the larger part, so that each byte is moved
    // about once however the chunks fall.
    if (m_nStart > 0 && m_nStart >= m_buffer.size() / 2) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(m_nStart));
        m_nStart = 0;
    }
    m_buffer.insert(m_buffer.end(), p, p + n);
}

std::optional<std::vector<uint8_t>> CMp3FrameSplitter::Next()
{
    if (m_bDamaged || Pending() < 4)
        return std::nullopt;
    const uint8_t *pFrame = m_buffer.data() + m_nStart;
    const std::optional<Mp3FrameHeader> header = ParseMp3FrameHeader(pFrame, Pending());
    if (!header) {
        m_bDamaged = true;
        return std::nullopt;
    }
    if (Pending() < header->nFrameSize)
        return std::nullopt;
    std::vector<uint8_t> frame(pFrame, pFrame + header->nFrameSize);
    m_nStart += header->nFrameSize;
    return frame;
}
