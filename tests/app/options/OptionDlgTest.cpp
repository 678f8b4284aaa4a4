/*
 * Drives the Qt options dialog as a real shown window. Each test builds a COptionDlg over a fake
 * folder picker, a recording message box, the fixture's settings and a settings file in a
 * temporary folder. It then finds controls by their dialog ids and checks their text, layout,
 * state and keyboard and screen-reader access. Changes are made with clicks, key presses and list
 * selections, and the shared EncoderSettings is read only after the dialog ends, which shows what
 * OK, Escape and Reset each carry into the settings. The last test runs the dialog modally and
 * closes it from a zero-delay timer.
 */
#include "app/options/qt/OptionDlg.h"
#include "dialogkit/qt/DialogTemplate.h"
#include "platform/FolderPicker.h"
#include "settings/SettingsFile.h"
#include "support/AccessibleText.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// What the example shows of the settings it is given.
QString Example(const EncoderSettings &s)
{
    // The dialog puts "Example: " before this text. An empty pattern with FAT off therefore shows
    // "Example: ", and "%title" with FAT on shows "Example: %title fat".
    return s.strNamePattern + (s.bFatSafe ? QStringLiteral(" fat") : QString());
}

// Ignores the title and start folder and returns m_answer as it stands. While m_answer is left
// empty, a browse click changes nothing.
class FakeFolderPicker : public IFolderPicker
{
public:
    std::optional<QString> PickFolder(const QString &, const QString &) override
    {
        return m_answer;
    }
    std::optional<QString> m_answer;
};

// Collects every entry text in order, so a whole list can be compared in one assertion.
QStringList Items(const QComboBox &list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.itemText(i);
    return items;
}

// Every test starts with the output folder "/music/out/" and otherwise default-built settings. The
// fixture shares the dialog's name, so test names read as the dialog's behaviour.
class OptionDlg : public ::testing::Test
{
protected:
    OptionDlg() { m_settings.strOutputFolder = QStringLiteral("/music/out/"); }
    // qobject_cast gives null when the control is of another type, so each lookup is followed by
    // ASSERT_TRUE before the pointer is used.
    template <typename Control> static Control *Item(const QWidget &dlg, int nId)
    {
        return qobject_cast<Control *>(GetDlgItem(dlg, nId));
    }

    // Declared before m_file because members are built in declaration order, and the settings file
    // is built over this folder's path.
    QTemporaryDir m_dir;
    RecordingMessageBox m_messages;
    CSettingsFile m_file{m_messages, m_dir.path()};
    EncoderSettings m_settings;
    FakeFolderPicker m_picker;
};

TEST_F(OptionDlg, ShowsTheTemplatesControlsWithTheSettings)
{
    // An empty reset callback is passed because this test never presses Reset.
    COptionDlg dlg(m_picker, m_messages, m_settings, m_file, {}, Example);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.objectName(), QStringLiteral("172"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Options"));
    // The expected size goes through MapDialogRect with this dialog, like the template's 316 by
    // 295 rectangle, instead of being a fixed pixel size.
    EXPECT_EQ(dlg.size(), MapDialogRect(dlg, QRect(0, 0, 316, 295)).size());

    auto *pFolder = Item<QLineEdit>(dlg, 1012);
    ASSERT_TRUE(pFolder);
    EXPECT_EQ(pFolder->text(), QStringLiteral("/music/out/"));
    // Read-only yet enabled: the folder text changes only through the browse button 1047, as the
    // OK test shows.
    EXPECT_TRUE(pFolder->isReadOnly());
    EXPECT_TRUE(pFolder->isEnabled());
    const struct {
        int nId;
        const char *pszText;
    } buttons[] = {{1047, "..."}, {3, "Reset"}, {1, "OK"}, {2, "Cancel"}};
    for (const auto &b : buttons) {
        auto *pButton = Item<QPushButton>(dlg, b.nId);
        ASSERT_TRUE(pButton) << b.nId;
        EXPECT_EQ(ShownText(pButton->text()), QLatin1String(b.pszText));
        EXPECT_TRUE(pButton->isEnabled());
    }
    // As the default button, OK is the one that Enter presses in a QDialog.
    EXPECT_TRUE(Item<QPushButton>(dlg, 1)->isDefault());
    auto *pNote = Item<QLabel>(dlg, 1091);
    ASSERT_TRUE(pNote);
    EXPECT_TRUE(pNote->isVisible());
    // The double space is part of the expected text and must match exactly.
    EXPECT_EQ(pNote->text(),
              QStringLiteral("NOTE: The Bitrate is Estimated  for Stereo 44100 Hz."));
    // Below the encoder settings group and above the buttons.
    auto *pKeepGoing = Item<QCheckBox>(dlg, 1093);
    ASSERT_TRUE(pKeepGoing);
    EXPECT_EQ(ShownText(pKeepGoing->text()),
              QStringLiteral("Go on with the next file when one fails"));
    EXPECT_FALSE(pKeepGoing->isChecked());
    // The keep-going box must start below this group box.
    const QWidget *pGroup = dlg.findChild<QGroupBox *>();
    ASSERT_TRUE(pGroup);
    // QRect::bottom() is the last pixel row, so a y greater than it means the two do not overlap
    // at all.
    EXPECT_GT(pKeepGoing->y(), pGroup->geometry().bottom());
    EXPECT_LT(pKeepGoing->geometry().bottom(), Item<QPushButton>(dlg, 1)->y());

    // The next check boxes below it, one under the other, also above the buttons, each whole: its
    // box and text fit inside it and inside the dialog.
    const QWidget *pAbove = pKeepGoing;
    // The boxes are listed in their expected top-to-bottom order. pAbove carries the previous box,
    // so each box must start below the one before it.
    for (const auto &[nId, pszText] :
         {std::pair{1094, "Skip files that were converted before"},
          std::pair{1095, "Keep the folder structure of added folders"},
          std::pair{1098, "Names safe for FAT sticks and Windows"},
          std::pair{1099, "One MP3 per chapter"}, std::pair{1100, "Split into parts of at most"}}) {
        auto *pBox = Item<QCheckBox>(dlg, nId);
        ASSERT_TRUE(pBox) << nId;
        EXPECT_EQ(ShownText(pBox->text()), QLatin1String(pszText));
        // Each starts unchecked because the fixture's settings leave these options off.
        EXPECT_FALSE(pBox->isChecked()) << nId;
        EXPECT_GT(pBox->y(), pAbove->geometry().bottom()) << nId;
        EXPECT_LT(pBox->geometry().bottom(), Item<QPushButton>(dlg, 1)->y()) << nId;
        pAbove = pBox;
    }
    // A second pass that includes the keep-going box. Each box must be at least as wide as its
    // size hint, so its text is not clipped, at least one text line high, and inside the dialog's
    // rectangle.
    for (const int nId : {1093, 1094, 1095, 1098, 1099, 1100}) {
        const auto *pBox = Item<QCheckBox>(dlg, nId);
        EXPECT_GE(pBox->width(), pBox->sizeHint().width()) << nId;
        EXPECT_GE(pBox->height(), pBox->fontMetrics().height()) << nId;
        EXPECT_TRUE(dlg.rect().contains(pBox->geometry())) << nId;
    }
    // Guards against the added boxes pushing the buttons out of the dialog.
    EXPECT_TRUE(dlg.rect().contains(Item<QPushButton>(dlg, 1)->geometry()));
    // The minutes on the line of their check box, after its text; typed only while it is checked.
    const auto *pSplitParts = Item<QCheckBox>(dlg, 1100);
    auto *pMinutes = Item<QLineEdit>(dlg, 1101);
    ASSERT_TRUE(pMinutes);
    EXPECT_GT(pMinutes->x(), pSplitParts->geometry().right());
    // With its top above the box's vertical centre and its bottom below it, the field shares the
    // check box's line.
    EXPECT_LT(pMinutes->y(), pSplitParts->geometry().center().y());
    EXPECT_GT(pMinutes->geometry().bottom(), pSplitParts->geometry().center().y());
    EXPECT_LT(pMinutes->geometry().bottom(), Item<QPushButton>(dlg, 1)->y());
    EXPECT_FALSE(pMinutes->isEnabled());
    // click() toggles the box and emits its signals, which is what enables the minutes field.
    Item<QCheckBox>(dlg, 1100)->click();
    EXPECT_TRUE(pMinutes->isEnabled());

    // Each label names the list beside it, top to bottom.
    const struct {
        int nLabel, nList;
        const char *pszLabel;
    } rows[] = {{1084, 1088, "Sampling Frequency:"},
                {1085, 1089, "Channel Mode:"},
                {1086, 1090, "Bits per Second:"}};
    // Starting at -1 lets the first label pass the check at any y of zero or more. Each later
    // label must then be strictly lower than the one before.
    int nPreviousTop = -1;
    for (const auto &row : rows) {
        auto *pLabel = Item<QLabel>(dlg, row.nLabel);
        auto *pList = Item<QComboBox>(dlg, row.nList);
        ASSERT_TRUE(pLabel && pList) << row.nLabel;
        EXPECT_EQ(ShownText(pLabel->text()), QLatin1String(row.pszLabel));
        // A label and its list share the same top, and the label ends left of the list.
        EXPECT_EQ(pLabel->y(), pList->y());
        EXPECT_LT(pLabel->geometry().right(), pList->x());
        EXPECT_GT(pLabel->y(), nPreviousTop);
        nPreviousTop = pLabel->y();
    }
}

// A screen reader finds each list and field labelled by the caption beside it, and the browse
// button named by what it does.
TEST_F(OptionDlg, ScreenReadersFindEachControlsLabel)
{
    // The dialog is shown and exposed first, so the accessibility interfaces below are queried on
    // a visible window.
    COptionDlg dlg(m_picker, m_messages, m_settings, m_file, {}, Example);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const struct {
        int nId;
        const char *pszLabel;
    } cases[] = {{IDC_OUTPUT_FOLDER, "Output Folder:"},
                 {IDC_FREQUENCY_LIST, "Sampling Frequency:"},
                 {IDC_CHANNEL_LIST, "Channel Mode:"},
                 {IDC_BITRATE_LIST, "Bits per Second:"},
                 {IDC_NAME_PATTERN, "Name pattern:"}};
    for (const auto &c : cases) {
        EXPECT_EQ(AccessibleLabel(GetDlgItem(dlg, c.nId)), QLatin1String(c.pszLabel)) << c.nId;
        // Named by the label, not by the value chosen.
        EXPECT_EQ(AccessibleName(GetDlgItem(dlg, c.nId)), QLatin1String(c.pszLabel)) << c.nId;
        // The folder and name-pattern fields are line edits, so the cast gives null and only the
        // lists get these value, role and child checks.
        if (auto *pList = qobject_cast<QComboBox *>(GetDlgItem(dlg, c.nId))) {
            QAccessibleInterface *pRead = QAccessible::queryAccessibleInterface(pList);
            EXPECT_EQ(pRead->text(QAccessible::Value), pList->currentText()) << c.nId;
            EXPECT_EQ(pRead->role(), QAccessible::ComboBox) << c.nId;
            // The combo box exposes one child, its popup list, whose own children must number the
            // list's entries.
            ASSERT_EQ(pRead->childCount(), 1) << c.nId;
            EXPECT_EQ(pRead->child(0)->childCount(), pList->count()) << c.nId;
        }
    }
    EXPECT_EQ(AccessibleName(GetDlgItem(dlg, IDC_BROWSE_FOLDER)),
              QStringLiteral("Browse for the output folder"));

    // Every labelled field and check box has an Alt+letter key of its own.
    const QMap<QString, QString> keys = MnemonicKeys(dlg);
    QStringList letters;
    for (const char *pszText :
         {"Output Folder:", "Sampling Frequency:", "Channel Mode:", "Bits per Second:",
          "Go on with the next file when one fails", "Skip files that were converted before",
          "Keep the folder structure of added folders",
          "Name pattern:", "Names safe for FAT sticks and Windows", "Reset"}) {
        const QString strKey = keys.value(QLatin1String(pszText));
        EXPECT_FALSE(strKey.isEmpty()) << pszText;
        // letters accumulates the keys seen so far, so two captions sharing a key fail here.
        EXPECT_FALSE(letters.contains(strKey)) << pszText;
        letters << strKey;
    }
    // Turns the name pattern's key text into a Qt key and presses it with Alt. Focus must then
    // land on the pattern field itself, not on its label.
    QTest::keyClick(&dlg, Qt::Key(QKeySequence(keys.value("Name pattern:"))[0].key()),
                    Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), GetDlgItem(dlg, IDC_NAME_PATTERN));
}

// The example follows the name pattern key by key, and the FAT check box.
TEST_F(OptionDlg, TheNameExampleFollowsTyping)
{
    COptionDlg dlg(m_picker, m_messages, m_settings, m_file, {}, Example);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    auto *pPattern = Item<QLineEdit>(dlg, IDC_NAME_PATTERN);
    const QLabel *pExample = Item<QLabel>(dlg, IDC_NAME_EXAMPLE);
    EXPECT_EQ(pExample->text(), QStringLiteral("Example: "));
    // keyClicks sends one key at a time, so this proves that the example updates as each character
    // arrives.
    QTest::keyClicks(pPattern, QStringLiteral("%title%"));
    EXPECT_EQ(pExample->text(), QStringLiteral("Example: %title%"));
    QTest::keyClick(pPattern, Qt::Key_Backspace);
    EXPECT_EQ(pExample->text(), QStringLiteral("Example: %title"));
    // Toggling FAT alone must refresh the example, without any typing.
    Item<QCheckBox>(dlg, IDC_FAT_SAFE)->click();
    EXPECT_EQ(pExample->text(), QStringLiteral("Example: %title fat"));
}

TEST_F(OptionDlg, ListsHoldTheirEntriesAndSelectTheDefaults)
{
    // The dialog is never shown here, because list contents and selections are already set when it
    // is built.
    COptionDlg dlg(m_picker, m_messages, m_settings, m_file, {}, Example);
    // The leading spaces are part of each entry and must match exactly.
    const QStringList frequencies = {" Automatic (Fastest & Optimal Way, Recommended)",
                                     "   8000 Hertz",
                                     " 11025 Hertz",
                                     " 12000 Hertz",
                                     " 16000 Hertz",
                                     " 22050 Hertz",
                                     " 24000 Hertz",
                                     " 32000 Hertz",
                                     " 44100 Hertz"};
    const QStringList channels = {" Automatic (Fastest & Optimal Way, Recommended)", " Mono",
                                  " Stereo"};
    const QStringList bitrates = {
        "   8 kbits per second", "  16 kbits per second", "  24 kbits per second",
        "  32 kbits per second", "  40 kbits per second", "  48 kbits per second",
        "  56 kbits per second", "  64 kbits per second", "  80 kbits per second",
        "  96 kbits per second", " 112 kbits per second", " 128 kbits per second",
        " 160 kbits per second", " 192 kbits per second", " 224 kbits per second",
        " 256 kbits per second", " 320 kbits per second"};
    EXPECT_EQ(Items(*Item<QComboBox>(dlg, 1088)), frequencies);
    EXPECT_EQ(Items(*Item<QComboBox>(dlg, 1089)), channels);
    EXPECT_EQ(Items(*Item<QComboBox>(dlg, 1090)), bitrates);
    EXPECT_EQ(Item<QComboBox>(dlg, 1088)->currentIndex(), 0);
    EXPECT_EQ(Item<QComboBox>(dlg, 1089)->currentIndex(), 0);
    // The default bitrate is index 11 in the list above: 8, 16, 24, 32, 40, 48, 56, 64, 80, 96,
    // 112 and then 128.
    EXPECT_EQ(Item<QComboBox>(dlg, 1090)->currentText(), QStringLiteral(" 128 kbits per second"));
}

TEST_F(OptionDlg, ChoicesReachTheSettingsOnOkOnly)
{
    // Set before both dialogs, so every browse click returns "/srv/mp3".
    m_picker.m_answer = QStringLiteral("/srv/mp3");
    {
        COptionDlg dlg(m_picker, m_messages, m_settings, m_file, {}, Example);
        dlg.show();
        QTest::mouseClick(Item<QPushButton>(dlg, 1047), Qt::LeftButton);
        // Index 16 is the last entry, " 320 kbits per second".
        Item<QComboBox>(dlg, 1090)->setCurrentIndex(16);
        // Escape rejects the dialog. The folder and bitrate just chosen must then be dropped,
        // leaving "/music/out/" and the default 11.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        EXPECT_FALSE(dlg.isVisible());
    }
    EXPECT_EQ(m_settings.strOutputFolder, QStringLiteral("/music/out/"));
    EXPECT_EQ(m_settings.nBitrateIndex, 11);

    COptionDlg dlg(m_picker, m_messages, m_settings, m_file, {}, Example);
    dlg.show();
    QTest::mouseClick(Item<QPushButton>(dlg, 1047), Qt::LeftButton);
    EXPECT_EQ(Item<QLineEdit>(dlg, 1012)->text(), QStringLiteral("/srv/mp3"));
    // Index 5 is " 22050 Hertz" and channel index 2 is " Stereo".
    Item<QComboBox>(dlg, 1088)->setCurrentIndex(5);
    Item<QComboBox>(dlg, 1089)->setCurrentIndex(2);
    Item<QComboBox>(dlg, 1090)->setCurrentIndex(16);
    Item<QCheckBox>(dlg, 1093)->click();
    Item<QCheckBox>(dlg, 1094)->click();
    Item<QCheckBox>(dlg, 1095)->click();
    QTest::mouseClick(Item<QPushButton>(dlg, 1), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(m_settings.bKeepFolders);
    EXPECT_TRUE(m_settings.bSkipExisting);
    // The folder is stored with a trailing slash added, although the field shows it without one.
    EXPECT_EQ(m_settings.strOutputFolder, QStringLiteral("/srv/mp3/"));
    EXPECT_EQ(m_settings.nFreqIndex, 5);
    EXPECT_EQ(m_settings.nChannelMode, 2);
    EXPECT_EQ(m_settings.nBitrateIndex, 16);
    EXPECT_TRUE(m_settings.bKeepGoing);
}

TEST_F(OptionDlg, ResetRefillsTheDialogWithTheDefaults)
{
    // Starting at index 3 makes the reset to 11 visible in the list.
    m_settings.nBitrateIndex = 3;
    RecordingMessageBox &messages = m_messages;
    // The recorded box answers Yes to the confirmation, so the reset goes ahead.
    messages.m_answer = MsgResult::Yes;
    int nResets = 0;
    COptionDlg dlg(
        m_picker, m_messages, m_settings, m_file, [&] { ++nResets; }, Example);
    dlg.show();
    QTest::mouseClick(Item<QPushButton>(dlg, 3), Qt::LeftButton);
    EXPECT_EQ(messages.m_texts, QStringList{QStringLiteral("Reset ALL Options, Are You Sure?")});
    EXPECT_EQ(nResets, 1);
    // Reset refills the dialog in place instead of closing it.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(Item<QComboBox>(dlg, 1090)->currentIndex(), 11);
    EXPECT_EQ(Item<QLineEdit>(dlg, 1012)->text(), DefaultOutputFolder());
    // Reset must not change the label captions along with the values.
    EXPECT_EQ(ShownText(Item<QLabel>(dlg, 1085)->text()), QStringLiteral("Channel Mode:"));
}

// The main window refreshes its settings summary however the dialog ends.
TEST_F(OptionDlg, RunningItReportsTheEndToTheMainWindow)
{
    int nChanges = 0;
    // A zero-delay timer fires only once RunOptionsDialog's modal loop is running. It then finds
    // the active modal dialog and clicks Cancel (id 2); without it the call below would block.
    QTimer::singleShot(0, [] {
        if (auto *pDlg = dynamic_cast<COptionDlg *>(QApplication::activeModalWidget()))
            QTest::mouseClick(Item<QPushButton>(*pDlg, 2), Qt::LeftButton);
    });
    // Even a cancelled run must return IDC_OPTION_CANCEL and call the change callback once.
    EXPECT_EQ(RunOptionsDialog(
                  nullptr, m_picker, m_messages, m_settings, m_file, [&] { ++nChanges; }, Example),
              IDC_OPTION_CANCEL);
    EXPECT_EQ(nChanges, 1);
}

} // namespace
