#include "dialogkit/qt/Mnemonics.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Words' first letters go first, in the order the controls were made; a clash takes the next
// word's, then any letter; a label whose field the keyboard never reaches takes none, nor a text
// without a letter; an "&" of the text is shown as one.
TEST(Mnemonics, EachControlGetsALetterOfItsOwnThatWorksWithAlt)
{
    QDialog dlg;
    auto *pOpen = new QPushButton(QStringLiteral("Open Dir"), &dlg);
    auto *pOptions = new QPushButton(QStringLiteral("Options"), &dlg);
    auto *pOk = new QPushButton(QStringLiteral("OK"), &dlg);
    auto *pBrowse = new QPushButton(QStringLiteral("..."), &dlg);
    auto *pCheck = new QCheckBox(QStringLiteral("Rock & Roll"), &dlg);
    auto *pLabel = new QLabel(QStringLiteral("Name pattern:"), &dlg);
    auto *pField = new QLineEdit(&dlg);
    pLabel->setBuddy(pField);
    auto *pCaption = new QLabel(QStringLiteral("Done:"), &dlg);
    pCaption->setBuddy(new QLabel(&dlg));
    AddMnemonics(dlg);
    EXPECT_EQ(pOpen->text(), QStringLiteral("&Open Dir"));
    EXPECT_EQ(pOptions->text(), QStringLiteral("O&ptions"));
    EXPECT_EQ(pOk->text(), QStringLiteral("O&K"));
    EXPECT_EQ(pBrowse->text(), QStringLiteral("..."));
    EXPECT_EQ(pCheck->text(), QStringLiteral("&Rock && Roll"));
    EXPECT_EQ(pLabel->text(), QStringLiteral("&Name pattern:"));
    EXPECT_EQ(pCaption->text(), QStringLiteral("Done:"));

    // A new text keeps the letter where it can, else takes a free one.
    SetTextWithMnemonic(*pOpen, QStringLiteral("Resume"));
    EXPECT_EQ(pOpen->text(), QStringLiteral("R&esume")); // R is Rock's
    SetTextWithMnemonic(*pOpen, QStringLiteral("Open Dir"));
    EXPECT_EQ(pOpen->text(), QStringLiteral("Op&en Dir"));

    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QSignalSpy clicked(pOk, &QPushButton::clicked);
    // A button pressed by its key shows itself pressed a moment before it acts.
    QTest::keyClick(&dlg, Qt::Key_K, Qt::AltModifier);
    EXPECT_TRUE(Eventually([&] { return clicked.size() == 1; }));
    QTest::keyClick(&dlg, Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(Eventually([&] { return pCheck->isChecked(); }));
    QTest::keyClick(&dlg, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), pField);
}

} // namespace
