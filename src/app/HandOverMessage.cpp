/*
 * Encodes and parses the hand-over message: four magic bytes, a version byte, a kind byte and a
 * four-byte big-endian payload length, then the payload. The parser takes any beginning of a
 * message as it arrives. It answers Invalid once a byte breaks the format and Complete once
 * exactly one whole message is there. Otherwise it keeps the status the parse was made with. Each
 * kind sets its own payload limit, and Activate allows none.
 */
#include "app/HandOverMessage.h"

#include <algorithm>

namespace
{

constexpr char kMagic[] = "SNWK";
constexpr qsizetype kMagicSize = 4;
constexpr uint8_t kVersion = 1;

// The payload size a kind allows.
bool KnownKind(uint8_t nKind, qsizetype &nMaxPayload)
{
    switch (HandOverKind(nKind)) {
    case HandOverKind::Activate:
        nMaxPayload = 0;
        return true;
    }
    return false;
}

} // namespace

QByteArray EncodeHandOver(const HandOverRequest &request)
{
    QByteArray message(kMagic, kMagicSize);
    message.append(char(kVersion));
    message.append(char(request.kind));
    message.append(4, '\0'); // no kind carries a payload yet
    return message;
}

HandOverParse ParseHandOver(QByteArrayView data)
{
    HandOverParse parse;
    const auto invalid = [&] {
        parse.status = HandOverParse::Status::Invalid;
        return parse;
    };
    const auto byte = [&](qsizetype n) { return uint8_t(data[n]); };
    // Each byte is checked as soon as it arrives, so a stranger is dropped at its first byte.
    for (qsizetype i = 0; i < std::min(data.size(), kMagicSize); ++i)
        if (data[i] != kMagic[i])
            return invalid();
    // The version and kind bytes are checked only once they have arrived.
    if (data.size() > kMagicSize && byte(kMagicSize) != kVersion)
        return invalid();
    qsizetype nMaxPayload = 0;
    if (data.size() > kMagicSize + 1 && !KnownKind(byte(kMagicSize + 1), nMaxPayload))
        return invalid();
    if (data.size() < kHandOverHeaderSize)
        return parse;
    // With bytes 6 to 9 of 00 00 00 05 this gives 5, which is over Activate's limit of 0, so the
    // message is Invalid.
    const uint32_t nPayload = uint32_t(byte(6)) << 24 | uint32_t(byte(7)) << 16 |
                              uint32_t(byte(8)) << 8 | uint32_t(byte(9));
    if (nPayload > uint64_t(nMaxPayload))
        return invalid();
    const qsizetype nSize = kHandOverHeaderSize + qsizetype(nPayload);
    // Bytes past the end of one message are refused, not kept for a next message.
    if (data.size() > nSize)
        return invalid();
    if (data.size() < nSize)
        return parse;
    parse.request.kind = HandOverKind(byte(kMagicSize + 1));
    parse.status = HandOverParse::Status::Complete;
    return parse;
}
