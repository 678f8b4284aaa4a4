/*
 * Builds a status bar out of sunken label panes and a size grip, and lays them out by hand on
 * every resize. The panes end at a quarter, half and the full width, and the grip sits in the
 * bottom-right corner.
 */
#include "app/MainStatusBar.h"

#include <QLabel>
#include <QResizeEvent>
#include <QSizeGrip>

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
    // Panes are numbered from the left, in the order resizeEvent lays them out.
    m_arrPanes[size_t(nPane)]->setText(strText);
}

void CMainStatusBar::SetPaneTip(int nPane, const QString &strTip)
{
    m_arrPanes[size_t(nPane)]->setToolTip(strTip);
}

void CMainStatusBar::resizeEvent(QResizeEvent *pEvent)
{
    QWidget::resizeEvent(pEvent);
    const int nWidth = width();
    const int nHeight = height();
    // With a width of 400 the panes end at 100, 200 and 400, so they are 98, 98 and 198 pixels
    // wide after each gap.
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
    // The grip overlaps the last pane, so it is raised to be drawn and clicked above it.
    m_pGrip->raise();
}
