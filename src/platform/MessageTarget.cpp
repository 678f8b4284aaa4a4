#include "platform/MessageTarget.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSemaphore>
#include <QThread>

void CallAndWait(QObject *pTarget, std::function<void()> fn,
                 const std::function<bool()> &bKeepWaiting)
{
    if (!pTarget)
        return;
    if (pTarget->thread() == QThread::currentThread()) {
        fn();
        return;
    }
    auto pDone = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        pTarget,
        [pDone, fn = std::move(fn)] {
            fn();
            pDone->release();
        },
        Qt::QueuedConnection);
    while (!pDone->tryAcquire(1, 10))
        if (!bKeepWaiting())
            return;
}

void SendMessageAndWait(QObject *pTarget, std::unique_ptr<QEvent> pEvent,
                        const std::function<bool()> &bKeepWaiting)
{
    std::shared_ptr<QEvent> pShared(std::move(pEvent));
    CallAndWait(
        pTarget, [pTarget, pShared] { QCoreApplication::sendEvent(pTarget, pShared.get()); },
        bKeepWaiting);
}
