/*
 * Shows the real about dialog on screen, with fakes for the URL opener, the program launcher and
 * the message box, inside a temporary desktop that has no web browser. The tests check its layout,
 * how it closes, the link's colours and underline, keyboard use and the failure message. The
 * link's state is read from what its label shows: the colour from the label's palette and the
 * underline from its font.
 */
#include "app/about/qt/AboutDlg.h"
#include "LinkFakes.h"
#include "app/about/ProductInfo.h"
#include "app/about/qt/HyperLinkLabel.h"
#include "dialogkit/qt/DialogTemplate.h"
#include "support/AccessibleText.h"
#include "support/TempDesktop.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <gtest/gtest.h>

namespace
{

// The colours the link label's WindowText is compared against: unvisited, visited, and under the
// pointer.
const QColor kLink(0, 0, 238), kVisited(85, 26, 139), kHover(255, 0, 0);

class AboutDlg : public ::testing::Test
{
protected:
    AboutDlg()
    {
        // No web browser to fall back to either.
        m_launcher.m_nError = ENOENT;
        // The dialog is shown and exposed before each test, because pointer moves and keyboard
        // focus need a visible window.
        m_dlg.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_dlg));
        // Looks up the link label by its dialog item id. qobject_cast gives null if that item is
        // not a QLabel.
        m_pLink = qobject_cast<QLabel *>(GetDlgItem(m_dlg, 1141));
    }
    QColor LinkColour() const { return m_pLink->palette().color(QPalette::WindowText); }
    bool Underlined() const { return m_pLink->font().underline(); }
    void PointAtLink() { QTest::mouseMove(m_pLink, m_pLink->rect().center()); }
    // A spot of the dialog away from the link.
    void PointAway() { QTest::mouseMove(&m_dlg, QPoint(2, m_dlg.height() - 2)); }
    // Collects the shown text of every label, so the checks do not depend on which label holds
    // which caption.
    QStringList LabelTexts() const
    {
        QStringList texts;
        for (const QLabel *pLabel : m_dlg.findChildren<QLabel *>())
            texts << ShownText(pLabel->text());
        return texts;
    }

    // Members are built in declaration order, so the desktop and the fakes exist before m_dlg
    // takes references to them. They are destroyed after it.
    TempDesktop m_desktop; // without a web browser
    RecordingMessageBox m_messages;
    FakeUrlOpener m_opener;
    FakeLauncher m_launcher;
    CAboutDlg m_dlg{m_opener, m_launcher, m_messages};
    QLabel *m_pLink = nullptr;
};

TEST_F(AboutDlg, ShowsTheNameTheIconAndTheLink)
{
    EXPECT_EQ(m_dlg.objectName(), QStringLiteral("100"));
    EXPECT_EQ(m_dlg.windowTitle(), QStringLiteral("About Sonwick"));
    // The expected size is given in dialog units and mapped to pixels the same way the dialog maps
    // its own layout.
    EXPECT_EQ(m_dlg.size(), MapDialogRect(m_dlg, QRect(0, 0, 170, 130)).size());
    EXPECT_TRUE(LabelTexts().contains(QStringLiteral("Sonwick")));
    EXPECT_TRUE(LabelTexts().contains(QStringLiteral("Homepage:")));
    const auto labels = m_dlg.findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel *pLabel) { return !pLabel->pixmap().isNull(); }));

    ASSERT_TRUE(m_pLink);
    EXPECT_EQ(m_pLink->text(), QStringLiteral("sonwick.example.org"));
    EXPECT_EQ(m_pLink->text(), ProductHomepageHost());
    EXPECT_EQ(m_pLink->toolTip(), ProductHomepage());
    EXPECT_EQ(m_pLink->cursor().shape(), Qt::PointingHandCursor);
    // Fitted to its text, left edge kept.
    EXPECT_EQ(m_pLink->x(), MapDialogRect(m_dlg, QRect(82, 63, 61, 12)).x());
    // The label is fitted to its text: at least the text's advance, and at most 2 pixels wider.
    const int nTextWidth = m_pLink->fontMetrics().horizontalAdvance(m_pLink->text());
    EXPECT_GE(m_pLink->width(), nTextWidth);
    EXPECT_LE(m_pLink->width(), nTextWidth + 2);

    auto *pOk = qobject_cast<QPushButton *>(GetDlgItem(m_dlg, 1));
    ASSERT_TRUE(pOk);
    EXPECT_EQ(ShownText(pOk->text()), QStringLiteral("OK"));
    EXPECT_TRUE(pOk->isDefault());
}

TEST_F(AboutDlg, TheCloseBoxIsDisabledAndOkCloses)
{
    // Without a close box, close() is refused and the dialog stays up. Only OK ends it, with
    // Accepted.
    EXPECT_FALSE(m_dlg.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(m_dlg.close());
    EXPECT_TRUE(m_dlg.isVisible());
    QTest::mouseClick(qobject_cast<QPushButton *>(GetDlgItem(m_dlg, 1)), Qt::LeftButton);
    EXPECT_FALSE(m_dlg.isVisible());
    EXPECT_EQ(m_dlg.result(), QDialog::Accepted);
}

TEST_F(AboutDlg, TheLinkTurnsRedAndUnderlinedWhileThePointerIsOverIt)
{
    EXPECT_EQ(LinkColour(), kLink);
    EXPECT_FALSE(Underlined());
    PointAtLink();
    EXPECT_EQ(LinkColour(), kHover);
    EXPECT_TRUE(Underlined());
    PointAway();
    // The return to the unvisited colour is polled with Eventually, unlike the hover check just
    // above.
    EXPECT_TRUE(Eventually([&] { return LinkColour() == kLink; }));
    EXPECT_FALSE(Underlined());
}

TEST_F(AboutDlg, AnOpenedLinkShowsTheVisitedColour)
{
    PointAtLink();
    QTest::mouseClick(m_pLink, Qt::LeftButton, {}, m_pLink->rect().center());
    // A successful open leaves the visited colour even after the pointer leaves, and shows no
    // message.
    EXPECT_EQ(m_opener.m_opened, QStringList{ProductHomepage()});
    EXPECT_EQ(LinkColour(), kVisited);
    PointAway();
    EXPECT_TRUE(Eventually([&] { return !Underlined(); }));
    EXPECT_EQ(LinkColour(), kVisited);
    EXPECT_TRUE(m_messages.m_texts.isEmpty());
}

// The dialog opens with OK focused, so that Enter closes it; Tab reaches the link, and Enter then
// opens it.
TEST_F(AboutDlg, TheKeyboardReachesAndOpensTheLink)
{
    EXPECT_TRUE(Eventually([&] { return QApplication::focusWidget() == GetDlgItem(m_dlg, 1); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), m_pLink);
    QTest::keyClick(m_pLink, Qt::Key_Return);
    EXPECT_EQ(m_opener.m_opened, QStringList{ProductHomepage()});
    EXPECT_TRUE(m_dlg.isVisible());
}

TEST_F(AboutDlg, ALinkThatCannotOpenSaysWhy)
{
    // The handler fails, and with no browser to fall back to, its reason reaches the message box.
    // The link also returns to the unvisited colour.
    m_opener.m_nResult = OPEN_NO_ASSOCIATION;
    QTest::mouseClick(m_pLink, Qt::LeftButton, {}, m_pLink->rect().center());
    EXPECT_EQ(m_messages.m_texts,
              QStringList{QStringLiteral("Unable to open hyperlink:\n\nThere is no application "
                                         "associated\nwith the given filename extension.")});
    PointAway();
    EXPECT_TRUE(Eventually([&] { return LinkColour() == kLink; }));
}

} // namespace
