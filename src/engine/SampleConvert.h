#pragma once

#include <cmath>
#include <cstdint>

// A decoded value in -1.0 .. +1.0 to a full-scale 32-bit sample: scaled by 2^31, rounded to the
// nearest integer with halves to even, and held inside the 32-bit range. Every bit is kept, so
// quiet passages keep their full resolution. A damaged frame can decode to values that are no
// numbers; they become silence.
inline int32_t DoubleToSample(double d)
{
    const double x = d * 2147483648.0;
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.0)
        return 2147483647;
    if (x <= -2147483648.0)
        return -2147483647 - 1;
    return int32_t(std::nearbyint(x));
}
