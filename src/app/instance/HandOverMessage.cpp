/*
 * Encodes the hand-over message and parses it as it arrives. The message is a fixed header and a
 * payload, which for OpenFiles holds path bytes separated by zero bytes. The parser is given all
 * bytes received so far and checks them again from the start, so it rejects a connection at the
 * first byte that disagrees. FitHandOverPaths trims a path list before encoding, so the encoded
 * payload stays within the limit the parser allows.
 */
#include "app/instance/HandOverMessage.h"

#include "platform/PathBytes.h"

#include <algorithm>

namespace
{

// The literal ends in a terminating zero, but only kMagicSize bytes are sent or compared.
constexpr char kMagic[] = "SNWK";
constexpr qsizetype kMagicSize = 4;
constexpr uint8_t kVersion = 1;

// The payload size a kind allows.
bool KnownKind(uint8_t nKind, qsizetype &nMaxPayload)
{
    // A byte that matches no kind falls out of the switch and is refused.
    switch (HandOverKind(nKind)) {
    case HandOverKind::Activate:
        nMaxPayload = 0;
        return true;
    case HandOverKind::OpenFiles:
        nMaxPayload = kHandOverMaxPayload;
        return true;
    }
    return false;
}

constexpr char kSeparator = '\0';

// The paths of an OpenFiles payload; false when it breaks a rule of the format.
bool ParsePaths(QByteArrayView payload, QStringList &paths)
{
    // An empty payload is refused, because OpenFiles needs at least one path.
    if (payload.isEmpty())
        return false;
    for (qsizetype nStart = 0;;) {
        qsizetype nEnd = payload.indexOf(kSeparator, nStart);
        if (nEnd < 0)
            nEnd = payload.size();
        const QByteArrayView path = payload.sliced(nStart, nEnd - nStart);
        // An empty path fails this check too, so "/a" followed by two zero bytes and then "/b", or
        // "/a" ending in a zero byte, makes the whole payload invalid.
        if (!path.startsWith('/'))
            return false;
        paths << PathFromBytes(path.toByteArray());
        if (nEnd == payload.size())
            return true;
        nStart = nEnd + 1;
    }
}

} // namespace

qsizetype FitHandOverPaths(QStringList &paths)
{
    qsizetype nSize = 0;
    qsizetype nFit = 0;
    for (; nFit < paths.size(); ++nFit) {
        // Each path after the first also counts its separator: "/a" and "/bc" take 2 + 1 + 3 = 6
        // bytes.
        nSize += (nFit > 0 ? 1 : 0) + PathToBytes(paths[nFit]).size();
        // The loop stops at the first path that does not fit, so the paths kept are a leading run
        // in their order; shorter paths after it are not tried.
        if (nSize > kHandOverMaxPayload)
            break;
    }
    const qsizetype nLeftOut = paths.size() - nFit;
    paths.resize(nFit);
    return nLeftOut;
}

QByteArray EncodeHandOver(const HandOverRequest &request)
{
    QByteArray message(kMagic, kMagicSize);
    message.append(char(kVersion));
    message.append(char(request.kind));
    QByteArray payload;
    if (request.kind == HandOverKind::OpenFiles)
        payload = PathToBytes(request.paths.join(QLatin1Char(kSeparator)));
    const auto nPayload = uint32_t(payload.size());
    // The size is written big-endian: a payload of 300 bytes gives 00 00 01 2C.
    for (const int nShift : {24, 16, 8, 0})
        message.append(char(nPayload >> nShift & 0xff));
    return message + payload;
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
    // The version is checked as soon as its byte is there.
    if (data.size() > kMagicSize && byte(kMagicSize) != kVersion)
        return invalid();
    qsizetype nMaxPayload = 0;
    // The kind decides the largest payload that is accepted later on.
    if (data.size() > kMagicSize + 1 && !KnownKind(byte(kMagicSize + 1), nMaxPayload))
        return invalid();
    // A correct but short header means waiting for more bytes.
    if (data.size() < kHandOverHeaderSize)
        return parse;
    const uint32_t nPayload = uint32_t(byte(6)) << 24 | uint32_t(byte(7)) << 16 |
                              uint32_t(byte(8)) << 8 | uint32_t(byte(9));
    // A size beyond the kind's limit is refused before any payload is waited for, so a receiver
    // never holds more than kHandOverMaxSize bytes.
    if (nPayload > uint64_t(nMaxPayload))
        return invalid();
    const qsizetype nSize = kHandOverHeaderSize + qsizetype(nPayload);
    // Extra bytes after a whole message are refused, since a connection carries exactly one
    // message.
    if (data.size() > nSize)
        return invalid();
    if (data.size() < nSize)
        return parse;
    // Activate is complete at the 10 header bytes with a size of zero.
    parse.request.kind = HandOverKind(byte(kMagicSize + 1));
    if (parse.request.kind == HandOverKind::OpenFiles &&
        !ParsePaths(data.sliced(kHandOverHeaderSize), parse.request.paths))
        return invalid();
    parse.status = HandOverParse::Status::Complete;
    return parse;
}
