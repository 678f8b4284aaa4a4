/*
 * Tests a resizable dialog base on a real window. Each test builds AnchoredDlg, shows it, lets the
 * window system settle, then checks control geometry, the size grip, and the window placement
 * stored under the "Position" section of a per-test configuration. Anchors are registered in
 * OnInitDialog from the rectangles the constructor set. When a key is given, placement is restored
 * on init and written when a shown dialog is destroyed.
 */
#include "dialogkit/qt/ResizeDlg.h"
#include "dialogkit/WindowPlacement.h"
#include "dialogkit/qt/DialogTemplate.h"
#include "platform/StateStore.h"
#include "support/TestSupport.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSizeGrip>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Entry name under "Position" for the stored placement; the placement tests share it so that later
// dialogs read what earlier ones wrote.
const QString kKey = QStringLiteral("{104A7F6F-FFA3-4293-B808-9578D46FEC55}");

// A dialog arranged like the progress window: a bar that widens, a button that keeps its
// relative centre and follows the bottom, a list that grows both ways.
class AnchoredDlg : public CResizeDlg
{
public:
    // With an empty key the dialog neither restores nor stores a placement.
    explicit AnchoredDlg(IMessageBoxService &messageBox, const QString &strKey = QString())
        : CResizeDlg(messageBox), m_strKey(strKey)
    {
        // 400 x 300 is the template size that later tests expect as the smallest size the dialog
        // allows.
        resize(400, 300);
        Add(new QProgressBar(this), 1074, {10, 10, 380, 20});
        Add(new QPushButton(QStringLiteral("Cancel"), this), 2, {170, 260, 60, 25});
        Add(new QListWidget(this), 1003, {10, 100, 380, 150});
    }
    QRect Item(int nId) const { return GetDlgItem(*this, nId)->geometry(); }
    // Tests dereference this without a check, so they rely on the base class having created a
    // grip.
    QSizeGrip *Grip() const { return findChild<QSizeGrip *>(); }

    bool m_bRestored = false;

protected:
    // Anchors are added after the base initialisation, taking each control's rectangle as the
    // constructor set it.
    void OnInitDialog() override
    {
        CResizeDlg::OnInitDialog();
        AddAnchor(1074, ANCHOR_STRETCH, ANCHOR_STRETCH, ANCHOR_NONE, ANCHOR_NONE);
        // Horizontal centre, vertical move: at 500 x 350 the centre stays at half the width, 250,
        // so the left edge is 220, and the top follows the bottom down by 50 to 310.
        AddAnchor(2, ANCHOR_CENTRE, ANCHOR_CENTRE, ANCHOR_MOVE, ANCHOR_MOVE);
        AddAnchor(1003, ANCHOR_STRETCH, ANCHOR_STRETCH, ANCHOR_STRETCH, ANCHOR_STRETCH);
        if (!m_strKey.isEmpty()) {
            // The stored placement is written under this key when a shown dialog is destroyed, as
            // PlacementIsSavedAndRestored checks.
            m_strPlacementKey = m_strKey;
            m_bRestored = RestorePlacement(m_strKey, QStringLiteral("Position"));
        }
    }

private:
    void Add(QWidget *pControl, int nId, const QRect &rc)
    {
        SetDlgItemId(*pControl, nId);
        pControl->setGeometry(rc);
    }

    QString m_strKey;
};

// Shows the dialog and waits until the window system has delivered its size.
void ShowAndSettle(QWidget &dialog, void (QWidget::*show)() = &QWidget::show)
{
    (dialog.*show)();
    // A minimised window may never be reported as exposed, so being minimised also counts.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog) || dialog.isMinimized());
    // Delivers pending resize events so the anchored layout has run before the caller checks
    // geometry.
    QCoreApplication::processEvents();
}

bool GripInCorner(const AnchoredDlg &dlg)
{
    // rect() is the client area, so the grip must touch its lower right corner exactly.
    return dlg.Grip()->geometry().bottomRight() == dlg.rect().bottomRight();
}

class ResizeDlg : public ::testing::Test
{
protected:
    TempConfigHome m_config;
    RecordingMessageBox m_messages;
};

TEST_F(ResizeDlg, ResizeMovesAnchoredControls)
{
    AnchoredDlg dlg(m_messages);
    ShowAndSettle(dlg);
    dlg.resize(500, 350);
    // Resizing is asynchronous on some window systems, so the size is polled before geometry is
    // checked.
    ASSERT_TRUE(Eventually([&] { return dlg.size() == QSize(500, 350); }));
    EXPECT_EQ(dlg.Item(1074), QRect(10, 10, 480, 20));
    EXPECT_EQ(dlg.Item(2), QRect(220, 310, 60, 25));
    EXPECT_EQ(dlg.Item(1003), QRect(10, 100, 480, 200));
    EXPECT_TRUE(dlg.Grip()->isVisible());
    EXPECT_TRUE(GripInCorner(dlg));
    EXPECT_EQ(dlg.Grip()->focusPolicy(), Qt::NoFocus);
}

TEST_F(ResizeDlg, GripHiddenWhileMaximised)
{
    AnchoredDlg dlg(m_messages);
    ShowAndSettle(dlg);
    dlg.showMaximized();
    // The second condition waits until the maximised size has actually arrived.
    ASSERT_TRUE(Eventually([&] { return dlg.isMaximized() && dlg.size() != QSize(400, 300); }));
    EXPECT_FALSE(dlg.Grip()->isVisible());
    // Laid out as if the lower right corner had been dragged there.
    EXPECT_EQ(dlg.Item(1003), QRect(10, 100, dlg.width() - 20, dlg.height() - 150));
    // The button's bottom() is 284 at height 300, which leaves a 16 pixel margin that must stay
    // the same when maximised.
    EXPECT_EQ(dlg.Item(2).bottom(), dlg.height() - 16);

    dlg.showNormal();
    // After a restore, the list goes back to the template rectangle exactly.
    ASSERT_TRUE(Eventually([&] { return dlg.size() == QSize(400, 300); }));
    EXPECT_TRUE(dlg.Grip()->isVisible());
    EXPECT_TRUE(GripInCorner(dlg));
    EXPECT_EQ(dlg.Item(1003), QRect(10, 100, 380, 150));
}

TEST_F(ResizeDlg, MinimiseAndRestoreMoveNothing)
{
    AnchoredDlg dlg(m_messages);
    ShowAndSettle(dlg);
    const QRect rcList = dlg.Item(1003), rcButton = dlg.Item(2);
    dlg.showMinimized();
    ASSERT_TRUE(Eventually([&] { return dlg.isMinimized(); }));
    EXPECT_EQ(dlg.Item(1003), rcList);
    EXPECT_EQ(dlg.Item(2), rcButton);
    dlg.showNormal();
    ASSERT_TRUE(Eventually([&] { return !dlg.isMinimized(); }));
    EXPECT_EQ(dlg.Item(1003), rcList);
    EXPECT_EQ(dlg.Item(2), rcButton);
    EXPECT_TRUE(dlg.Grip()->isVisible());
}

TEST_F(ResizeDlg, HiddenGripReturnsWithTheNextSizeChange)
{
    AnchoredDlg dlg(m_messages);
    ShowAndSettle(dlg);
    // Hiding lasts only until the next size change.
    dlg.HideSizeGrip();
    EXPECT_FALSE(dlg.Grip()->isVisible());
    dlg.resize(420, 300);
    ASSERT_TRUE(Eventually([&] { return dlg.Grip()->isVisible(); }));
    EXPECT_TRUE(GripInCorner(dlg));
}

TEST_F(ResizeDlg, PlacementIsSavedAndRestored)
{
    const QRect rcScreen = QGuiApplication::primaryScreen()->geometry();
    // Offsets from the primary screen keep the rectangle on screen on any desktop layout.
    const QRect rcNormal(rcScreen.left() + 50, rcScreen.top() + 60, 420, 310);
    {
        AnchoredDlg dlg(m_messages, kKey);
        ShowAndSettle(dlg);
        // The first dialog finds no stored entry.
        EXPECT_FALSE(dlg.m_bRestored);
        dlg.setGeometry(rcNormal);
        ASSERT_TRUE(Eventually([&] { return dlg.geometry() == rcNormal; }));
    }
    const auto stored = WindowPlacement::FromBytes(
        GetProfileBinary(QStringLiteral("Position"), kKey).value_or(QByteArray()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->showCmd, SW_SHOWNORMAL);
    EXPECT_EQ(stored->rcNormalPosition, PlacementRect::FromQRect(rcNormal));
    // The -1 default tells a missing value apart from the 0 that is expected.
    EXPECT_EQ(GetProfileInt(QStringLiteral("Position"), QString(), -1), 0);

    {
        AnchoredDlg dlg(m_messages, kKey);
        ShowAndSettle(dlg);
        EXPECT_TRUE(dlg.m_bRestored);
        ASSERT_TRUE(Eventually([&] { return dlg.geometry() == rcNormal; }));
        // At 420 x 310 the list grows by 20 and 10, giving 400 x 160.
        EXPECT_EQ(dlg.Item(1003), QRect(10, 100, 400, 160));
        // Closing while maximised stores the maximised state, but the normal rectangle is kept;
        // the third dialog restores both.
        dlg.showMaximized();
        ASSERT_TRUE(Eventually([&] { return dlg.isMaximized(); }));
    }
    AnchoredDlg dlg(m_messages, kKey);
    ShowAndSettle(dlg);
    EXPECT_TRUE(dlg.m_bRestored);
    ASSERT_TRUE(Eventually([&] { return dlg.isMaximized(); }));
    EXPECT_FALSE(dlg.Grip()->isVisible());
    dlg.showNormal();
    ASSERT_TRUE(Eventually([&] { return dlg.geometry() == rcNormal; }));
}

// A stored placement far too large or far too small opens inside the screen at no less than the
// template's size, below which the dialog cannot be shrunk.
TEST_F(ResizeDlg, PlacementIsClampedAndShrinkingStopsAtTheTemplateSize)
{
    // The available geometry excludes panels, which is what the clamped frame must fit inside.
    const QRect rcArea = QGuiApplication::primaryScreen()->availableGeometry();
    for (const PlacementRect &rc :
         {PlacementRect{0, 0, 40000, 40000}, PlacementRect{300, 300, 305, 303}}) {
        WindowPlacement wp;
        wp.rcNormalPosition = rc;
        WriteProfileBinary(QStringLiteral("Position"), kKey, wp.ToBytes());
        AnchoredDlg dlg(m_messages, kKey);
        ShowAndSettle(dlg);
        EXPECT_TRUE(dlg.m_bRestored);
        // The right edge tells the two cases apart in the failure message.
        EXPECT_TRUE(Eventually([&] { return rcArea.contains(dlg.frameGeometry()); })) << rc.right;
        EXPECT_GE(dlg.width(), 400);
        EXPECT_GE(dlg.height(), 300);
        // Asking for 100 x 50 must stop at the template's 400 x 300.
        dlg.resize(100, 50);
        ASSERT_TRUE(Eventually([&] { return dlg.size() == QSize(400, 300); }));
        EXPECT_EQ(dlg.Item(2), QRect(170, 260, 60, 25)) << "laid out as the template";
    }
}

TEST_F(ResizeDlg, FailedSaveIsReported)
{
    const RecordingMessageBox &messages = m_messages;
    // A plain file used as the configuration home makes the save on destruction fail.
    QFile blocker(m_config.Path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    {
        AnchoredDlg dlg(m_messages, kKey);
        ShowAndSettle(dlg);
        // Redirecting after showing lets initialisation run normally; only the save in the
        // destructor meets the blocked path.
        TempConfigHome::Redirect(blocker.fileName());
    }
    EXPECT_EQ(messages.m_texts, QStringList{QStringLiteral("Fail to Save!")});
}

// A dialog that never showed has no placement of its own to keep.
TEST_F(ResizeDlg, NeverShownDialogSavesNothing)
{
    // The dialog is created and destroyed without ever being shown.
    std::make_unique<AnchoredDlg>(m_messages, kKey).reset();
    EXPECT_EQ(GetProfileBinary(QStringLiteral("Position"), kKey), std::nullopt);
}

} // namespace
