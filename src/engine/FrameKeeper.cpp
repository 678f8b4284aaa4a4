#include "engine/FrameKeeper.h"

#include "media/Mp3FrameHeader.h"

#include <algorithm>

namespace
{

// The encoder writes the room for its Info frame as a frame header followed by zeros, and fills it
// in at the end; no audio frame has side information of zeros only, as its global gain is never
// zero.
bool IsInfoFrameRoom(const std::vector<uint8_t> &frame)
{
    const std::optional<Mp3FrameHeader> header = ParseMp3FrameHeader(frame.data(), frame.size());
    const size_t nSideInfoAt = header && header->bCrc ? 6 : 4;
    return header && std::all_of(frame.begin() + std::ptrdiff_t(nSideInfoAt), frame.end(),
                                 [](uint8_t b) { return b == 0; });
}

} // namespace

CFrameKeeper::CFrameKeeper(int64_t nFirst, int64_t nKeepFrom, int64_t nKeepTo)
    : m_nNext(nFirst), m_nKeepFrom(nKeepFrom), m_nKeepTo(nKeepTo)
{
}

bool CFrameKeeper::Take(const uint8_t *p, size_t n, std::vector<uint8_t> &kept,
                        CInfoTagStream &frames)
{
    m_splitter.Push(p, n);
    while (const std::optional<std::vector<uint8_t>> frame = m_splitter.Next()) {
        const bool bInfoRoom = m_bFirst && IsInfoFrameRoom(*frame);
        m_bFirst = false;
        const bool bKeep = bInfoRoom || (m_nNext >= m_nKeepFrom && m_nNext < m_nKeepTo);
        if (bKeep)
            kept.insert(kept.end(), frame->begin(), frame->end());
        if (bInfoRoom)
            continue;
        if (bKeep)
            frames.AddFrame(frame->data(), frame->size());
        ++m_nNext;
    }
    return !m_splitter.Damaged();
}
