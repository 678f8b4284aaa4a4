/*
 * Builds the about dialog by hand from dialog-unit rectangles converted to pixels through the
 * dialog's font. It holds an icon, the name, a homepage link, a version line, a credits line and a
 * default OK button. RunAboutDialog shows it modally, and the dialog ignores close events, so only
 * accept or reject ends it.
 */
#include "app/about/qt/AboutDlg.h"

#include "app/about/ProductInfo.h"
#include "app/about/qt/HyperLinkLabel.h"
#include "dialogkit/qt/AppIcon.h"
#include "dialogkit/qt/DialogTemplate.h"
#include "dialogkit/qt/Mnemonics.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg(IUrlOpener &urlOpener, IProcessLauncher &launcher,
                     IMessageBoxService &messageBox, QWidget *pParent)
    : QDialog(pParent)
{
    SetDlgItemId(*this, IDD_ABOUTBOX);
    setWindowTitle(QStringLiteral("About Sonwick"));
    // No close box: the dialog is closed with OK.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(DesignFont(QStringLiteral("Tahoma"), 8));
    // The size is mapped after setFont, because dialog units depend on the font.
    setFixedSize(MapDialogRect(*this, QRect(0, 0, 170, 130)).size());
    // Converts a dialog-unit rectangle to pixels and returns the control, so its geometry can be
    // read in the same expression.
    const auto place = [this](QWidget *pControl, const QRect &rcUnits) {
        pControl->setGeometry(MapDialogRect(*this, rcUnits));
        return pControl;
    };

    auto *pIcon = new QLabel(this);
    const QRect rcIcon = place(pIcon, {6, 2, 20, 20})->geometry();
    // The icon is drawn square at the smaller side of its area, so it is never stretched.
    const int nIconSide = std::min(rcIcon.width(), rcIcon.height());
    pIcon->setPixmap(AppIcon().pixmap(nIconSide, nIconSide));
    place(new QLabel(QStringLiteral("Sonwick"), this), {65, 7, 39, 13});
    auto *pLinkLabel = new QLabel(QStringLiteral("Homepage:"), this);
    place(pLinkLabel, {25, 63, 37, 12});
    auto *pLink = new CHyperLinkLabel(ProductHomepageHost(), urlOpener, launcher, messageBox, this);
    SetDlgItemId(*pLink, IDC_HOMEPAGE_LINK);
    place(pLink, {82, 63, 61, 12});
    // The label's shortcut moves the focus to the link, so the keyboard can reach it.
    pLinkLabel->setBuddy(pLink);
    place(new QLabel(QStringLiteral("Version ") + ProductVersion(), this), {25, 80, 140, 10});
    place(new QLabel(QStringLiteral("Uses FAAD2, SoX and LAME."), this), {25, 92, 140, 10});
    auto *pOk = new QPushButton(QStringLiteral("OK"), this);
    SetDlgItemId(*pOk, 1);
    place(pOk, {61, 112, 48, 14});
    pOk->setDefault(true);
    connect(pOk, &QPushButton::clicked, this, &QDialog::accept);
    // OK has the focus first, so that Enter closes the dialog; Tab goes on to the link.
    pOk->setFocus();
    AddMnemonics(*this);

    // SetURL resizes the link to its text while keeping its alignment edge, so the link must be
    // placed first. The text stays the host name, while the tooltip and the target become the full
    // address.
    pLink->SetURL(ProductHomepage());
}

void CAboutDlg::closeEvent(QCloseEvent *pEvent)
{
    // This drops the title bar's close request. Esc and OK go through QDialog's reject and accept,
    // which do not pass through closeEvent.
    pEvent->ignore();
}

void RunAboutDialog(QWidget *pParent, IUrlOpener &urlOpener, IProcessLauncher &launcher,
                    IMessageBoxService &messageBox)
{
    CAboutDlg dlg(urlOpener, launcher, messageBox, pParent);
    // Runs until OK or Esc; the dialog lives on the stack and is destroyed on return.
    dlg.exec();
}
