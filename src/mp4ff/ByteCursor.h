/*
 * Keeps a position into a borrowed span, and reads move it only when enough bytes remain. Failure
 * is sticky: once a read lacks room, every later read, even of zero bytes, fails too, leaves the
 * position where it was, and returns 0 or an empty span.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Big-endian reads from a span of memory. A read past the end yields zeros and marks the
// cursor failed, so parsers check Ok() once after a group of reads instead of every read.
class ByteCursor
{
public:
    explicit ByteCursor(std::span<const uint8_t> data) : m_data(data) {}

    bool Ok() const { return m_bOk; }
    size_t Remaining() const { return m_data.size() - m_nPos; }
    size_t Position() const { return m_nPos; }
    std::span<const uint8_t> Rest() const { return m_data.subspan(m_nPos); }

    bool Skip(size_t n)
    {
        if (!Has(n))
            return false;
        m_nPos += n;
        return true;
    }
    uint8_t U8() { return static_cast<uint8_t>(ReadBig(1)); }
    uint16_t U16() { return static_cast<uint16_t>(ReadBig(2)); }
    uint32_t U24() { return static_cast<uint32_t>(ReadBig(3)); }
    uint32_t U32() { return static_cast<uint32_t>(ReadBig(4)); }
    uint64_t U64() { return ReadBig(8); }
    std::span<const uint8_t> Bytes(size_t n)
    {
        if (!Has(n))
            return {};
        auto bytes = m_data.subspan(m_nPos, n);
        m_nPos += n;
        return bytes;
    }

private:
    bool Has(size_t n)
    {
        // The m_bOk test is what makes one failure fail every later read.
        if (!m_bOk || n > Remaining()) {
            m_bOk = false;
            return false;
        }
        return true;
    }
    uint64_t ReadBig(size_t n)
    {
        if (!Has(n))
            return 0;
        uint64_t v = 0;
        // Bytes 00 00 01 02 read as U32 give 258.
        for (size_t i = 0; i < n; ++i)
            v = (v << 8) | m_data[m_nPos + i];
        m_nPos += n;
        return v;
    }

    std::span<const uint8_t> m_data;
    size_t m_nPos = 0;
    bool m_bOk = true;
};

// Puts the first character in the top byte, so FourCC("trun") equals what U32() returns for those
// four type bytes in a box.
constexpr uint32_t FourCC(const char (&s)[5])
{
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
           (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}
