#include "platform/qt/QtMessageBox.h"

#include "platform/PathBytes.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace
{

MsgResult ShowHere(const QString &strText, MsgIcon icon, MsgButtons buttons)
{
    // Over the modal window in use, the progress window say, rather than hidden behind it.
    const std::unique_ptr<QMessageBox> pBox =
        CreateMessageBox(DisplayPath(strText), icon, buttons, QApplication::activeModalWidget());
    const int nAnswer = pBox->exec();
    if (buttons == MsgButtons::Ok)
        return MsgResult::Ok;
    return nAnswer == QMessageBox::Yes ? MsgResult::Yes : MsgResult::No;
}

} // namespace

std::unique_ptr<QMessageBox> CreateMessageBox(const QString &strText, MsgIcon icon,
                                              MsgButtons buttons, QWidget *pParent)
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
    return std::make_unique<QMessageBox>(
        nIcon, QStringLiteral("Sonwick"), strText,
        buttons == MsgButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
        pParent);
}

MsgResult CQtMessageBox::Show(const QString &strText, MsgIcon icon, MsgButtons buttons)
{
    if (QThread::currentThread() == thread())
        return ShowHere(strText, icon, buttons);
    MsgResult result = MsgResult::No;
    QMetaObject::invokeMethod(
        this, [&] { result = ShowHere(strText, icon, buttons); }, Qt::BlockingQueuedConnection);
    return result;
}
