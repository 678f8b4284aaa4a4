/*
 * Sizes the grip to the style's scroll bar width, masks it to its lower right triangle, and places
 * it in the dialog's corner only when the dialog calls Place. Its event filter skips QSizeGrip's
 * own, so the grip never shows or hides itself.
 */
#include "dialogkit/qt/SizeGripExt.h"

#include <QEvent>
#include <QPolygon>
#include <QRegion>
#include <QStyle>

CSizeGripExt::CSizeGripExt(QWidget *pDialog) : QSizeGrip(pDialog)
{
    setFocusPolicy(Qt::NoFocus);
    TakeSystemSize();
}

void CSizeGripExt::Place(bool bVisible)
{
    m_bVisible = bVisible;
    const QWidget *pDialog = parentWidget();
    move(pDialog->width() - width(), pDialog->height() - height());
    // Below the sibling controls, so a control reaching into the corner stays clickable.
    lower();
    setVisible(m_bVisible);
}

bool CSizeGripExt::eventFilter(QObject *pObject, QEvent *pEvent)
{
    return QWidget::eventFilter(pObject, pEvent);
}

void CSizeGripExt::changeEvent(QEvent *pEvent)
{
    QSizeGrip::changeEvent(pEvent);
    if (pEvent->type() != QEvent::StyleChange)
        return;
    // The lower right corner stays where it was.
    const QPoint ptCorner = geometry().bottomRight();
    TakeSystemSize();
    // bottomRight() is inclusive, hence +1: corner (399, 299) with a new extent of 20 moves the
    // grip to (380, 280).
    move(ptCorner.x() + 1 - width(), ptCorner.y() + 1 - height());
}

void CSizeGripExt::TakeSystemSize()
{
    const int nExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    setFixedSize(nExtent, nExtent);
    setMask(QRegion(QPolygon({QPoint(0, nExtent), QPoint(nExtent, nExtent), QPoint(nExtent, 0)})));
}
