#pragma once

#include <QAccessible>

class QAbstractItemView;
class QModelIndex;

// Tells a screen reader of one cell of a list: that the focus is on it, or that it should be
// read out now. Nothing when no screen reader listens or the cell is not laid out yet.
void NotifyAccessibleCell(QAbstractItemView &view, const QModelIndex &cell,
                          QAccessible::Event event);
