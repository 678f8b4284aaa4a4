#pragma once

#include <QString>
#include <cstdint>

// Whole seconds as "hh:mm:ss"; hours are not limited to two digits.
inline QString FormatHMS(int32_t s)
{
    return QString::asprintf("%02d:%02d:%02d", s / 3600, (s % 3600) / 60, s % 60);
}

// Milliseconds as "hh:mm:ss.mmm", for positions and spans inside a file.
inline QString FormatHMSMillis(uint64_t nMilliseconds)
{
    return FormatHMS(int32_t(nMilliseconds / 1000)) +
           QString::asprintf(".%03d", int(nMilliseconds % 1000));
}
