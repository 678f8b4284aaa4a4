/*
 * Returns the version and homepage that the build defines as macros, and the homepage's host name.
 */
#include "app/about/ProductInfo.h"

#include <QUrl>

QString ProductVersion()
{
    return QStringLiteral(SONWICK_VERSION);
}

QString ProductHomepage()
{
    return QStringLiteral(SONWICK_HOMEPAGE);
}

QString ProductHomepageHost()
{
    return QUrl(ProductHomepage()).host();
}
