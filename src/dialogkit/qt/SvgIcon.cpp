/*
 * Renders the SVG resource into transparent square pixmaps of nine sizes and gathers them in one
 * icon.
 */
#include "dialogkit/qt/SvgIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QIcon SvgIcon(const QString &strResource)
{
    QSvgRenderer renderer(strResource);
    QIcon icon;
    for (const int nSide : {16, 22, 24, 32, 48, 64, 96, 128, 256}) {
        QPixmap pixmap(nSide, nSide);
        // A new pixmap's contents are undefined until filled.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
