#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>

// Turns SIGTERM, SIGHUP and SIGINT (a logout, `kill`, Ctrl+C, the terminal closing) into a call on
// the thread that made this object, from its event loop, so that the program can end its files
// properly instead of dying with them half written. The handler only writes a byte to a pipe
// that the event loop reads. One object at a time per process; the default actions return when it
// goes.
class CStopSignals : public QObject
{
public:
    explicit CStopSignals(std::function<void()> onSignal);
    ~CStopSignals() override;
    CStopSignals(const CStopSignals &) = delete;
    CStopSignals &operator=(const CStopSignals &) = delete;

private:
    void OnReadable();

    std::function<void()> m_onSignal;
    QSocketNotifier *m_pNotifier = nullptr;
};
