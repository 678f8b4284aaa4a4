#pragma once

#include <QSizeGrip>

// The grip in the lower right corner of a resizable dialog. Only its lower right triangle
// reacts and paints; it never takes the keyboard focus and lies below its sibling controls.
// The dialog alone decides when it shows (QSizeGrip would show and hide itself on window state
// changes).
class CSizeGripExt : public QSizeGrip
{
public:
    explicit CSizeGripExt(QWidget *pDialog);

    // Shows or hides the grip and puts it into the dialog's lower right corner.
    void Place(bool bVisible);

protected:
    bool eventFilter(QObject *pObject, QEvent *pEvent) override;
    void changeEvent(QEvent *pEvent) override;

private:
    // The size of the platform's scroll bars, and the triangle of that size.
    void TakeSystemSize();

    bool m_bVisible = true;
};
