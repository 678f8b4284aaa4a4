/*
 * Turns a stop signal into timed steps, one every kStepMs. Each tick ends the first thing still
 * open: a visible conversion progress dialog, then any other modal window, then a running load.
 * Once nothing is open, it stops the timer and closes the main window. A signal that arrives while
 * the steps are running starts nothing new.
 */
#include "app/start/qt/SignalShutdown.h"

#include "app/mainwindow/qt/MainWindow.h"
#include "batch/qt/ConvProgDlg.h"

#include <QApplication>
#include <QDialog>

namespace
{

constexpr int kStepMs = 20;

} // namespace

CSignalShutdown::CSignalShutdown(CMainWindow &window)
    : m_window(window), m_signals([this] { OnSignal(); })
{
    connect(&m_steps, &QTimer::timeout, this, &CSignalShutdown::Step);
}

void CSignalShutdown::OnSignal()
{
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
    // Stopped before the close, so no step runs against a window that is already closing.
    m_steps.stop();
    m_window.close();
}
