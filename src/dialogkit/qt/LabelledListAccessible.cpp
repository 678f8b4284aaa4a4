/*
 * Gives each combo box that has an accessible name its own accessible interface, installed through
 * a factory that Qt consults when it builds interfaces. The interface keeps the widget's name and
 * reports the current text as its value and the popup's item view as its only child. It takes the
 * open state from that view's visibility and opens the popup for both the press and the show-menu
 * actions.
 */
#include "dialogkit/qt/LabelledListAccessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

namespace
{

// What a screen reader reads of a named drop-down list: the name given, the chosen value, the
// list of values as its one child, and "press" to open that list.
class CLabelledListAccessible : public QAccessibleWidget
{
public:
    explicit CLabelledListAccessible(QComboBox *pList)
        : QAccessibleWidget(pList, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return List()->currentText();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int nIndex) const override
    {
        // Index 0 is the popup view, and any other index has no child, matching childCount and
        // indexOfChild.
        return nIndex == 0 ? QAccessible::queryAccessibleInterface(List()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *pChild) const override
    {
        return pChild && pChild->object() == List()->view() ? 0 : -1;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = List()->view()->isVisible();
        state.collapsed = !state.expanded;
        return state;
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction(), showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &strAction) override
    {
        // Both actions open the popup; any other action goes to the base class.
        if (strAction == pressAction() || strAction == showMenuAction())
            List()->showPopup();
        else
            QAccessibleWidget::doAction(strAction);
    }

private:
    QComboBox *List() const { return static_cast<QComboBox *>(object()); }
};

QAccessibleInterface *LabelledListFactory(const QString &strClass, QObject *pObject)
{
    auto *pList = qobject_cast<QComboBox *>(pObject);
    // Returning null leaves other classes, and lists without a name, to the interfaces Qt would
    // build for them anyway.
    if (strClass != QLatin1String("QComboBox") || !pList || pList->accessibleName().isEmpty())
        return nullptr;
    return new CLabelledListAccessible(pList);
}

} // namespace

void NameListsByTheirLabels()
{
    // A function-local static runs its initialiser only once, so the factory is installed a single
    // time.
    static const bool bInstalled = [] {
        QAccessible::installFactory(&LabelledListFactory);
        return true;
    }();
    (void)bInstalled;
}
