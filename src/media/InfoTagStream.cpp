#include "media/InfoTagStream.h"

#include "media/InfoTagLayout.h"
#include "media/LameCrc16.h"

#include <algorithm>

void CInfoTagStream::AddFrame(const uint8_t *p, size_t n)
{
    m_frameSizes.push_back(uint16_t(n));
    m_nBytes += n;
    m_nMusicCrc = LameCrc16(p, n, m_nMusicCrc);
}

bool CInfoTagStream::Rewrite(std::vector<uint8_t> &infoFrame, uint64_t nSamples) const
{
    const std::optional<InfoTagLayout> layout = FindInfoTag(infoFrame);
    if (!layout)
        return false;
    // The counts run from the Info frame's first byte to the last audio frame's last.
    const uint64_t nTotal = infoFrame.size() + m_nBytes;
    const uint64_t nFrames = m_frameSizes.size();
    uint8_t *pLame = &infoFrame[layout->nLameAt];
    const uint32_t nDelay = ReadBigEndian(&pLame[kLameDelayAt], 3) >> 12;
    const uint64_t nCoded = nFrames * layout->nSamples;
    if (nTotal > UINT32_MAX || nCoded < nDelay + nSamples || nCoded - nDelay - nSamples > 4095)
        return false;

    if (layout->nFramesAt)
        PutBigEndian(&infoFrame[layout->nFramesAt], uint32_t(nFrames), 4);
    if (layout->nBytesAt)
        PutBigEndian(&infoFrame[layout->nBytesAt], uint32_t(nTotal), 4);
    if (layout->nTocAt) {
        // Entry i: where the frame that plays at i percent of the time begins, in 256ths of the
        // bytes. Every frame lasts as long as any other, so time is counted in frames.
        uint64_t nOffset = infoFrame.size();
        uint64_t nFrame = 0;
        for (uint64_t i = 0; i < 100; ++i) {
            for (const uint64_t nWanted = nFrames * i / 100; nFrame < nWanted; ++nFrame)
                nOffset += m_frameSizes[nFrame];
            infoFrame[layout->nTocAt + i] =
                uint8_t(std::min<uint64_t>(255, nOffset * 256 / nTotal));
        }
    }
    PutBigEndian(&pLame[kLameDelayAt], (nDelay << 12) | uint32_t(nCoded - nDelay - nSamples), 3);
    PutBigEndian(&pLame[kLameMusicLengthAt], uint32_t(nTotal), 4);
    PutBigEndian(&pLame[kLameMusicCrcAt], m_nMusicCrc, 2);
    PutBigEndian(&pLame[kLameTagCrcAt],
                 LameCrc16(infoFrame.data(), layout->nLameAt + kLameTagCrcAt), 2);
    return true;
}
