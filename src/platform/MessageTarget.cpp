/*
 * Runs functions on a QObject's thread by posting a CallEvent that carries them, which
 * CMessageTarget::event executes. CallAndWait adds a semaphore that the posted call releases, and
 * it polls so the wait can be given up. SendMessageAndWait wraps delivery of one event in such a
 * call.
 */
#include "platform/MessageTarget.h"

#include "platform/EventTypes.h"

#include <QSemaphore>
#include <QThread>

namespace
{

class CallEvent : public QEvent
{
public:
    explicit CallEvent(std::function<void()> fn) : QEvent(WM_CALL), m_fn(std::move(fn)) {}
    const std::function<void()> m_fn;
};

} // namespace

bool CMessageTarget::event(QEvent *pEvent)
{
    // Before its type is read: the sender's thread wrote that too.
    MarkTakenOver(pEvent);
    if (pEvent->type() != WM_CALL)
        return QObject::event(pEvent);
    static_cast<CallEvent *>(pEvent)->m_fn();
    return true;
}

void PostCall(CMessageTarget *pTarget, std::function<void()> fn)
{
    PostMessage<CallEvent>(pTarget, std::move(fn));
}

void CallAndWait(CMessageTarget *pTarget, std::function<void()> fn,
                 const std::function<bool()> &bKeepWaiting)
{
    if (!pTarget)
        return;
    // On the target's own thread the call runs at once; posting and then waiting would block the
    // loop that has to run it.
    if (pTarget->thread() == QThread::currentThread()) {
        fn();
        return;
    }
    // The semaphore is shared so it outlives this function when the wait ends early.
    auto pDone = std::make_shared<QSemaphore>();
    PostCall(pTarget, [pDone, fn = std::move(fn)] {
        fn();
        MarkHandedOver(pDone.get());
        pDone->release();
    });
    // Polls every 10 ms, checking bKeepWaiting between tries.
    while (!pDone->tryAcquire(1, 10))
        if (!bKeepWaiting())
            return;
    MarkTakenOver(pDone.get());
}

void SendMessageAndWait(CMessageTarget *pTarget, std::unique_ptr<QEvent> pEvent,
                        const std::function<bool()> &bKeepWaiting)
{
    // Shared ownership frees the event when the last copy of the call goes, whether it ran or was
    // discarded.
    std::shared_ptr<QEvent> pShared(std::move(pEvent));
    CallAndWait(
        pTarget, [pTarget, pShared] { QCoreApplication::sendEvent(pTarget, pShared.get()); },
        bKeepWaiting);
}
