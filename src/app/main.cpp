/*
 * Starts the program's window: builds the platform services on the stack, hands them to the main
 * window and runs the event loop until it quits.
 */
#include "app/MainWindow.h"
#include "batch/DialogConversion.h"
#include "platform/QtFileChooser.h"
#include "platform/QtMessageBox.h"
#include "platform/QtProcessExit.h"
#include "platform/QtShellService.h"

#include <QApplication>

namespace
{

// The options and about dialogs are not part of this program yet: their commands show nothing.
class CPendingDialogs : public IAppDialogs
{
public:
    void RunOptions(const std::function<void()> &) override {}
    void RunAbout() override {}
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    CQtMessageBox messageBox;
    SetMessageBoxService(&messageBox);
    int nResult = 0;
    {
        CQtFileChooser chooser;
        CQtShellService shell;
        CDialogConversion conversion(shell);
        CPendingDialogs dialogs;
        CQtProcessExit exit;
        CMainWindow window({chooser, shell, conversion, dialogs, exit});
        // Given after the window exists, since the window is built from the conversion service.
        conversion.SetOwner(&window);
        window.show();
        nResult = app.exec();
    }
    // Unset only after the inner scope has destroyed the window and services, so it stays set for
    // as long as any of them exists.
    SetMessageBoxService(nullptr);
    return nResult;
}
