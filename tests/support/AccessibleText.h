#pragma once

#include <QAccessible>
#include <QString>
#include <QStringList>
#include <QWidget>

// What a screen reader reads of a widget through Qt's accessibility interfaces: its name, and the
// name of the control that labels it.
inline QString AccessibleName(QWidget *pWidget)
{
    QAccessibleInterface *pInterface = QAccessible::queryAccessibleInterface(pWidget);
    return pInterface ? pInterface->text(QAccessible::Name) : QString();
}

inline QString AccessibleLabel(QWidget *pWidget)
{
    QAccessibleInterface *pInterface = QAccessible::queryAccessibleInterface(pWidget);
    if (!pInterface)
        return QString();
    const auto labels = pInterface->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

// The column headings of a list as a screen reader reads them, in the model's order.
inline QStringList AccessibleHeadings(QWidget *pList)
{
    QStringList headings;
    QAccessibleInterface *pInterface = QAccessible::queryAccessibleInterface(pList);
    for (int i = 0; pInterface && i < pInterface->childCount(); ++i) {
        QAccessibleInterface *pChild = pInterface->child(i);
        if (pChild && pChild->role() == QAccessible::ColumnHeader)
            headings << pChild->text(QAccessible::Name);
    }
    return headings;
}

inline QString AccessibleDescription(QWidget *pWidget)
{
    QAccessibleInterface *pInterface = QAccessible::queryAccessibleInterface(pWidget);
    return pInterface ? pInterface->text(QAccessible::Description) : QString();
}
