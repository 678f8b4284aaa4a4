#pragma once

#include "platform/StopSignals.h"

#include <QObject>
#include <QTimer>

class CMainWindow;

// Ends the program on SIGTERM, SIGHUP and SIGINT (a logout, `kill`, Ctrl+C in the terminal that
// started it) as the user would end it, instead of dying with the files in flight: a running
// conversion is cancelled without the question, so that its files end as valid shorter MP3s; a
// load is cancelled; open dialogs are closed; then the main window closes, which stores the
// settings and the window state. One handler at a time per process.
class CSignalShutdown : public QObject
{
public:
    explicit CSignalShutdown(CMainWindow &window);

private:
    void OnSignal();
    // One step towards the end per tick, since each may end a nested event loop first.
    void Step();

    CMainWindow &m_window;
    QTimer m_steps;
    CStopSignals m_signals;
};
