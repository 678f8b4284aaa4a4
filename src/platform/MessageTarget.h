#pragma once

#include <QEvent>
#include <QObject>
#include <functional>
#include <memory>

// Delivers pEvent to pTarget on the target's thread and waits until it has been handled. The wait
// ends early once bKeepWaiting() turns false (checked every 10 ms), so that a sender never hangs on
// a receiver that has stopped handling messages; the event is then dropped unhandled or handled
// later, and freed either way.
void SendMessageAndWait(QObject *pTarget, std::unique_ptr<QEvent> pEvent,
                        const std::function<bool()> &bKeepWaiting);
