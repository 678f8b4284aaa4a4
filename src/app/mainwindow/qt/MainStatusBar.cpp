/*
 * Lays out three sunken label panes side by side, ending at a quarter, half and the full width of
 * the bar, with a size grip placed over the bottom-right corner. Texts and tips go to the labels
 * by pane index. WidthToShow reverses this layout to find the smallest bar width at which the
 * given texts fit whole.
 */
#include "app/mainwindow/qt/MainStatusBar.h"

#include <QLabel>
#include <QResizeEvent>
#include <QSizeGrip>
#include <algorithm>

namespace
{

// The gap between two panes, as the platform's status bar draws it.
constexpr int kPaneGap = 2;

} // namespace

CMainStatusBar::CMainStatusBar(QWidget *pParent) : QWidget(pParent), m_pGrip(new QSizeGrip(this))
{
    for (QLabel *&pPane : m_arrPanes) {
        pPane = new QLabel(this);
        pPane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Texts keep their leading blanks and never widen the pane.
        pPane->setTextFormat(Qt::PlainText);
        pPane->setMinimumWidth(0);
        pPane->setIndent(2);
    }
}

void CMainStatusBar::SetPaneText(int nPane, const QString &strText)
{
    m_arrPanes[size_t(nPane)]->setText(strText);
}

void CMainStatusBar::SetPaneTip(int nPane, const QString &strTip)
{
    m_arrPanes[size_t(nPane)]->setToolTip(strTip);
}

int CMainStatusBar::WidthToShow(const std::array<QString, 3> &texts) const
{
    // Each pane's share of the bar, as resizeEvent lays them out.
    constexpr std::array<int, 3> arrShare = {4, 4, 2};
    int nWidth = 0;
    for (size_t i = 0; i < m_arrPanes.size(); ++i) {
        const QLabel &pane = *m_arrPanes[i];
        // kPaneGap is added back because resizeEvent takes it off each pane's width.
        int nPane = pane.fontMetrics().horizontalAdvance(texts[i]) +
                    2 * (pane.frameWidth() + pane.indent()) + kPaneGap;
        if (i + 1 == m_arrPanes.size())
            nPane += m_pGrip->sizeHint().width();
        // The first two panes each get a quarter of the bar and the last gets half, so a pane
        // needing 100 pixels asks for a bar of 400 or 200. The largest demand wins.
        nWidth = std::max(nWidth, nPane * arrShare[i]);
    }
    return nWidth;
}

void CMainStatusBar::resizeEvent(QResizeEvent *pEvent)
{
    QWidget::resizeEvent(pEvent);
    const int nWidth = width();
    const int nHeight = height();
    // Integer division: at width 401, the panes end at 100, 200 and 401.
    const std::array<int, 3> arrRight = {nWidth / 4, nWidth / 2, nWidth};
    int nLeft = 0;
    for (size_t i = 0; i < m_arrPanes.size(); ++i) {
        m_arrPanes[i]->setGeometry(nLeft, kPaneGap, arrRight[i] - nLeft - kPaneGap,
                                   nHeight - kPaneGap);
        nLeft = arrRight[i];
    }
    const QSize szGrip = m_pGrip->sizeHint();
    m_pGrip->setGeometry(nWidth - szGrip.width(), nHeight - szGrip.height(), szGrip.width(),
                         szGrip.height());
    // The last pane overlaps the grip's area, so the grip is raised to stay on top and clickable.
    m_pGrip->raise();
}
