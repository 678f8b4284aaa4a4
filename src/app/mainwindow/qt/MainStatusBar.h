#pragma once

#include <QWidget>
#include <array>

class QLabel;
class QSizeGrip;

// The main window's status bar: three text panes that end at a quarter, at half and at the full
// width of the bar, each with its own tip, and a size grip in the corner of the last one.
class CMainStatusBar : public QWidget
{
public:
    explicit CMainStatusBar(QWidget *pParent);

    void SetPaneText(int nPane, const QString &strText);
    void SetPaneTip(int nPane, const QString &strTip);
    const QLabel &Pane(int nPane) const { return *m_arrPanes[size_t(nPane)]; }
    // The width of the bar at which each pane shows the given text whole (the last one beside
    // the grip).
    int WidthToShow(const std::array<QString, 3> &texts) const;

protected:
    void resizeEvent(QResizeEvent *pEvent) override;

private:
    std::array<QLabel *, 3> m_arrPanes;
    QSizeGrip *m_pGrip;
};
