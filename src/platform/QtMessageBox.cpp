/*
 * Shows a modal Qt message box, translating the program's icon and button choices into Qt's. Show
 * runs the box directly on the object's own thread; from any other thread it hands the box to that
 * thread and blocks until the answer is back.
 */
#include "platform/QtMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace
{

MsgResult ShowHere(const QString &strText, MsgIcon icon, MsgButtons buttons)
{
    QMessageBox::Icon nIcon = QMessageBox::Information;
    switch (icon) {
    case MsgIcon::Error:
        nIcon = QMessageBox::Critical;
        break;
    case MsgIcon::Warning:
        nIcon = QMessageBox::Warning;
        break;
    case MsgIcon::Question:
        nIcon = QMessageBox::Question;
        break;
    case MsgIcon::Information:
        break;
    }
    // Over the modal window in use, the progress window say, rather than hidden behind it.
    QMessageBox box(nIcon, QStringLiteral("Sonwick"), strText,
                    buttons == MsgButtons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                 : QMessageBox::Ok,
                    QApplication::activeModalWidget());
    const int nAnswer = box.exec();
    // An Ok box answers Ok whatever way it was closed.
    if (buttons == MsgButtons::Ok)
        return MsgResult::Ok;
    // On a Yes/No box, any answer other than Yes counts as No.
    return nAnswer == QMessageBox::Yes ? MsgResult::Yes : MsgResult::No;
}

} // namespace

MsgResult CQtMessageBox::Show(const QString &strText, MsgIcon icon, MsgButtons buttons)
{
    // thread() is the thread this object lives on, which is the one it was created on.
    if (QThread::currentThread() == thread())
        return ShowHere(strText, icon, buttons);
    MsgResult result = MsgResult::No;
    // The lambda can capture these locals by reference because BlockingQueuedConnection waits
    // until the lambda has run.
    QMetaObject::invokeMethod(
        this, [&] { result = ShowHere(strText, icon, buttons); }, Qt::BlockingQueuedConnection);
    return result;
}
