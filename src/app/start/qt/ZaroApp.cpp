#include "app/start/qt/ZaroApp.h"

#include "app/start/qt/SignalShutdown.h"

#include "app/instance/CommandLinePaths.h"
#include "app/instance/InstanceWindow.h"
#include "app/instance/qt/HandOverServer.h"
#include "app/instance/qt/InstanceLog.h"
#include "app/instance/qt/SecondStart.h"
#include "app/instance/qt/WindowActivation.h"
#include "app/mainwindow/qt/MainWindow.h"
#include "app/mainwindow/qt/QtAppDialogs.h"
#include "batch/qt/DialogConversion.h"
#include "dialogkit/qt/AppIcon.h"
#include "engine/EncoderModule.h"
#include "engine/JobServices.h"
#include "platform/DetachedProcessLauncher.h"
#include "platform/ExecutableName.h"
#include "platform/PathBytes.h"
#include "platform/qt/DBusDesktopSignals.h"
#include "platform/qt/QtFileChooser.h"
#include "platform/qt/QtFolderPicker.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtProcessExit.h"
#include "platform/qt/QtShellService.h"
#include "platform/qt/QtUrlOpener.h"
#include "platform/qt/SessionBusGuard.h"

#include <QApplication>
#include <optional>

namespace
{

// What a second start of the program reaches: the main window and its modal window in use.
class CMainWindowFront : public IInstanceWindow
{
public:
    explicit CMainWindowFront(CMainWindow &window) : m_window(window) {}
    void BringToFront() override { BringWindowToFront(m_window); }
    void OpenFiles(const QStringList &paths) override { m_window.Logic().OnOpenFiles(paths); }

private:
    CMainWindow &m_window;
};

} // namespace

int CZAROApp::InitInstance(int &argc, char **argv)
{
    for (const QString &strFolder : InstanceFolders()) {
        QString strReason;
        switch (m_instanceLock.Take(strFolder, ExecutableBaseName(), strReason)) {
        case CInstanceLock::State::HeldElsewhere:
            return HandOver(argc, argv);
        case CInstanceLock::State::Acquired:
            return Run(argc, argv);
        case CInstanceLock::State::Unavailable:
            qCWarning(lcInstance).noquote() << "cannot use" << DisplayPath(strFolder)
                                            << "for the single-instance lock:" << strReason;
            break;
        }
    }
    // Nothing tells whether another instance runs: this one starts on its own.
    qCWarning(lcInstance) << "running without the single-instance lock";
    return Run(argc, argv);
}

int CZAROApp::HandOver(int &argc, char **argv)
{
    // No window and no display connection: this start only passes the request on.
    const QCoreApplication app(argc, argv);
    return HandOverToRunningInstance(m_instanceLock.SocketPath(),
                                     CommandLinePaths(ArgumentsFromBytes(argc, argv)));
}

int CZAROApp::Run(int &argc, char **argv)
{
    QApplication app(argc, argv);
    // Before anything that may wait (the session bus, a message box about the settings): a second
    // start finds the instance listening, and what it hands over waits for the main window.
    CHandOverServer handOverServer;
    QString strReason;
    if (m_instanceLock.IsHeld() && !handOverServer.Listen(m_instanceLock, strReason))
        qCWarning(lcInstance).noquote() << "second starts cannot reach this instance:" << strReason;
    QGuiApplication::setDesktopFileName(QStringLiteral("sonwick"));
    QApplication::setWindowIcon(AppIcon());
    CQtMessageBox messageBox;
    // Asked before the window is built: building it has Qt's accessibility bridge connect to the
    // session bus on this thread.
    std::optional<CDBusDesktopSignals> desktopSignals;
    CNoDesktopSignals noDesktopSignals;
    if (SessionBusAnswers(kSessionBusPatience))
        desktopSignals.emplace();
    else
        KeepQtOffTheSessionBus();
    int nResult = 0;
    {
        CQtFileChooser chooser;
        CQtShellService shell;
        const CSteadyClock clock;
        CReservedNames reservedNames;
        const JobServices jobServices{
            messageBox, clock, reservedNames, DefaultEncoderModulePath(), {}};
        CDialogConversion conversion(
            jobServices, shell,
            desktopSignals ? static_cast<IDesktopSignals &>(*desktopSignals) : noDesktopSignals);
        CQtFolderPicker folderPicker;
        CQtUrlOpener urlOpener;
        CDetachedProcessLauncher launcher;
        CQtAppDialogs dialogs(folderPicker, urlOpener, launcher, messageBox);
        CQtProcessExit exit;
        CMainWindow window({messageBox, chooser, shell, conversion, dialogs, exit, folderPicker});
        conversion.SetOwner(&window);
        dialogs.SetOwner(&window);
        // A logout or kill ends conversions and saves the settings as closing the window does.
        CSignalShutdown shutdown(window);
        window.show();
        // Files named on the command line or chosen with "Open with" in a file manager.
        window.Logic().OnDropFiles(CommandLinePaths(ArgumentsFromBytes(argc, argv)));
        CMainWindowFront front(window);
        handOverServer.SetWindow(front);
        nResult = QApplication::exec();
        handOverServer.Close();
    }
    return nResult;
}
