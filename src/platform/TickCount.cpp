#include "platform/TickCount.h"

#include <atomic>
#include <chrono>

namespace
{

std::atomic<uint32_t> g_nAdvancedMs{0};

} // namespace

uint32_t GetTickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
               std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) +
           g_nAdvancedMs.load(std::memory_order_relaxed);
}

float SecondsSince(uint32_t nStart)
{
    const uint32_t nElapsed = GetTickCount() - nStart;
    return float(nElapsed == 0 ? 1 : nElapsed) / 1000.0f;
}

void AdvanceTickCount(uint32_t nMilliseconds)
{
    g_nAdvancedMs.fetch_add(nMilliseconds, std::memory_order_relaxed);
}
