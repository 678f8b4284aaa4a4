#include "dialogkit/qt/AppIcon.h"

#include "dialogkit/qt/SvgIcon.h"

QIcon AppIcon()
{
    // The resource lives in a static library: naming it here keeps the linker from dropping it.
    Q_INIT_RESOURCE(appicon);
    return SvgIcon(QStringLiteral(":/icons/sonwick.svg"));
}
