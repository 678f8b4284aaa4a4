#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Cuts an MP3 byte stream that arrives in chunks of any size (as an encoder hands it out) into
// whole frames, holding back a frame until its last byte has come.
class CMp3FrameSplitter
{
public:
    void Push(const uint8_t *p, size_t n);
    // The next whole frame; nothing when it has not arrived yet, or when the bytes at hand do not
    // begin a Layer III frame: then Damaged() says so, the splitter keeps its place and hands out
    // nothing more, since a stream that lost its step is not one to join or count.
    std::optional<std::vector<uint8_t>> Next();
    bool Damaged() const { return m_bDamaged; }
    // Bytes received and not handed out as a frame yet.
    size_t Pending() const { return m_buffer.size() - m_nStart; }

private:
    std::vector<uint8_t> m_buffer;
    size_t m_nStart = 0; // where the next frame begins in m_buffer
    bool m_bDamaged = false;
};
