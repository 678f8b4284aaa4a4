#include "dialogkit/qt/WidgetPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

bool CWidgetPlacement::GetWindowPlacement(WindowPlacement &wp) const
{
    const Qt::WindowStates state = m_widget.windowState();
    const bool bMaximized = state & (Qt::WindowMaximized | Qt::WindowFullScreen);
    wp = WindowPlacement();
    if (state & Qt::WindowMinimized) {
        wp.showCmd = SW_SHOWMINIMIZED;
        wp.flags = bMaximized ? WPF_RESTORETOMAXIMIZED : 0;
    } else if (bMaximized) {
        wp.showCmd = SW_SHOWMAXIMIZED;
    }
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
    const QRect rc = wp.rcNormalPosition.ToQRect();
    // A screen smaller than the window's minimum size lowers it: a window larger than its screen
    // would have controls out of reach.
    m_widget.setMinimumSize(m_widget.minimumSize().boundedTo(rc.size()));
    m_widget.setGeometry(rc);
    if (wp.showCmd == SW_SHOWMAXIMIZED) {
        m_widget.setWindowState(Qt::WindowMaximized);
    } else if (wp.showCmd == SW_SHOWMINIMIZED) {
        m_widget.setWindowState(wp.flags & WPF_RESTORETOMAXIMIZED
                                    ? Qt::WindowMinimized | Qt::WindowMaximized
                                    : Qt::WindowMinimized);
    }
    return true;
}

namespace
{

// The screens, the primary one first.
QList<const QScreen *> Screens()
{
    QList<const QScreen *> screens;
    if (const QScreen *pPrimary = QGuiApplication::primaryScreen())
        screens << pPrimary;
    for (const QScreen *pScreen : QGuiApplication::screens())
        if (pScreen != QGuiApplication::primaryScreen())
            screens << pScreen;
    return screens;
}

} // namespace

QList<QRect> CWidgetPlacement::ScreenRects() const
{
    QList<QRect> rects;
    for (const QScreen *pScreen : Screens())
        rects << pScreen->geometry();
    return rects;
}

QList<QRect> CWidgetPlacement::AvailableRects() const
{
    // The frame around the window must fit too; its size is known only once the window has
    // been shown (CResizeDlg checks again then).
    const QMargins frame =
        m_widget.windowHandle() ? m_widget.windowHandle()->frameMargins() : QMargins();
    QList<QRect> rects;
    for (const QScreen *pScreen : Screens())
        rects << pScreen->availableGeometry().marginsRemoved(frame);
    return rects;
}

QSize CWidgetPlacement::MinimumSize() const
{
    return m_widget.minimumSize();
}
