#pragma once

#include <cstdint>

// Colours travel as 0xRRGGBB so that window-free code can compute them without a GUI type.
constexpr uint32_t RGB(uint32_t r, uint32_t g, uint32_t b)
{
    return (r << 16) | (g << 8) | b;
}
