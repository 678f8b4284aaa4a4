#include "app/StartWindow.h"

#include "app/DialogTemplate.h"
#include "app/WindowActivation.h"

CStartWindow::CStartWindow(QWidget *pParent) : CResizeDlg(pParent)
{
    setWindowTitle(QStringLiteral("Sonwick"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFont(DesignFont(QStringLiteral("Tahoma"), 8));
    // The template's dialog units are mapped through the font set just above, so setFont must come
    // first.
    resize(MapDialogRect(*this, QRect(0, 0, 601, 388)).size());
}

void CStartWindow::OnInitDialog()
{
    CResizeDlg::OnInitDialog();
    // The placement is stored and restored under this fixed key.
    m_strPlacementKey = QStringLiteral("{08498238-9FCE-4F3C-861C-BE77C5E25FD5}");
    if (!RestorePlacement(m_strPlacementKey, QStringLiteral("Position")))
        setWindowState(Qt::WindowMaximized);
}

void CStartWindow::BringToFront()
{
    BringWindowToFront(*this);
}
