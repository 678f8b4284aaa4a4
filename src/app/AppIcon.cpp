#include "app/AppIcon.h"

#include "app/SvgIcon.h"

QIcon AppIcon()
{
    // The resource lives in a static library: naming it here keeps the linker from dropping it.
    Q_INIT_RESOURCE(appicon);
    return SvgIcon(QStringLiteral(":/icons/sonwick.svg"));
}
