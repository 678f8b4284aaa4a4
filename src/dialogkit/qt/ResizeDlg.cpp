/*
 * A QDialog that lays out its anchored controls on each resize and remembers its placement. The
 * first show runs OnInitDialog, which sets the template size as the minimum and as the layout's
 * initial size and creates the size grip; after that show, the frame is pulled inside the screen.
 * Resizes then feed CResizeLayout and apply the moves it returns. Placement goes through a
 * PlacementStore with a fresh CWidgetPlacement for each call, and is saved on destruction under
 * the "Position" section.
 */
#include "dialogkit/qt/ResizeDlg.h"

#include "dialogkit/qt/DialogTemplate.h"
#include "dialogkit/qt/SizeGripExt.h"
#include "dialogkit/qt/WidgetPlacement.h"

#include <QEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>

CResizeDlg::CResizeDlg(IMessageBoxService &messageBox, QWidget *pParent)
    : QDialog(pParent), m_messageBox(messageBox)
{
}

CResizeDlg::~CResizeDlg()
{
    // Only a dialog that was shown once and given a key saves its placement; a failed save is
    // reported through the message box service.
    if (m_bInitialised && !m_strPlacementKey.isEmpty() &&
        !SavePlacement(m_strPlacementKey, QStringLiteral("Position")))
        ShowMessageBox(m_messageBox, QStringLiteral("Fail to Save!"));
}

void CResizeDlg::AddAnchor(int nId, AnchorMode nLeft, AnchorMode nRight, AnchorMode nTop,
                           AnchorMode nBottom, uint32_t nFlags, double fx1, double fx2, double fy1,
                           double fy2)
{
    const QWidget *pControl = GetDlgItem(*this, nId);
    // Controls must have their ids set before they are anchored; an unknown id asserts in debug
    // builds and is skipped otherwise.
    Q_ASSERT(pControl);
    if (!pControl)
        return;
    m_layout.AddAnchor(nId, pControl->geometry(), size(), nLeft, nRight, nTop, nBottom, nFlags, fx1,
                       fx2, fy1, fy2);
}

void CResizeDlg::HideSizeGrip()
{
    if (m_pSizeGrip)
        m_pSizeGrip->Place(false);
}

bool CResizeDlg::RestorePlacement(const QString &strKey, const QString &strSection)
{
    CWidgetPlacement window(*this);
    return m_placementStore.RestorePlacement(window, strKey, strSection);
}

bool CResizeDlg::SavePlacement(const QString &strKey, const QString &strSection)
{
    return m_placementStore.SavePlacement(CWidgetPlacement(*this), strKey, strSection);
}

void CResizeDlg::setVisible(bool bVisible)
{
    // OnInitDialog runs before the first show, so the minimum size and the layout's initial size
    // are the template's.
    const bool bFirstShow = bVisible && !m_bInitialised;
    if (bFirstShow) {
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::setVisible(bVisible);
    // This runs after the show, so the frame is measured on the shown window.
    if (bFirstShow)
        KeepFrameOnScreen();
}

void CResizeDlg::KeepFrameOnScreen()
{
    const QScreen *pScreen = screen();
    if (!pScreen || isMaximized() || isMinimized() || isFullScreen())
        return;
    const QRect rcFrame = frameGeometry(), rcArea = pScreen->availableGeometry();
    // A frame already inside the available area is left where it is.
    if (rcArea.contains(rcFrame))
        return;
    // These are the frame's widths on each side, for example 8, 30, 8 and 8. The client rectangle
    // is clamped into the available area shrunk by them, so the whole frame fits.
    const QMargins frame(geometry().left() - rcFrame.left(), geometry().top() - rcFrame.top(),
                         rcFrame.right() - geometry().right(),
                         rcFrame.bottom() - geometry().bottom());
    WindowPlacement wp;
    wp.rcNormalPosition = ClampToScreen(PlacementRect::FromQRect(geometry()), {pScreen->geometry()},
                                        {rcArea.marginsRemoved(frame)}, minimumSize());
    CWidgetPlacement(*this).SetWindowPlacement(wp);
}

void CResizeDlg::OnInitDialog()
{
    // The template's size is the one at which every control fits: shrinking stops there, and a
    // smaller stored placement opens at it.
    setMinimumSize(size());
    m_layout.Init(size());
    m_pSizeGrip = new CSizeGripExt(this);
    PlaceSizeGrip();
}

void CResizeDlg::resizeEvent(QResizeEvent *pEvent)
{
    QDialog::resizeEvent(pEvent);
    // Before OnInitDialog there is no grip and no layout size, and a minimised dialog must not be
    // laid out.
    if (!m_pSizeGrip || isMinimized())
        return;
    // Qt's backing store already keeps the background off every child and repaints what a
    // move uncovers, so the erase and repaint flags need nothing more here.
    const auto moves = m_layout.Layout(size(), [this](int nId) {
        const QWidget *pControl = GetDlgItem(*this, nId);
        return pControl ? pControl->geometry() : QRect();
    });
    // Updates are held off while the controls move, so the dialog repaints once afterwards.
    setUpdatesEnabled(false);
    for (const AnchorMove &move : moves)
        if (QWidget *pControl = GetDlgItem(*this, move.nId))
            pControl->setGeometry(move.rcTo);
    setUpdatesEnabled(true);
    PlaceSizeGrip();
}

void CResizeDlg::changeEvent(QEvent *pEvent)
{
    QDialog::changeEvent(pEvent);
    // A window manager may report the new state after the new size.
    if (pEvent->type() == QEvent::WindowStateChange && m_pSizeGrip && !isMinimized())
        PlaceSizeGrip();
}

void CResizeDlg::PlaceSizeGrip()
{
    m_pSizeGrip->Place(!isMaximized());
}

void CResizeDlg::keyPressEvent(QKeyEvent *pEvent)
{
    const int nKey = pEvent->key();
    // With m_bIgnoreEndKeys set, Escape, Return and Enter are swallowed, so QDialog's default
    // reject and default-button handling never run.
    if (m_bIgnoreEndKeys &&
        (nKey == Qt::Key_Escape || nKey == Qt::Key_Return || nKey == Qt::Key_Enter)) {
        pEvent->accept();
        return;
    }
    QDialog::keyPressEvent(pEvent);
}
