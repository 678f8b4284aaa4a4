// Feeds arbitrary bytes to the MP3 frame splitter in chunks whose sizes the input chooses; every
// frame it hands out must parse with its own size, and all of them together must be exactly the
// input's first bytes. The first frame, taken as an Info frame, is then rewritten for the others.
#include "media/InfoTagStream.h"
#include "media/Mp3FrameHeader.h"
#include "media/Mp3FrameSplitter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    if (nSize < 2)
        return 0;
    const size_t nChunk = size_t(pData[0]) + 1;
    const uint64_t nPadding = uint64_t(pData[1]) * 16;
    pData += 2;
    nSize -= 2;

    CMp3FrameSplitter splitter;
    std::vector<std::vector<uint8_t>> frames;
    size_t nHanded = 0;
    for (size_t nAt = 0; nAt < nSize; nAt += nChunk) {
        splitter.Push(pData + nAt, std::min(nChunk, nSize - nAt));
        while (std::optional<std::vector<uint8_t>> frame = splitter.Next()) {
            const std::optional<Mp3FrameHeader> header =
                ParseMp3FrameHeader(frame->data(), frame->size());
            if (!header || header->nFrameSize != frame->size() ||
                std::memcmp(frame->data(), pData + nHanded, frame->size()) != 0)
                std::abort();
            nHanded += frame->size();
            frames.push_back(std::move(*frame));
        }
    }
    if (nHanded + splitter.Pending() != nSize)
        std::abort();
    if (frames.empty())
        return 0;

    CInfoTagStream stream;
    for (size_t i = 1; i < frames.size(); ++i)
        stream.AddFrame(frames[i].data(), frames[i].size());
    // As many samples as leave lame's delay and the chosen padding, where the frames hold them.
    const uint64_t nCoded =
        (frames.size() - 1) * ParseMp3FrameHeader(frames[0].data(), 4)->nSamples;
    std::vector<uint8_t> info = frames.front();
    if (stream.Rewrite(info, nCoded > 576 + nPadding ? nCoded - 576 - nPadding : 0) &&
        info.size() != frames.front().size())
        std::abort();
    return 0;
}
