#pragma once

#include <cstddef>
#include <cstdint>

// The check sum of the LAME extension of an Info frame, for the frame itself and for the audio
// after it: CRC-16 with the polynomial 0x8005, bits reflected, starting at 0. A sum may be carried
// on over bytes that arrive later by handing in the value so far.
uint16_t LameCrc16(const uint8_t *p, size_t n, uint16_t nCrc = 0);
