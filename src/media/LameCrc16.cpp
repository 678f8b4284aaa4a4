/*
 * Computes the reflected CRC bit by bit: shift right, folding in 0xA001 whenever a one drops out.
 */
#include "media/LameCrc16.h"

uint16_t LameCrc16(const uint8_t *p, size_t n, uint16_t nCrc)
{
    for (size_t i = 0; i < n; ++i) {
        nCrc ^= p[i];
        for (int nBit = 0; nBit < 8; ++nBit)
            nCrc = (nCrc & 1) ? uint16_t((nCrc >> 1) ^ 0xA001) : uint16_t(nCrc >> 1);
    }
    return nCrc;
}
