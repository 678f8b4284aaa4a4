#include "platform/qt/QtMessageBox.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace
{

// A worker's message box shows over the modal window in use, the progress window say, and the
// worker goes on only with the answer.
TEST(QtMessageBox, WorkersBoxShowsOverTheModalWindowAndWaitsForTheAnswer)
{
    CQtMessageBox service;
    QDialog modal;
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&modal));

    std::atomic<int> nResult{-1};
    const QWidget *pBoxParent = nullptr;
    QString strShown;
    int nResultWhileShown = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *pBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!pBox)
            return;
        answer.stop();
        pBoxParent = pBox->parentWidget();
        strShown = pBox->text();
        nResultWhileShown = nResult;
        pBox->button(QMessageBox::Yes)->click();
    });
    answer.start(10);
    std::thread worker([&] {
        nResult = int(service.Show(QStringLiteral("Go on?"), MsgIcon::Question, MsgButtons::YesNo));
    });
    const bool bAnswered = Eventually([&] { return nResult >= 0; });
    worker.join();
    ASSERT_TRUE(bAnswered);
    EXPECT_EQ(strShown, QStringLiteral("Go on?"));
    EXPECT_EQ(pBoxParent, &modal);
    EXPECT_EQ(nResultWhileShown, -1);
    EXPECT_EQ(MsgResult(nResult.load()), MsgResult::Yes);
}

// Enter answers a question with its default button: Yes for an ordinary question, No for one
// whose careless Yes would cost something (converting files that will not fit, say).
TEST(QtMessageBox, EnterAnswersWithTheQuestionsDefault)
{
    const std::pair<MsgButtons, MsgResult> cases[] = {
        {MsgButtons::YesNo, MsgResult::Yes},
        {MsgButtons::YesNoDefaultNo, MsgResult::No},
    };
    for (const auto &[buttons, expected] : cases) {
        CQtMessageBox service;
        QTimer enter;
        QObject::connect(&enter, &QTimer::timeout, [&] {
            if (auto *pBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                enter.stop();
                QTest::keyClick(pBox, Qt::Key_Return);
            }
        });
        enter.start(10);
        EXPECT_EQ(service.Show(QStringLiteral("Convert anyway?"), MsgIcon::Warning, buttons),
                  expected)
            << int(buttons);
    }
}

} // namespace
