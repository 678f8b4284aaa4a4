#pragma once

#include <QAccessible>
#include <QString>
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
