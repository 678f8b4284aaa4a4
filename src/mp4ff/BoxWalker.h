#pragma once

#include "mp4ff/ByteCursor.h"

#include <cstdint>
#include <span>

struct BoxHeader {
    uint32_t nType = 0;
    uint64_t nHeaderSize = 0; // bytes before the payload
    uint64_t nSize = 0;       // whole box, header included
};

// Decodes a box header from the first bytes of a box. nLimit is the number of bytes the box may
// span (to the end of its parent or of the file); a size of 0 means "up to the limit". Returns
// false for a header that is cut off or a size that is smaller than its header or beyond nLimit.
bool ParseBoxHeader(std::span<const uint8_t> bytes, uint64_t nLimit, BoxHeader &header);

// Calls fn(type, payload) for each child box inside a parent's payload, in order. Returns false
// as soon as a child is malformed or fn returns false.
template <typename Fn> bool ForEachChildBox(std::span<const uint8_t> payload, Fn &&fn)
{
    while (!payload.empty()) {
        BoxHeader header;
        if (!ParseBoxHeader(payload, payload.size(), header))
            return false;
        const auto body =
            payload.subspan(size_t(header.nHeaderSize), size_t(header.nSize - header.nHeaderSize));
        if (!fn(header.nType, body))
            return false;
        payload = payload.subspan(size_t(header.nSize));
    }
    return true;
}

// First child of the given type, or an empty span with bFound false.
std::span<const uint8_t> FindChildBox(std::span<const uint8_t> payload, uint32_t nType,
                                      bool *pbFound = nullptr);
