#pragma once

#include <cstdint>

// Milliseconds of a steady clock, wrapping like a 32-bit tick counter: differences are taken in
// unsigned 32-bit arithmetic. The program's start hands its clock down, so that a test can hand in
// one that lets a long wait pass without waiting for it.
class IClock
{
public:
    virtual ~IClock() = default;
    virtual uint32_t GetTickCount() const = 0;
    // Seconds since a tick, at least one tick, so that a speed is never a division by zero.
    float SecondsSince(uint32_t nStart) const;
};

// The system's monotonic clock.
class CSteadyClock : public IClock
{
public:
    uint32_t GetTickCount() const override;
};
