#include "media/Mp3Join.h"

#include "media/Mp3FrameHeader.h"

#include <algorithm>

namespace
{

struct ParsedFrame {
    Mp3FrameHeader header;
    uint32_t nMainDataBegin = 0;
};

std::optional<ParsedFrame> Parse(const std::vector<uint8_t> &frame)
{
    const std::optional<Mp3FrameHeader> header = ParseMp3FrameHeader(frame.data(), frame.size());
    if (!header || frame.size() != header->nFrameSize)
        return std::nullopt;
    const std::optional<uint32_t> nBegin = Mp3MainDataBegin(*header, frame.data(), frame.size());
    if (!nBegin)
        return std::nullopt;
    return ParsedFrame{*header, *nBegin};
}

// Where a main data byte lies: which frame of a run, and where in it.
struct BytePlace {
    size_t nFrame;
    size_t nAt;
};

// The places of the last nCount main data bytes before frame nBefore of the run, in stream order;
// nothing when the run's frames before it hold fewer.
std::optional<std::vector<BytePlace>> LastMainData(const Mp3FrameRun &run, size_t nBefore,
                                                   uint32_t nCount)
{
    std::vector<BytePlace> places;
    places.reserve(nCount);
    for (size_t nFrame = nBefore; nFrame-- > 0 && places.size() < nCount;) {
        const std::optional<ParsedFrame> parsed = Parse(run.frames[nFrame]);
        if (!parsed)
            return std::nullopt;
        for (size_t nAt = run.frames[nFrame].size();
             nAt-- > parsed->header.nMainDataAt && places.size() < nCount;)
            places.push_back({nFrame, nAt});
    }
    if (places.size() < nCount)
        return std::nullopt;
    std::reverse(places.begin(), places.end());
    return places;
}

bool SameLayout(const Mp3FrameHeader &a, const Mp3FrameHeader &b)
{
    return a.version == b.version && a.nSampleRate == b.nSampleRate &&
           a.nSideInfoSize == b.nSideInfoSize;
}

} // namespace

std::optional<int64_t> JoinMp3Runs(Mp3FrameRun &a, const Mp3FrameRun &b, int64_t nEarliest)
{
    const int64_t nFrom = std::max({nEarliest, a.nFirst, b.nFirst});
    const int64_t nTo =
        std::min(a.nFirst + int64_t(a.frames.size()), b.nFirst + int64_t(b.frames.size()));
    for (int64_t k = nFrom; k < nTo; ++k) {
        const size_t nA = size_t(k - a.nFirst);
        const size_t nB = size_t(k - b.nFirst);
        const std::optional<ParsedFrame> frameA = Parse(a.frames[nA]);
        const std::optional<ParsedFrame> frameB = Parse(b.frames[nB]);
        if (!frameA || !frameB || !SameLayout(frameA->header, frameB->header))
            return std::nullopt;
        // A's frame k begins its main data this far back: from there on the bytes are A's frames'
        // from k on, free once those are dropped.
        if (frameB->nMainDataBegin > frameA->nMainDataBegin)
            continue;
        const std::optional<std::vector<BytePlace>> room =
            LastMainData(a, nA, frameA->nMainDataBegin);
        const std::optional<std::vector<BytePlace>> reservoir =
            LastMainData(b, nB, frameB->nMainDataBegin);
        if (!room || !reservoir)
            continue;
        const size_t nCleared = room->size() - reservoir->size();
        for (size_t i = 0; i < room->size(); ++i) {
            const BytePlace &to = (*room)[i];
            a.frames[to.nFrame][to.nAt] =
                i < nCleared
                    ? 0
                    : b.frames[(*reservoir)[i - nCleared].nFrame][(*reservoir)[i - nCleared].nAt];
        }
        return k;
    }
    return std::nullopt;
}
