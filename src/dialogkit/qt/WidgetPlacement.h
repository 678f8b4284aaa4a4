#pragma once

#include "dialogkit/PlacementStore.h"

class QWidget;

// The placement of a top-level widget. The rectangle is the widget's own geometry without the
// window manager's frame, which is what setting it back restores exactly (a frame rectangle
// set as geometry would move the window by the frame on every start). Qt keeps no minimised
// or maximised positions: they are stored as (-1, -1) and ignored.
class CWidgetPlacement : public IPlacementWindow
{
public:
    explicit CWidgetPlacement(QWidget &widget) : m_widget(widget) {}

    bool GetWindowPlacement(WindowPlacement &wp) const override;
    // Show states other than minimised and maximised open the window normal.
    bool SetWindowPlacement(const WindowPlacement &wp) override;
    QList<QRect> ScreenRects() const override;
    QList<QRect> AvailableRects() const override;
    QSize MinimumSize() const override;

private:
    QWidget &m_widget;
};
