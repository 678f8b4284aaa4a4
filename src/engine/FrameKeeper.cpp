#include "engine/FrameKeeper.h"

#include "media/Mp3FrameHeader.h"

CFrameKeeper::CFrameKeeper(uint64_t nFirst, uint64_t nKeepFrom, uint64_t nKeepTo, bool bTagFrame)
    : m_nNext(nFirst), m_nKeepFrom(nKeepFrom), m_nKeepTo(nKeepTo), m_bTagFrame(bTagFrame)
{
}

bool CFrameKeeper::Take(const uint8_t *p, size_t n, std::vector<uint8_t> &kept)
{
    m_pending.insert(m_pending.end(), p, p + n);
    size_t nAt = 0;
    while (m_pending.size() - nAt >= 4) {
        const size_t nSize = Mp3FrameSize(m_pending.data() + nAt, m_pending.size() - nAt);
        if (nSize == 0)
            return false;
        if (m_pending.size() - nAt < nSize)
            break;
        const bool bTag = m_bTagFrame;
        m_bTagFrame = false;
        const bool bKeep = bTag || (m_nNext >= m_nKeepFrom && m_nNext < m_nKeepTo);
        if (bKeep)
            kept.insert(kept.end(), m_pending.begin() + nAt, m_pending.begin() + nAt + nSize);
        if (!bTag) {
            m_nKept += bKeep ? 1 : 0;
            ++m_nNext;
        }
        nAt += nSize;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + nAt);
    return true;
}
