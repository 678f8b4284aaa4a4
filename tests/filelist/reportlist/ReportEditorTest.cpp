/*
 * Tests for the list's in-place cell editor: how a press or key starts an edit, commits or cancels
 * it, and moves it to another cell. The fixture builds a three-row list with only the Name column
 * editable. Presses and keys go through m_list.OnPress and m_list.OnKey, the way the widget
 * forwards them. The fake view plays the edit box: m_view.m_editor holds what the editor was
 * opened with, m_strTyped is the text the user leaves in it, and m_ensured records the cells the
 * view was asked to bring into sight. The spy m_edited records each edited signal, so a test can
 * tell a commit that changed the text from a cancel or an unchanged commit.
 */
#include "FakeReportView.h"
#include "platform/PathBytes.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace
{

// Gives each test the list and fake view of ReportListFixture, plus helpers that act as the user
// would.
class ReportEditing : public ::testing::Test, public ReportListFixture
{
protected:
    // Each test starts with the rows song.m4a, b.m4a and c.m4a, editing switched on, Name as the
    // only editable column, and no edit open.
    ReportEditing()
    {
        for (const char *name : {"song.m4a", "b.m4a", "c.m4a"})
            AddRow(QString::fromLatin1(name));
        m_list.Editor().SetEditable(true);
        m_list.Editor().AddEditableColumn(COL_NAME);
    }

    // A press as the widget forwards it; its own handling selects and focuses the row alone.
    void Press(int nRow, int nColumn, uint32_t nTime, Qt::MouseButton button = Qt::LeftButton)
    {
        // The press time decides whether two presses form a double-click. In these tests, presses
        // 200 apart count as one, and presses 2000 or more apart do not.
        m_list.OnPress({nRow, nColumn, button, nTime}, [this, nRow] {
            m_list.States().SetItemStatesWhere(STATE_ANY, STATE_UNSELECTED);
            m_list.States().SetItemStates(nRow, STATE_SELECTED | STATE_FOCUSED);
        });
    }
    // Returns the route the list chose for the key, so a test can see whether the list consumed
    // it, passed it to the editor or left it to default handling.
    KeyRoute Key(int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return m_list.OnKey(nKey, modifiers);
    }
    // The current edit cell as (row, column), used to follow the moves made by Tab and the arrow
    // keys.
    std::pair<int, int> Cell() const
    {
        return {m_list.Editor().EditRow(), m_list.Editor().EditColumn()};
    }

    // m_list lives in the fixture base, which is built before this member, so the editor already
    // exists when the spy connects to it.
    QSignalSpy m_edited{&m_list.Editor(), &CReportEditor::edited};
};

// The first press only selects row 0, because the row was not selected before. The second press,
// 2000 later on the now-selected row, opens the editor. Its selection covers "song", the 4
// characters before ".m4a".
TEST_F(ReportEditing, SlowSecondClickStartsWithTheBaseNameSelected)
{
    Press(0, COL_NAME, 1000);
    EXPECT_FALSE(m_list.Editor().IsEditing());
    Press(0, COL_NAME, 3000);
    ASSERT_TRUE(m_list.Editor().IsEditing());
    ASSERT_TRUE(m_view.m_editor);
    EXPECT_EQ(m_view.m_editor->nRow, 0);
    EXPECT_EQ(m_view.m_editor->nColumn, COL_NAME);
    EXPECT_EQ(m_view.m_editor->strText, QStringLiteral("song.m4a"));
    EXPECT_EQ(m_view.m_editor->nSelectLength, 4);
    EXPECT_EQ(m_view.m_editor->alignment, Qt::AlignLeft);
    EXPECT_EQ(m_list.Editor().GetTextBeforeEdit(), QStringLiteral("song.m4a"));
}

// Each press below leaves the editor closed, for its own reason: a double-click, a column that is
// not editable, a button other than the left one, a row that was not selected, or editing switched
// off.
TEST_F(ReportEditing, PressesThatDoNotStartAnEdit)
{
    Press(1, COL_NAME, 1000);
    Press(1, COL_NAME, 1200); // a double-click on a row that was not selected
    EXPECT_FALSE(m_list.Editor().IsEditing());
    Press(1, COL_PATH, 5000); // not an editable column
    EXPECT_FALSE(m_list.Editor().IsEditing());
    Press(1, COL_NAME, 9000, Qt::RightButton);
    Press(1, COL_NAME, 13000, Qt::MiddleButton);
    EXPECT_FALSE(m_list.Editor().IsEditing());
    // Row 2 was not selected before this press, so the press only selects it.
    Press(2, COL_NAME, 17000); // another row: it is only selected
    EXPECT_FALSE(m_list.Editor().IsEditing());
    // Row 2 is now selected, so this press would open an edit if editing were still on.
    m_list.Editor().SetEditable(false);
    Press(2, COL_NAME, 21000);
    EXPECT_FALSE(m_list.Editor().IsEditing());
}

// The press at 5000 opens the edit, since it comes 4000 after the first. The press at 5200 comes
// 200 after that, so it is a double-click. It closes the edit without an edited signal.
TEST_F(ReportEditing, DoubleClickOnTheSelectedRowClosesTheEditItOpened)
{
    Press(0, COL_NAME, 1000);
    Press(0, COL_NAME, 5000);
    ASSERT_TRUE(m_list.Editor().IsEditing());
    Press(0, COL_NAME, 5200);
    EXPECT_FALSE(m_list.Editor().IsEditing());
    EXPECT_FALSE(m_view.m_editor);
    EXPECT_EQ(m_edited.size(), 0);
}

// Row and column -1 stand for a press outside any cell. Each round adds one 'x' to what was
// committed before, so the three commits leave b.m4axxx and three signals.
TEST_F(ReportEditing, PressElsewhereCommits)
{
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        ASSERT_TRUE(m_list.Editor().StartEdit(1, COL_NAME));
        m_view.m_strTyped += QLatin1Char('x');
        Press(-1, -1, 1000, button);
        EXPECT_FALSE(m_list.Editor().IsEditing());
    }
    EXPECT_EQ(m_list.Model().GetItemText(1, COL_NAME), QStringLiteral("b.m4axxx"));
    EXPECT_EQ(m_edited.size(), 3);
}

// The selection covers the characters before the last dot. With no dot it covers the whole text
// ("song" gives 4); with a leading dot it covers nothing; "x." gives 1. StartEdit is called
// directly here, which is why the Path column can be used even though it is not editable.
TEST_F(ReportEditing, SelectsTheTextBeforeTheLastDot)
{
    const struct {
        const char *text;
        int nLength;
    } cases[] = {{"song", 4}, {"a.b.m4a", 3}, {".hidden", 0}, {"", 0}, {"x.", 1}};
    for (const auto &c : cases) {
        m_list.SetItemText(2, COL_PATH, QString::fromLatin1(c.text));
        ASSERT_TRUE(m_list.Editor().StartEdit(2, COL_PATH));
        EXPECT_EQ(m_view.m_editor->nSelectLength, c.nLength) << c.text;
    }
    // Only a Name edit keeps the text to undo a rename with.
    EXPECT_EQ(m_list.Editor().GetTextBeforeEdit(), QString());
}

// Every row is selected first. Opening the edit leaves row 2 as the only selected row, and it is
// also focused.
TEST_F(ReportEditing, StartEditSelectsTheRowAloneAndChecksItsRange)
{
    m_list.States().SetItemStatesWhere(STATE_ANY, STATE_SELECTED);
    ASSERT_TRUE(m_list.Editor().StartEdit(2, COL_SIZE));
    EXPECT_EQ(m_list.States().CountItems(STATE_SELECTED), 1);
    EXPECT_EQ(m_list.States().GetItemStates(2), STATE_SELECTED | STATE_FOCUSED);
    EXPECT_EQ(m_view.m_editor->alignment, Qt::AlignRight);
    // Asking again for the cell that is already being edited succeeds but does not show the editor
    // a second time (m_nShown stays 1).
    EXPECT_TRUE(m_list.Editor().StartEdit(2, COL_SIZE));
    EXPECT_EQ(m_view.m_nShown, 1);
    // Row 3 is one past the last row. The failed calls that follow leave the open edit where it
    // was.
    EXPECT_FALSE(m_list.Editor().StartEdit(3, COL_NAME));
    EXPECT_FALSE(m_list.Editor().StartEdit(0, FILELIST_COLUMN_COUNT));
    EXPECT_FALSE(m_list.Editor().StartEdit(-1, COL_NAME));
    EXPECT_EQ(Cell(), std::make_pair(2, int(COL_SIZE)));
}

// Enter with the text unchanged closes the edit without a signal. Esc throws the typed text away.
// Keypad Enter commits, and the signal carries (row, column).
TEST_F(ReportEditing, EnterCommitsAChangeEscCancels)
{
    m_list.Editor().StartEdit(0, COL_NAME);
    EXPECT_EQ(Key(Qt::Key_Return), KeyRoute::Consumed);
    EXPECT_EQ(m_edited.size(), 0); // unchanged text

    m_list.Editor().StartEdit(0, COL_NAME);
    m_view.m_strTyped = QStringLiteral("other.m4a");
    EXPECT_EQ(Key(Qt::Key_Escape), KeyRoute::Consumed);
    EXPECT_EQ(Names()[0], QStringLiteral("song.m4a"));

    m_list.Editor().StartEdit(0, COL_NAME);
    m_view.m_strTyped = QStringLiteral("Song.m4a");
    EXPECT_EQ(Key(Qt::Key_Enter, Qt::KeypadModifier), KeyRoute::Consumed);
    EXPECT_EQ(Names()[0], QStringLiteral("Song.m4a"));
    ASSERT_EQ(m_edited.size(), 1);
    EXPECT_EQ(m_edited[0], QVariantList({0, int(COL_NAME)}));
    EXPECT_FALSE(m_view.m_editor);
}

// A name that holds bytes that are not UTF-8 or control characters is edited as the list shows it,
// escaped; what the user leaves of the escapes stands for the same bytes and characters.
TEST_F(ReportEditing, EditsANameAsTheListShowsIt)
{
    struct Case {
        QByteArray name;
        QString strShown;
        QString strTyped;
        QByteArray renamed;
    };
    // Each case gives the raw name bytes, the escaped text the list shows for them, what the user
    // types, and the bytes expected after the rename.
    const Case cases[] = {
        {"M\xfcller.m4a", QStringLiteral("M\\xfcller.m4a"), QStringLiteral("M\\xfcller 2.m4a"),
         "M\xfcller 2.m4a"},
        {"tab\there.m4a", QStringLiteral("tab\\there.m4a"), QStringLiteral("tab\\there!.m4a"),
         "tab\there!.m4a"},
        {"caf\xe9\x1b.m4a", QStringLiteral("caf\\xe9\\x1b.m4a"),
         QStringLiteral("caf\\xc3\\xa9.m4a"), "caf\xc3\xa9.m4a"},
        // A backslash of the name's own stays one.
        {"a\\b\xff.m4a", QStringLiteral("a\\b\\xff.m4a"), QStringLiteral("a\\b\\xff\\.m4a"),
         "a\\b\xff\\.m4a"},
    };
    for (const Case &c : cases) {
        // PathFromBytes turns the raw bytes into the model's text, and PathToBytes below turns the
        // renamed text back into bytes for the comparison.
        const QString strName = PathFromBytes(c.name);
        m_list.Model().SetItemText(1, COL_NAME, strName);
        m_list.Editor().StartEdit(1, COL_NAME);
        ASSERT_TRUE(m_view.m_editor);
        EXPECT_EQ(m_view.m_editor->strText, c.strShown) << c.name.constData();
        // The editor opens with exactly what the display role shows in that cell.
        EXPECT_EQ(m_view.m_editor->strText, m_list.Model().index(1, COL_NAME).data().toString());
        // Left as it was, it changes nothing.
        m_view.m_strTyped = c.strShown;
        // Because the shown text is committed unchanged, this commit emits no signal. Only the
        // second commit of each case counts towards the total of 4.
        Key(Qt::Key_Return);
        EXPECT_EQ(m_list.Model().GetItemText(1, COL_NAME), strName);
        m_list.Editor().StartEdit(1, COL_NAME);
        m_view.m_strTyped = c.strTyped;
        Key(Qt::Key_Return);
        EXPECT_EQ(PathToBytes(m_list.Model().GetItemText(1, COL_NAME)), c.renamed)
            << c.name.constData();
    }
    EXPECT_EQ(m_edited.size(), 4);
}

// Name, Size and Modified become editable. Adding a column twice, or adding one past the last
// column, returns false.
TEST_F(ReportEditing, TabCyclesTheEditableColumns)
{
    m_list.Editor().AddEditableColumn(COL_SIZE);
    m_list.Editor().AddEditableColumn(COL_MODIFIED);
    EXPECT_FALSE(m_list.Editor().AddEditableColumn(COL_SIZE));
    EXPECT_FALSE(m_list.Editor().AddEditableColumn(FILELIST_COLUMN_COUNT));
    m_list.Editor().StartEdit(1, COL_NAME);
    m_view.m_strTyped = QStringLiteral("x.m4a");
    // Tab commits the typed text, then moves to the next editable column in the row, in the order
    // Name, Size, Modified, and wraps from Modified back to Name.
    Key(Qt::Key_Tab);
    EXPECT_EQ(Names()[1], QStringLiteral("x.m4a")); // committed on the way
    EXPECT_EQ(Cell(), std::make_pair(1, int(COL_SIZE)));
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Cell(), std::make_pair(1, int(COL_NAME)));
    // Backtab, and Tab with Shift held, both move backwards.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Cell(), std::make_pair(1, int(COL_MODIFIED)));
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Cell(), std::make_pair(1, int(COL_SIZE)));
    EXPECT_EQ(m_view.m_ensured.back(), std::make_pair(1, int(COL_SIZE)));
    // From a column that is not editable, Tab goes to the first editable one.
    m_list.Editor().StartEdit(1, COL_PATH);
    Key(Qt::Key_Tab);
    EXPECT_EQ(Cell(), std::make_pair(1, int(COL_NAME)));
}

// Down from the last row wraps to row 0 and commits on the way. The selection and focus follow the
// edit. Up from row 0 wraps to row 2.
TEST_F(ReportEditing, UpAndDownWrapAround)
{
    m_list.Editor().StartEdit(2, COL_NAME);
    m_view.m_strTyped = QStringLiteral("z.m4a");
    Key(Qt::Key_Down);
    EXPECT_EQ(Cell(), std::make_pair(0, int(COL_NAME)));
    EXPECT_EQ(Names()[2], QStringLiteral("z.m4a"));
    EXPECT_EQ(m_list.States().FindNextItem(STATE_SELECTED | STATE_FOCUSED, -1), 0);
    Key(Qt::Key_Up);
    EXPECT_EQ(Cell(), std::make_pair(2, int(COL_NAME)));
    Key(Qt::Key_Up);
    EXPECT_EQ(Cell(), std::make_pair(1, int(COL_NAME)));
    EXPECT_EQ(m_view.m_ensured.back(), std::make_pair(1, int(COL_NAME)));
}

// With no edit open, Delete and Ctrl+A are left to default handling and Space is consumed by the
// list. Once an edit is open, all of these go to the editor. The row count staying 3 shows that
// Delete removed no row.
TEST_F(ReportEditing, EditorKeysNeverReachTheListOrWindow)
{
    EXPECT_EQ(m_list.RouteKey(Qt::Key_Delete, Qt::NoModifier), KeyRoute::Default);
    EXPECT_EQ(m_list.RouteKey(Qt::Key_A, Qt::ControlModifier), KeyRoute::Default);
    EXPECT_EQ(Key(Qt::Key_Space), KeyRoute::Consumed);
    m_list.Editor().StartEdit(0, COL_NAME);
    for (const auto &[nKey, modifiers] :
         std::vector<std::pair<int, Qt::KeyboardModifiers>>{{Qt::Key_Delete, Qt::NoModifier},
                                                            {Qt::Key_A, Qt::ControlModifier},
                                                            {Qt::Key_Left, Qt::NoModifier},
                                                            {Qt::Key_Right, Qt::ShiftModifier},
                                                            {Qt::Key_Home, Qt::NoModifier},
                                                            {Qt::Key_Space, Qt::NoModifier},
                                                            {Qt::Key_F2, Qt::NoModifier}}) {
        EXPECT_EQ(m_list.RouteKey(nKey, modifiers), KeyRoute::Editor) << nKey;
        EXPECT_EQ(Key(nKey, modifiers), KeyRoute::Editor) << nKey;
    }
    EXPECT_TRUE(m_list.Editor().IsEditing());
    EXPECT_EQ(m_list.Model().rowCount(), 3);
}

// Scrolling and resizing a column both cancel the edit: the typed "lost.m4a" is dropped and no
// signal is sent. A header click instead commits the edit before it acts.
TEST_F(ReportEditing, ScrollingAndHeaderTrackingCancelAHeaderClickCommits)
{
    m_list.Editor().StartEdit(0, COL_NAME);
    m_view.m_strTyped = QStringLiteral("lost.m4a");
    m_list.OnScrolled();
    EXPECT_FALSE(m_list.Editor().IsEditing());
    m_list.Editor().StartEdit(0, COL_NAME);
    m_view.m_strTyped = QStringLiteral("lost.m4a");
    m_list.OnColumnResized(COL_PATH, 90);
    EXPECT_FALSE(m_list.Editor().IsEditing());
    EXPECT_EQ(m_edited.size(), 0);

    m_list.Editor().StartEdit(0, COL_NAME);
    m_view.m_strTyped = QStringLiteral("a.m4a");
    m_list.OnHeaderClicked(COL_NAME);
    EXPECT_FALSE(m_list.Editor().IsEditing());
    EXPECT_EQ(m_edited.size(), 1);
    EXPECT_EQ(Names(), QStringList({"a.m4a", "b.m4a", "c.m4a"}));
}

// Without ending the edit first, the editor would stay on row 0, which the sort gives to
// another file, and a later Enter would rename that file.
TEST_F(ReportEditing, SortEndsTheEditBeforeRowsMove)
{
    // The sizes 0, 1 and 2 tag each record, so the test can check which file ends up in which row
    // after the sort.
    for (int r = 0; r < 3; ++r)
        m_list.Model().GetItemRecord(r)->dSizeMB = r;
    m_list.Editor().StartEdit(0, COL_NAME);
    m_view.m_strTyped = QStringLiteral("z.m4a");
    m_list.Model().SortKeys() = {{COL_NAME, 1}};
    // The sort commits the edit first, so z.m4a is the name that is sorted. The Enter that follows
    // finds no edit open.
    m_list.SortRows(0, 2, true);
    EXPECT_FALSE(m_list.Editor().IsEditing());
    Key(Qt::Key_Return);
    ASSERT_EQ(Names(), QStringList({"b.m4a", "c.m4a", "z.m4a"}));
    // Size 0 belongs to the file that was song.m4a, which now sits in row 2 as z.m4a.
    EXPECT_EQ(m_list.Model().GetItemRecord(2)->dSizeMB, 0.0);
    EXPECT_EQ(m_edited.size(), 1);
}

// Deleting the edited row cancels the edit. Deleting any other row commits first. After the two
// deletions only the edited file is left, in row 0.
TEST_F(ReportEditing, RowChangesEndTheEdit)
{
    m_list.Editor().StartEdit(1, COL_NAME);
    m_view.m_strTyped = QStringLiteral("gone.m4a");
    m_list.DeleteItem(1, false); // the edited row: cancelled
    EXPECT_EQ(m_edited.size(), 0);
    EXPECT_FALSE(m_list.Editor().IsEditing());

    m_list.Editor().StartEdit(1, COL_NAME);
    m_view.m_strTyped = QStringLiteral("kept.m4a");
    m_list.DeleteItem(0, false); // another row: committed first
    EXPECT_EQ(Names(), QStringList({"kept.m4a"}));

    // Adding a row, changing a cell, inserting a column and switching editing off each commit the
    // open edit. Each commit adds one '!', four in all.
    for (const auto &change : std::vector<std::function<void()>>{
             [this] { AddRow(QStringLiteral("new.m4a")); },
             [this] { m_list.SetItemText(0, COL_PATH, QStringLiteral("/x/")); },
             [this] { m_list.InsertColumn(8, QStringLiteral("Extra"), Qt::AlignLeft, 50); },
             [this] { m_list.Editor().SetEditable(false); }}) {
        m_list.Editor().StartEdit(0, COL_NAME);
        m_view.m_strTyped += QLatin1Char('!');
        change();
        EXPECT_FALSE(m_list.Editor().IsEditing());
    }
    EXPECT_EQ(Names()[0], QStringLiteral("kept.m4a!!!!"));
}

// A listener to edited runs after the edit has closed, so it can put back the name kept by
// GetTextBeforeEdit. EndEdit(true) still reports the commit.
TEST_F(ReportEditing, ListenerMayPutTheOldNameBack)
{
    QObject::connect(&m_list.Editor(), &CReportEditor::edited, [this](int nRow, int nColumn) {
        EXPECT_FALSE(m_list.Editor().IsEditing());
        m_list.SetItemText(nRow, nColumn, m_list.Editor().GetTextBeforeEdit());
    });
    m_list.Editor().StartEdit(0, COL_NAME);
    m_view.m_strTyped = QStringLiteral("taken.m4a");
    EXPECT_TRUE(m_list.Editor().EndEdit(true));
    EXPECT_EQ(Names()[0], QStringLiteral("song.m4a"));
}

} // namespace
