#include "platform/MessageTarget.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSemaphore>
#include <QThread>

void SendMessageAndWait(QObject *pTarget, std::unique_ptr<QEvent> pEvent,
                        const std::function<bool()> &bKeepWaiting)
{
    if (!pTarget)
        return;
    if (pTarget->thread() == QThread::currentThread()) {
        QCoreApplication::sendEvent(pTarget, pEvent.get());
        return;
    }
    auto pHandled = std::make_shared<QSemaphore>();
    std::shared_ptr<QEvent> pShared(std::move(pEvent));
    QMetaObject::invokeMethod(
        pTarget,
        [pTarget, pHandled, pShared] {
            QCoreApplication::sendEvent(pTarget, pShared.get());
            pHandled->release();
        },
        Qt::QueuedConnection);
    while (!pHandled->tryAcquire(1, 10))
        if (!bKeepWaiting())
            return;
}
