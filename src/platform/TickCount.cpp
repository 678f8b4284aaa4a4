/*
 * Reads the steady clock as a 32-bit millisecond tick and measures intervals from it.
 */
#include "platform/TickCount.h"

#include <chrono>

float IClock::SecondsSince(uint32_t nStart) const
{
    // The unsigned subtraction wraps correctly: a start of 0xFFFFFFF0 and a current tick of 0x10
    // give 32 ms.
    const uint32_t nElapsed = GetTickCount() - nStart;
    // Zero elapsed counts as 1 ms, which gives 0.001 s.
    return float(nElapsed == 0 ? 1 : nElapsed) / 1000.0f;
}

uint32_t CSteadyClock::GetTickCount() const
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
