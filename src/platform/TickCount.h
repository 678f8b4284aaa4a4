#pragma once

#include <cstdint>

// Milliseconds of a steady clock, wrapping like a 32-bit tick counter: differences are taken
// in unsigned 32-bit arithmetic.
uint32_t GetTickCount();
// Seconds since a tick, at least one tick, so that a speed is never a division by zero.
float SecondsSince(uint32_t nStart);
