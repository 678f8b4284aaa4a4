#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <functional>
#include <memory>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *pAddress);
extern "C" void __tsan_release(void *pAddress);
#endif

// Qt hands events between threads under its own locks, which a race detector cannot follow into
// a Qt built without it. The sender marks what it hands over, the receiver marks it taken, and
// the detector then sees the sender's writes come before the receiver's reads.
inline void MarkHandedOver([[maybe_unused]] const void *p)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void *>(p));
#endif
}
inline void MarkTakenOver([[maybe_unused]] const void *p)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void *>(p));
#endif
}

// Posts a new TEvent to pTarget, which owns it from then on. Every message between threads is
// made here; its receiver calls MarkTakenOver on it first.
template <typename TEvent, typename... Args> void PostMessage(QObject *pTarget, Args &&...args)
{
    auto *pEvent = new TEvent(std::forward<Args>(args)...);
    MarkHandedOver(pEvent);
    QCoreApplication::postEvent(pTarget, pEvent);
}

// A window that other threads send messages to: it runs the calls posted to it on its own
// thread, in order with its other events.
class CMessageTarget : public QObject
{
public:
    using QObject::QObject;

protected:
    bool event(QEvent *pEvent) override;
};

// Runs fn later on pTarget's thread.
void PostCall(CMessageTarget *pTarget, std::function<void()> fn);

// Runs fn on pTarget's thread and waits until it has run, as a message sent to a window does. The
// wait ends early once bKeepWaiting() turns false (checked every 10 ms), so that a sender never
// hangs on a receiver that has stopped handling messages; fn then runs later or, when the target
// is gone, never.
void CallAndWait(CMessageTarget *pTarget, std::function<void()> fn,
                 const std::function<bool()> &bKeepWaiting);

// Delivers pEvent to pTarget on the target's thread through CallAndWait; the event is freed
// whether or not it was delivered.
void SendMessageAndWait(CMessageTarget *pTarget, std::unique_ptr<QEvent> pEvent,
                        const std::function<bool()> &bKeepWaiting);
