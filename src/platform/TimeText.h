#pragma once

#include <QString>
#include <cstdint>

// Whole seconds as "hh:mm:ss"; hours are not limited to two digits.
inline QString FormatHMS(int32_t s)
{
    return QString::asprintf("%02d:%02d:%02d", s / 3600, (s % 3600) / 60, s % 60);
}
