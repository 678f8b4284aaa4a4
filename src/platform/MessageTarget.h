#pragma once

#include <QEvent>
#include <QObject>
#include <functional>
#include <memory>

// Runs fn on pTarget's thread and waits until it has run, as a message sent to a window does. The
// wait ends early once bKeepWaiting() turns false (checked every 10 ms), so that a sender never
// hangs on a receiver that has stopped handling messages; fn then runs later or, when the target
// is gone, never.
void CallAndWait(QObject *pTarget, std::function<void()> fn,
                 const std::function<bool()> &bKeepWaiting);

// Delivers pEvent to pTarget on the target's thread through CallAndWait; the event is freed
// whether or not it was delivered.
void SendMessageAndWait(QObject *pTarget, std::unique_ptr<QEvent> pEvent,
                        const std::function<bool()> &bKeepWaiting);
