#pragma once

#include <cstdint>

// Milliseconds of a steady clock, wrapping like a 32-bit tick counter: differences are taken
// in unsigned 32-bit arithmetic.
uint32_t GetTickCount();
// Seconds since a tick, at least one tick, so that a speed is never a division by zero.
float SecondsSince(uint32_t nStart);
// Moves the clock on by this much for the rest of the process, from any thread, so that a test
// can let a long wait pass without waiting for it. The program never calls it.
void AdvanceTickCount(uint32_t nMilliseconds);
