#include "app/start/qt/SignalShutdown.h"

#include "app/mainwindow/qt/MainWindow.h"
#include "batch/qt/ConvProgDlg.h"

#include <QApplication>
#include <QDialog>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kStepMs = 20;

// The handler only writes a byte here; the event loop reads it.
int g_pipe[2] = {-1, -1};

void OnStopSignal(int)
{
    const int nSavedErrno = errno;
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
    errno = nSavedErrno;
}

} // namespace

CSignalShutdown::CSignalShutdown(CMainWindow &window) : m_window(window)
{
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_pNotifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CSignalShutdown::OnSignal);
    connect(&m_steps, &QTimer::timeout, this, &CSignalShutdown::Step);
    struct sigaction action {
    };
    action.sa_handler = OnStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int nSignal : kSignals)
        ::sigaction(nSignal, &action, nullptr);
}

CSignalShutdown::~CSignalShutdown()
{
    if (!m_pNotifier)
        return;
    for (const int nSignal : kSignals)
        std::signal(nSignal, SIG_DFL);
    delete m_pNotifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void CSignalShutdown::OnSignal()
{
    char buffer[16];
    while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
    }
    if (!m_steps.isActive()) {
        m_steps.start(kStepMs);
        Step();
    }
}

void CSignalShutdown::Step()
{
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        if (auto *pProgress = dynamic_cast<CConvProgDlg *>(pWidget);
            pProgress && pProgress->isVisible()) {
            pProgress->CancelNow();
            return;
        }
    }
    // A question, a chooser or the options over the window.
    if (QWidget *pModal = QApplication::activeModalWidget(); pModal && pModal != &m_window) {
        if (auto *pDialog = qobject_cast<QDialog *>(pModal))
            pDialog->reject();
        else
            pModal->close();
        return;
    }
    if (m_window.Logic().IsLoading()) {
        m_window.Logic().OnLoadingCancel();
        return;
    }
    m_steps.stop();
    m_window.close();
}
