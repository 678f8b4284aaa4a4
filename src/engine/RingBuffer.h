#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

// Lock-free queue between one writer and one reader. Each side copies the elements
// before it publishes its new position (release), and loads the other side's position (acquire)
// before it copies, so a position never covers slots that are not yet in place or not yet taken.
// One slot always stays empty so that full and empty can be told apart.
template <typename T> class RingBuffer
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    explicit RingBuffer(uint32_t nCapacity)
        : m_pStorage(std::make_unique<T[]>(nCapacity)), m_nCapacity(nCapacity)
    {
        Reset();
    }
    virtual ~RingBuffer() = default;
    RingBuffer(const RingBuffer &) = delete;
    RingBuffer &operator=(const RingBuffer &) = delete;

    uint32_t Available() const
    {
        const uint32_t w = m_nWrite.load(std::memory_order_acquire);
        const uint32_t r = m_nRead.load(std::memory_order_relaxed);
        return Distance(r, w);
    }

    uint32_t FreeSpace() const
    {
        const uint32_t r = m_nRead.load(std::memory_order_acquire);
        const uint32_t w = m_nWrite.load(std::memory_order_relaxed);
        return (r + m_nCapacity - w - 1) % m_nCapacity;
    }

    uint32_t Write(const T *pSrc, uint32_t n)
    {
        n = std::min(n, FreeSpace());
        if (n == 0)
            return 0;
        const uint32_t w = m_nWrite.load(std::memory_order_relaxed);
        const uint32_t nTail = m_nCapacity - w;
        if (nTail >= n) {
            std::memcpy(&m_pStorage[w], pSrc, n * sizeof(T));
        } else {
            std::memcpy(&m_pStorage[w], pSrc, nTail * sizeof(T));
            std::memcpy(&m_pStorage[0], pSrc + nTail, (n - nTail) * sizeof(T));
        }
        m_nWrite.store((w + n) % m_nCapacity, std::memory_order_release);
        return n;
    }

    // Always leaves nCount valid-or-zero elements in pDst.
    uint32_t Read(T *pDst, uint32_t nCount)
    {
        const uint32_t nAvail = Available();
        uint32_t n = nCount;
        if (n > nAvail) {
            std::fill(pDst + nAvail, pDst + n, T{});
            n = nAvail;
        }
        if (n == 0)
            return 0;
        const uint32_t r = m_nRead.load(std::memory_order_relaxed);
        const uint32_t nTail = m_nCapacity - r;
        if (nTail >= n) {
            std::memcpy(pDst, &m_pStorage[r], n * sizeof(T));
        } else {
            std::memcpy(pDst, &m_pStorage[r], nTail * sizeof(T));
            std::memcpy(pDst + nTail, &m_pStorage[0], (n - nTail) * sizeof(T));
        }
        m_nRead.store((r + n) % m_nCapacity, std::memory_order_release);
        return n;
    }

    // Only while neither side runs (starting a thread orders it before the thread's work); the
    // storage keeps its old bytes.
    void Reset()
    {
        m_nWrite.store(0, std::memory_order_relaxed);
        m_nRead.store(0, std::memory_order_relaxed);
    }

private:
    uint32_t Distance(uint32_t r, uint32_t w) const
    {
        if (w > r)
            return w - r;
        return (m_nCapacity - r + w) % m_nCapacity;
    }

    std::unique_ptr<T[]> m_pStorage;
    std::atomic<uint32_t> m_nWrite{0};
    std::atomic<uint32_t> m_nRead{0};
    uint32_t m_nCapacity;
};

using SampleRing = RingBuffer<int32_t>;

// 2^20 slots: about 11.9 s of 44.1 kHz stereo, so the decoder can run well ahead of the encoder.
inline constexpr uint32_t kRingCapacity = 1u << 20;
