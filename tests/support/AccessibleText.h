#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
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

// A button's or label's text as people see it: without the marks of its Alt+letter key.
inline QString ShownText(const QString &strText)
{
    QString strShown;
    for (qsizetype i = 0; i < strText.size(); ++i) {
        if (strText[i] == QLatin1Char('&') && i + 1 < strText.size())
            ++i;
        strShown += strText[i];
    }
    return strShown;
}

// The Alt+letter keys of a window's buttons and labels, by their shown texts.
inline QMap<QString, QString> MnemonicKeys(const QWidget &window)
{
    QMap<QString, QString> keys;
    for (const QWidget *pControl : window.findChildren<QWidget *>()) {
        QString strText;
        if (const auto *pButton = qobject_cast<const QAbstractButton *>(pControl))
            strText = pButton->text();
        else if (const auto *pLabel = qobject_cast<const QLabel *>(pControl))
            strText = pLabel->buddy() ? pLabel->text() : QString();
        if (!strText.isEmpty())
            keys.insert(ShownText(strText), QKeySequence::mnemonic(strText).toString());
    }
    return keys;
}
