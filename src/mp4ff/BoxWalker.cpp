/*
 * Decodes box headers and finds one child by type, both through ByteCursor, so a cut-off header
 * fails once, at the final check.
 */
#include "mp4ff/BoxWalker.h"

bool ParseBoxHeader(std::span<const uint8_t> bytes, uint64_t nLimit, BoxHeader &header)
{
    ByteCursor cursor(bytes);
    const uint32_t nSize32 = cursor.U32();
    header.nType = cursor.U32();
    header.nHeaderSize = 8;
    // A size of 1 means a 64-bit size follows the type.
    if (nSize32 == 1) {
        header.nSize = cursor.U64();
        header.nHeaderSize = 16;
    } else if (nSize32 == 0) {
        header.nSize = nLimit;
    } else {
        header.nSize = nSize32;
    }
    if (header.nType == FourCC("uuid")) {
        cursor.Skip(16);
        header.nHeaderSize += 16;
    }
    // The size checks also keep the subspans that ForEachChildBox takes inside its payload.
    return cursor.Ok() && header.nSize >= header.nHeaderSize && header.nSize <= nLimit;
}

std::span<const uint8_t> FindChildBox(std::span<const uint8_t> payload, uint32_t nType,
                                      bool *pbFound)
{
    std::span<const uint8_t> found;
    bool bFound = false;
    ForEachChildBox(payload, [&](uint32_t nChildType, std::span<const uint8_t> body) {
        if (nChildType != nType)
            return true;
        found = body;
        bFound = true;
        // Stopping the walk makes ForEachChildBox return false, so a malformed child after the
        // match goes unnoticed.
        return false;
    });
    if (pbFound)
        *pbFound = bFound;
    return found;
}
