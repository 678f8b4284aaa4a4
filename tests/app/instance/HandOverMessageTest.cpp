#include "app/instance/HandOverMessage.h"
#include "platform/PathBytes.h"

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
    const QByteArray message = EncodeHandOver({HandOverKind::Activate, {}});
    EXPECT_EQ(message, Bytes("534e574b 01 01 00000000"));
    const HandOverParse parse = ParseHandOver(message);
    EXPECT_EQ(parse.status, Status::Complete);
    EXPECT_EQ(parse.request, (HandOverRequest{HandOverKind::Activate, {}}));
    EXPECT_LE(message.size(), kHandOverMaxSize);
}

// A name that is not UTF-8 travels as the bytes the file system gave.
TEST(HandOverMessage, OpenFilesCarriesPathsSeparatedByZeroBytes)
{
    const HandOverRequest request{
        HandOverKind::OpenFiles,
        {QStringLiteral("/a"), QStringLiteral("/Ä"), PathFromBytes("/M\xfc")}};
    const QByteArray message = EncodeHandOver(request);
    EXPECT_EQ(message, Bytes("534e574b 01 02 0000000a 2f61 00 2fc384 00 2f4dfc"));
    const HandOverParse parse = ParseHandOver(message);
    EXPECT_EQ(parse.status, Status::Complete);
    EXPECT_EQ(parse.request, request);
}

TEST(HandOverMessage, EveryBeginningWaitsForMore)
{
    for (const HandOverRequest &request :
         {HandOverRequest{HandOverKind::Activate, {}},
          HandOverRequest{HandOverKind::OpenFiles, {QStringLiteral("/a"), QStringLiteral("/b")}}}) {
        const QByteArray message = EncodeHandOver(request);
        for (qsizetype n = 0; n < message.size(); ++n)
            EXPECT_EQ(ParseHandOver(message.left(n)).status, Status::Incomplete) << n;
    }
}

TEST(HandOverMessage, PathsThatDoNotFitAreLeftOut)
{
    const QString strLong = QLatin1Char('/') + QString(kHandOverMaxPayload / 2, QLatin1Char('x'));
    QStringList paths{strLong, strLong, QStringLiteral("/short")};
    EXPECT_EQ(FitHandOverPaths(paths), 2);
    EXPECT_EQ(paths, QStringList{strLong});
    const QByteArray message = EncodeHandOver({HandOverKind::OpenFiles, paths});
    EXPECT_LE(message.size(), kHandOverMaxSize);
    EXPECT_EQ(ParseHandOver(message).status, Status::Complete);
}

// A stranger is dropped at its first wrong byte, without waiting for the rest.
TEST(HandOverMessage, AnythingElseIsRefused)
{
    for (const char *pszHex : {
             "47",                                  // "G" of "GET / HTTP/1.0"
             "534e574c",                            // another magic
             "534e574b 02",                         // a later version
             "534e574b 00",                         // no version
             "534e574b 01 00",                      // no kind
             "534e574b 01 03",                      // an unknown kind
             "534e574b 01 ff 00000000",             // an unknown kind, whole
             "534e574b 01 01 00000001 00",          // Activate carries nothing
             "534e574b 01 01 ffffffff",             // a size nothing may have
             "534e574b 01 01 00000000 00",          // a byte after the message
             "534e574b 01 02 00000000",             // OpenFiles without a path
             "534e574b 01 02 00000001 61",          // a relative path
             "534e574b 01 02 00000003 2f61 00",     // an empty last path
             "534e574b 01 02 00000004 2f 00 00 2f", // an empty path between
             "534e574b 01 02 00100001",             // more than a receiver holds
         })
        EXPECT_EQ(ParseHandOver(Bytes(pszHex)).status, Status::Invalid) << pszHex;
}

} // namespace
