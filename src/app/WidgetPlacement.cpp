/*
 * Converts a widget's window state and geometry to and from a WindowPlacement record of show
 * command, flags and normal rectangle. It also lists the screens' rectangles for callers that
 * check a placement against them.
 */
#include "app/WidgetPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

bool CWidgetPlacement::GetWindowPlacement(WindowPlacement &wp) const
{
    const Qt::WindowStates state = m_widget.windowState();
    // Full screen counts as maximised, so it is stored and restored as maximised.
    const bool bMaximized = state & (Qt::WindowMaximized | Qt::WindowFullScreen);
    wp = WindowPlacement();
    if (state & Qt::WindowMinimized) {
        wp.showCmd = SW_SHOWMINIMIZED;
        // A minimised window remembers whether restoring should bring it back maximised.
        wp.flags = bMaximized ? WPF_RESTORETOMAXIMIZED : 0;
    } else if (bMaximized) {
        wp.showCmd = SW_SHOWMAXIMIZED;
    }
    // While maximised, geometry() is the maximised area, so the normal rectangle is asked for;
    // when Qt has none yet, the current geometry stands in.
    QRect rc = bMaximized ? m_widget.normalGeometry() : m_widget.geometry();
    if (rc.isEmpty())
        rc = m_widget.geometry();
    wp.rcNormalPosition = PlacementRect::FromQRect(rc);
    return true;
}

bool CWidgetPlacement::SetWindowPlacement(const WindowPlacement &wp)
{
    // The normal rectangle can only be set while the window is in the normal state.
    m_widget.setWindowState(Qt::WindowNoState);
    m_widget.setGeometry(wp.rcNormalPosition.ToQRect());
    if (wp.showCmd == SW_SHOWMAXIMIZED) {
        // Maximising only after the normal rectangle is set lets un-maximising return to that
        // rectangle.
        m_widget.setWindowState(Qt::WindowMaximized);
    } else if (wp.showCmd == SW_SHOWMINIMIZED) {
        m_widget.setWindowState(wp.flags & WPF_RESTORETOMAXIMIZED
                                    ? Qt::WindowMinimized | Qt::WindowMaximized
                                    : Qt::WindowMinimized);
    }
    return true;
}

QList<QRect> CWidgetPlacement::ScreenRects() const
{
    QList<QRect> rects;
    // The primary screen comes first, so the first rectangle is always the primary one when there
    // is a primary screen.
    if (const QScreen *pPrimary = QGuiApplication::primaryScreen())
        rects << pPrimary->geometry();
    for (const QScreen *pScreen : QGuiApplication::screens())
        if (pScreen != QGuiApplication::primaryScreen())
            rects << pScreen->geometry();
    return rects;
}
