#include "app/HandOverMessage.h"

#include <gtest/gtest.h>

namespace
{

using Status = HandOverParse::Status;

QByteArray Bytes(const char *pszHex)
{
    return QByteArray::fromHex(pszHex);
}

TEST(HandOverMessage, ActivateIsTheHeaderAlone)
{
    const QByteArray message = EncodeHandOver({HandOverKind::Activate});
    EXPECT_EQ(message, Bytes("534e574b 01 01 00000000"));
    const HandOverParse parse = ParseHandOver(message);
    EXPECT_EQ(parse.status, Status::Complete);
    EXPECT_EQ(parse.request, HandOverRequest{HandOverKind::Activate});
    EXPECT_LE(message.size(), kHandOverMaxSize);
}

TEST(HandOverMessage, EveryBeginningWaitsForMore)
{
    const QByteArray message = EncodeHandOver({HandOverKind::Activate});
    for (qsizetype n = 0; n < message.size(); ++n)
        EXPECT_EQ(ParseHandOver(message.left(n)).status, Status::Incomplete) << n;
}

// A stranger is dropped at its first wrong byte, without waiting for the rest.
TEST(HandOverMessage, AnythingElseIsRefused)
{
    for (const char *pszHex : {
             "47",                         // "G" of "GET / HTTP/1.0"
             "534e574c",                   // another magic
             "534e574b 02",                // a later version
             "534e574b 00",                // no version
             "534e574b 01 00",             // no kind
             "534e574b 01 02",             // an unknown kind
             "534e574b 01 ff 00000000",    // an unknown kind, whole
             "534e574b 01 01 00000001 00", // Activate carries nothing
             "534e574b 01 01 ffffffff",    // a size nothing may have
             "534e574b 01 01 00000000 00", // a byte after the message
         })
        EXPECT_EQ(ParseHandOver(Bytes(pszHex)).status, Status::Invalid) << pszHex;
}

} // namespace
