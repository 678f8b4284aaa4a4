/*
 * Shows a message box on the thread this object lives on and turns the user's button into a
 * MsgResult. CreateMessageBox builds the box from the icon and buttons, and ShowHere runs it
 * modally. Show calls ShowHere directly when already on that thread; from any other thread it
 * queues ShowHere there and blocks until the user has answered.
 */
#include "platform/qt/QtMessageBox.h"

#include "platform/PathBytes.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace
{

MsgResult ShowHere(const QString &strText, MsgIcon icon, MsgButtons buttons)
{
    // The names in a message show as the list shows them; its own lines stay lines.
    QStringList lines = strText.split(QLatin1Char('\n'));
    for (QString &strLine : lines)
        strLine = DisplayPath(strLine);
    // Over the modal window in use, the progress window say, rather than hidden behind it.
    const std::unique_ptr<QMessageBox> pBox = CreateMessageBox(
        lines.join(QLatin1Char('\n')), icon, buttons, QApplication::activeModalWidget());
    const int nAnswer = pBox->exec();
    // With an Ok button alone the answer is Ok whatever exec returns; with Yes and No, anything
    // but Yes, closing the box included, counts as No.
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
    auto pBox = std::make_unique<QMessageBox>(
        nIcon, QStringLiteral("Sonwick"), strText,
        buttons == MsgButtons::Ok ? QMessageBox::Ok : QMessageBox::Yes | QMessageBox::No, pParent);
    // Only this choice sets a default button; plain YesNo leaves it to QMessageBox.
    if (buttons == MsgButtons::YesNoDefaultNo)
        pBox->setDefaultButton(QMessageBox::No);
    return pBox;
}

MsgResult CQtMessageBox::Show(const QString &strText, MsgIcon icon, MsgButtons buttons)
{
    if (QThread::currentThread() == thread())
        return ShowHere(strText, icon, buttons);
    // No stays the result only if the queued call never ran; the reference capture holds because
    // this thread waits until ShowHere has finished.
    MsgResult result = MsgResult::No;
    QMetaObject::invokeMethod(
        this, [&] { result = ShowHere(strText, icon, buttons); }, Qt::BlockingQueuedConnection);
    return result;
}
