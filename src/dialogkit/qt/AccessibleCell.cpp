/*
 * Raises an accessibility event for one item-view cell by walking from the view's accessible
 * interface to its table interface and then to the cell at the index's row and column; if any step
 * is missing, it returns without raising the event.
 */
#include "dialogkit/qt/AccessibleCell.h"

#include <QAbstractItemView>

void NotifyAccessibleCell(QAbstractItemView &view, const QModelIndex &cell,
                          QAccessible::Event event)
{
    // Nothing listens: no interfaces to build.
    if (!QAccessible::isActive() || !cell.isValid())
        return;
    QAccessibleInterface *pList = QAccessible::queryAccessibleInterface(&view);
    QAccessibleTableInterface *pTable = pList ? pList->tableInterface() : nullptr;
    QAccessibleInterface *pCell = pTable ? pTable->cellAt(cell.row(), cell.column()) : nullptr;
    if (!pCell)
        return;
    QAccessibleEvent notice(pCell, event);
    QAccessible::updateAccessibility(&notice);
}
