#pragma once

#include <QDialog>

class IMessageBoxService;
class IProcessLauncher;
class IUrlOpener;

// The dialog's template id, its object name, and the id of the homepage link.
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDC_HOMEPAGE_LINK = 1141;

// The about dialog: the icon, the product's name and version and a link to its homepage. Its
// close box is disabled: OK (or Esc) closes it.
class CAboutDlg : public QDialog
{
public:
    CAboutDlg(IUrlOpener &urlOpener, IProcessLauncher &launcher, IMessageBoxService &messageBox,
              QWidget *pParent = nullptr);

protected:
    void closeEvent(QCloseEvent *pEvent) override;
};

// Runs the about dialog modally over pParent, opening the link with urlOpener, or starting the
// web browser with launcher when that fails, and telling through messageBox when both fail.
void RunAboutDialog(QWidget *pParent, IUrlOpener &urlOpener, IProcessLauncher &launcher,
                    IMessageBoxService &messageBox);
