/*
 * Brings a window to the front, then the application's active modal window, so a dialog waiting
 * over it stays on top.
 */
#include "app/instance/qt/WindowActivation.h"

#include <QApplication>
#include <QWidget>

namespace
{

void Front(QWidget &window)
{
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    window.activateWindow();
}

} // namespace

void BringWindowToFront(QWidget &window)
{
    Front(window);
    QWidget *pModal = QApplication::activeModalWidget();
    // Skipped when the window itself is the active modal one.
    if (pModal && pModal != &window)
        Front(*pModal);
}
