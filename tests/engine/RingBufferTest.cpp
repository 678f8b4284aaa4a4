#include "engine/RingBuffer.h"

#include <gtest/gtest.h>
#include <numeric>
#include <thread>
#include <vector>

namespace
{

std::vector<int32_t> Iota(uint32_t n, int32_t nStart = 1)
{
    std::vector<int32_t> v(n);
    std::iota(v.begin(), v.end(), nStart);
    return v;
}

TEST(RingBuffer, NewAndResetBuffersAreEmpty)
{
    SampleRing ring(kRingCapacity);
    EXPECT_EQ(ring.Available(), 0u);
    EXPECT_EQ(ring.FreeSpace(), 1048575u);

    const auto data = Iota(1000);
    ring.Write(data.data(), 1000);
    ring.Reset();
    EXPECT_EQ(ring.Available(), 0u);
    EXPECT_EQ(ring.FreeSpace(), 1048575u);
    // Old contents are never returned after a reset.
    std::vector<int32_t> out(10, -1);
    EXPECT_EQ(ring.Read(out.data(), 10), 0u);
    EXPECT_EQ(out, std::vector<int32_t>(10, 0));
}

TEST(RingBuffer, HoldsOneLessThanItsCapacity)
{
    SampleRing ring(kRingCapacity);
    const auto data = Iota(kRingCapacity);
    EXPECT_EQ(ring.Write(data.data(), kRingCapacity), 1048575u);
    EXPECT_EQ(ring.FreeSpace(), 0u);
    EXPECT_EQ(ring.Write(data.data(), 1), 0u);
    int32_t one = 0;
    EXPECT_EQ(ring.Read(&one, 1), 1u);
    EXPECT_EQ(one, 1);
    EXPECT_EQ(ring.Write(data.data(), 5), 1u);
}

TEST(RingBuffer, WrapsAroundInBothDirections)
{
    SampleRing ring(8);
    const auto data = Iota(6);
    std::vector<int32_t> out(6);
    ASSERT_EQ(ring.Write(data.data(), 6), 6u);
    ASSERT_EQ(ring.Read(out.data(), 5), 5u);
    // The next write passes the last slot and goes on at slot 0; the write position then lies
    // before the read position.
    const auto more = Iota(6, 100);
    ASSERT_EQ(ring.Write(more.data(), 6), 6u);
    EXPECT_EQ(ring.Available(), 7u);
    EXPECT_EQ(ring.FreeSpace(), 0u);
    std::vector<int32_t> all(7);
    ASSERT_EQ(ring.Read(all.data(), 7), 7u);
    EXPECT_EQ(all, (std::vector<int32_t>{6, 100, 101, 102, 103, 104, 105}));
}

TEST(RingBuffer, ShortReadFillsTheRestWithZeros)
{
    SampleRing ring(16);
    const auto data = Iota(3);
    ring.Write(data.data(), 3);
    std::vector<int32_t> out(10, -7);
    EXPECT_EQ(ring.Read(out.data(), 10), 3u);
    EXPECT_EQ(out, (std::vector<int32_t>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0}));

    std::fill(out.begin(), out.end(), -7);
    EXPECT_EQ(ring.Read(out.data(), 10), 0u);
    EXPECT_EQ(out, std::vector<int32_t>(10, 0));
}

// One writer and one reader on their own threads move a long counting sequence through a small
// buffer; the reader must see every value once, in order. Run under ThreadSanitizer too.
TEST(RingBuffer, CarriesAStreamBetweenTwoThreads)
{
    SampleRing ring(1021);
    constexpr int32_t kTotal = 2'000'000;
    std::thread writer([&] {
        std::vector<int32_t> block(97);
        int32_t nNext = 0;
        while (nNext < kTotal) {
            const uint32_t n = uint32_t(std::min<int32_t>(97, kTotal - nNext));
            std::iota(block.begin(), block.begin() + n, nNext);
            uint32_t nDone = 0;
            while (nDone < n)
                nDone += ring.Write(block.data() + nDone, n - nDone);
            nNext += int32_t(n);
        }
    });
    std::vector<int32_t> block(131);
    int32_t nExpected = 0;
    bool bInOrder = true;
    while (nExpected < kTotal) {
        const uint32_t n = ring.Read(block.data(), 131);
        for (uint32_t k = 0; k < n; ++k)
            bInOrder &= block[k] == nExpected++;
    }
    writer.join();
    EXPECT_TRUE(bInOrder);
    EXPECT_EQ(ring.Available(), 0u);
}

} // namespace
