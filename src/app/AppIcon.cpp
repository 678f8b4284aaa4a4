#include "app/AppIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QIcon AppIcon()
{
    // The resource lives in a static library: naming it here keeps the linker from dropping it.
    Q_INIT_RESOURCE(appicon);
    // Drawn here rather than through the SVG icon plugin, which a system may lack.
    QSvgRenderer renderer(QStringLiteral(":/icons/sonwick.svg"));
    QIcon icon;
    for (const int nSide : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(nSide, nSide);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
