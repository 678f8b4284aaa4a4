#include "platform/LocalUrl.h"

#include "platform/PathBytes.h"

QString LocalPathOfUrl(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    // Fully encoded, the bytes that are not UTF-8 stay percent-encoded instead of becoming U+FFFD.
    return PathFromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QUrl UrlOfLocalPath(const QString &strPath)
{
    return QUrl::fromEncoded("file://" + PathToBytes(strPath).toPercentEncoding("/"),
                             QUrl::StrictMode);
}
