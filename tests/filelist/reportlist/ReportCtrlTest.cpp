/*
 * Drives the real report control in a shown, active window with QTest mouse and key events, then
 * checks both the Qt widgets and the CReportList behind them. The fixture sets up the list's
 * columns, a Name sort key and an editable Name column before it builds the control over that
 * list. Its helpers turn rows and columns into viewport points, so each test clicks, drags and
 * types as a user would. Parameterised suites cover the keys that move or end an edit, the other
 * events that end one, the fixed cell colours and when the empty-list hint appears.
 */
#include "filelist/reportlist/qt/ReportCtrl.h"
#include "filelist/FileListColumns.h"
#include "filelist/reportlist/ReportColours.h"
#include "filelist/reportlist/ReportList.h"
#include "filelist/reportlist/ReportTexts.h"
#include "platform/NumberText.h"
#include "support/AccessibleEvents.h"
#include "support/AccessibleText.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// The real control in an active window, over a list with the file list's columns, Name
// editable. Its helpers are public for the tables of cases.
class ReportCtrlTest : public ::testing::Test
{
public:
    // The control is built only after the list has its eight columns, its Name sort key and
    // editing on Name. The window then gets a size of 900 by 300, which the drags and tips below
    // work within.
    ReportCtrlTest()
    {
        for (int c = 0; c < FILELIST_COLUMN_COUNT; ++c)
            m_list.InsertColumn(c, ColumnHeading(c), ColumnAlignment(c),
                                g_arrDefaultColumnWidths[size_t(c)]);
        // The flag 1 means ascending; the screen-reader test below hears Name as "sorted
        // ascending".
        m_list.Model().SortKeys() = {{COL_NAME, 1}};
        m_list.Editor().SetEditable(true);
        m_list.Editor().AddEditableColumn(COL_NAME);
        m_pCtrl = new CReportCtrl(m_list, &m_window);
        auto *pLayout = new QVBoxLayout(&m_window);
        pLayout->addWidget(m_pCtrl);
        m_window.resize(900, 300);
    }

    // Focus, popup menus and tooltips need an active window. The assertion stops the test if the
    // window never becomes active within QTest's wait.
    void SetUp() override
    {
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    // Fills only the first four cells: Name, Path, Type and Size, with Size shown to two decimals.
    // The row is appended at the end, and dSizeMB is what the Size column sorts by.
    void AddRow(const QString &strName, double dSizeMB = 1.0, bool bUnreadable = false)
    {
        FileListRow row;
        row.entry.bUnreadable = bUnreadable;
        row.entry.dSizeMB = dSizeMB;
        row.cells = QStringList{strName, QStringLiteral("/music/"), QStringLiteral("M4A"),
                                NumberText(dSizeMB, 2)};
        m_list.InsertItems(Model().rowCount(), {{row}});
    }
    void AddRows(const QStringList &names)
    {
        for (const QString &strName : names)
            AddRow(strName);
    }

    CReportModel &Model() { return m_list.Model(); }
    QHeaderView &Header() { return *m_pCtrl->header(); }
    // The control's line edit child is the in-place editor; it is hidden whenever no edit is open.
    QLineEdit &EditBox() { return *m_pCtrl->findChild<QLineEdit *>(); }
    QStringList Names() const
    {
        QStringList names;
        for (int r = 0; r < m_list.Model().rowCount(); ++r)
            names << m_list.Model().GetItemText(r, COL_NAME);
        return names;
    }
    std::pair<int, int> EditCell() const
    {
        return {m_list.Editor().EditRow(), m_list.Editor().EditColumn()};
    }

    // Points in the viewports: a cell's centre, a heading's centre, a divider.
    QPoint Cell(int nRow, int nColumn) const
    {
        // visualRect is in viewport coordinates, which is what QTest clicks on the viewport
        // expect.
        return m_pCtrl->visualRect(m_list.Model().index(nRow, nColumn)).center();
    }
    QPoint Heading(int nColumn)
    {
        // Heading and Divider account for sectionViewportPosition, so horizontal scrolling and
        // moved columns are taken into account.
        return {Header().sectionViewportPosition(nColumn) + Header().sectionSize(nColumn) / 2,
                Header().height() / 2};
    }
    QPoint Divider(int nColumn)
    {
        // This is the last pixel inside the section's right edge, where the header starts a resize
        // rather than a move or a click.
        return {Header().sectionViewportPosition(nColumn) + Header().sectionSize(nColumn) - 1,
                Header().height() / 2};
    }

    void Click(int nRow, int nColumn, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(m_pCtrl->viewport(), button, {}, Cell(nRow, nColumn));
    }
    // Drags on the header from one point to another, in steps as a hand would.
    void DragHeader(QPoint ptFrom, QPoint ptTo)
    {
        // Each step moves a quarter of the way. From x 100 to 140 the moves are 110, 120, 130 and
        // 140, so the header sees motion before the release.
        QWidget *pViewport = Header().viewport();
        QTest::mousePress(pViewport, Qt::LeftButton, {}, ptFrom);
        for (int nStep = 1; nStep <= 4; ++nStep)
            QTest::mouseMove(pViewport, ptFrom + (ptTo - ptFrom) * nStep / 4);
        QTest::mouseRelease(pViewport, Qt::LeftButton, {}, ptTo);
    }
    // A right-click through the window system, which turns it into a context menu request.
    QMenu *HeaderMenu(int nColumn)
    {
        QWindow *pWindow = m_window.windowHandle();
        // Events sent to a QWindow use window coordinates, so the heading's point is mapped from
        // the header viewport to m_window.
        const QPoint pt = Header().viewport()->mapTo(&m_window, Heading(nColumn));
        QTest::mouseClick(pWindow, Qt::RightButton, {}, pt);
        // This is null when no popup opened, which callers assert against.
        return qobject_cast<QMenu *>(QApplication::activePopupWidget());
    }
    void ChooseFromHeaderMenu(int nColumn)
    {
        // The menu is always opened on Name's heading; nColumn chooses only which entry is
        // clicked. The asserts end just this helper, not the calling test.
        QMenu *pMenu = HeaderMenu(COL_NAME);
        ASSERT_TRUE(pMenu);
        QAction *pEntry = EntryFor(*pMenu, nColumn);
        ASSERT_TRUE(pEntry);
        QTest::mouseClick(pMenu, Qt::LeftButton, {}, pMenu->actionGeometry(pEntry).center());
    }
    static QAction *EntryFor(const QMenu &menu, int nColumn)
    {
        // Entries are matched by their heading text, and the result is null when none matches.
        for (QAction *pAction : menu.actions())
            if (pAction->text() == ColumnHeading(nColumn))
                return pAction;
        return nullptr;
    }
    void Key(int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The key goes to whichever widget has focus: the line edit while an edit is open,
        // otherwise the control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(nKey), modifiers);
    }

    CReportList m_list; // outlives the window and the control in it
    QWidget m_window;
    CReportCtrl *m_pCtrl;
};

TEST_F(ReportCtrlTest, HeaderMenuHasAnEntryPerHeadingWithNameAndPathFixed)
{
    QMenu *pMenu = HeaderMenu(COL_SIZE);
    ASSERT_TRUE(pMenu);
    const QList<QAction *> actions = pMenu->actions();
    // There is one entry per column plus one separator. The separator is the fourth action, after
    // the first three headings.
    ASSERT_EQ(actions.size(), FILELIST_COLUMN_COUNT + 1);
    EXPECT_TRUE(actions[3]->isSeparator());
    QStringList texts;
    for (const QAction *pAction : actions) {
        if (pAction->isSeparator())
            continue;
        texts << pAction->text();
        EXPECT_TRUE(pAction->isCheckable());
        EXPECT_TRUE(pAction->isChecked()) << pAction->text().toStdString();
        // texts already includes this entry, so the first two headings, Name and Path, must be
        // disabled and every other entry enabled.
        const bool bFixed = texts.size() <= 2;
        EXPECT_EQ(pAction->isEnabled(), !bFixed) << pAction->text().toStdString();
    }
    EXPECT_EQ(texts, Model().Headings());
    pMenu->close();
}

TEST_F(ReportCtrlTest, MenuRequestedFromTheKeyboardShowsNothing)
{
    const QPoint pt = Heading(COL_SIZE);
    // A context menu event from the keyboard is sent straight to the viewport; unlike the
    // right-click, it must open no popup.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, pt, Header().viewport()->mapToGlobal(pt));
    QApplication::sendEvent(Header().viewport(), &event);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(ReportCtrlTest, HiddenColumnMovesLeftAndComesBackAtTheRightWithItsWidth)
{
    // Dragging Type's divider 34 px to the right widens it by that much. The same width must
    // survive being hidden and shown again.
    DragHeader(Divider(COL_TYPE), Divider(COL_TYPE) + QPoint(34, 0));
    ASSERT_EQ(Header().sectionSize(COL_TYPE), g_arrDefaultColumnWidths[COL_TYPE] + 34);

    ChooseFromHeaderMenu(COL_TYPE);
    EXPECT_TRUE(Header().isSectionHidden(COL_TYPE));
    // Hiding a column moves it to visual position 0.
    EXPECT_EQ(Header().visualIndex(COL_TYPE), 0);
    QMenu *pMenu = HeaderMenu(COL_NAME);
    ASSERT_TRUE(pMenu);
    EXPECT_FALSE(EntryFor(*pMenu, COL_TYPE)->isChecked());
    pMenu->close();

    // A hidden column keeps its width through a fit of every column.
    m_pCtrl->setFocus();
    // Ctrl with the keypad plus fits every column to its cells, but the hidden Type must neither
    // be shown nor resized.
    Key(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_TRUE(Header().isSectionHidden(COL_TYPE));

    ChooseFromHeaderMenu(COL_TYPE);
    EXPECT_FALSE(Header().isSectionHidden(COL_TYPE));
    // Shown again, Type lands at the last visual position, 7, with its widened width.
    EXPECT_EQ(Header().visualIndex(COL_TYPE), FILELIST_COLUMN_COUNT - 1);
    EXPECT_EQ(Header().sectionSize(COL_TYPE), g_arrDefaultColumnWidths[COL_TYPE] + 34);
}

TEST_F(ReportCtrlTest, ColumnDroppedAmongHiddenOnesLandsJustRightOfThem)
{
    m_list.ShowColumn(COL_TYPE, false);
    m_list.ShowColumn(COL_DURATION, false);
    // The two hidden columns take visual positions 0 and 1, which puts Name at 2.
    ASSERT_EQ(Header().visualIndex(COL_NAME), 2);

    // The drop point x 2 lies over hidden sections, yet Frequency lands at 2, just right of them,
    // and pushes Name to 3.
    DragHeader(Heading(COL_FREQUENCY), QPoint(2, Header().height() / 2));
    EXPECT_EQ(Header().visualIndex(COL_FREQUENCY), 2);
    EXPECT_EQ(Header().visualIndex(COL_NAME), 3);

    // Dropped onto the hidden columns themselves, as the header may report it.
    Header().moveSection(Header().visualIndex(COL_CHANNEL), 0);
    EXPECT_EQ(m_list.Columns().Order(),
              (std::vector<int>{COL_DURATION, COL_TYPE, COL_CHANNEL, COL_FREQUENCY, COL_NAME,
                                COL_PATH, COL_SIZE, COL_MODIFIED}));
    // Every visual position in the header must name the same column as the list's order.
    for (int nPosition = 0; nPosition < FILELIST_COLUMN_COUNT; ++nPosition)
        EXPECT_EQ(Header().logicalIndex(nPosition), m_list.Columns().Order()[size_t(nPosition)]);
}

TEST_F(ReportCtrlTest, DividerDoubleClickAndCtrlKeypadPlusFitColumnsToTheirCells)
{
    const QString strLong = QStringLiteral("a rather long file name for the column.m4a");
    AddRows({QStringLiteral("short.m4a"), strLong});
    // This is the pixel width of the longest Name text; a fitted column must be at least this wide
    // but less than 40 px wider.
    const int nLongWidth = m_pCtrl->fontMetrics().horizontalAdvance(strLong);

    QTest::mouseDClick(Header().viewport(), Qt::LeftButton, {}, Divider(COL_NAME));
    EXPECT_GE(Header().sectionSize(COL_NAME), nLongWidth);
    EXPECT_LT(Header().sectionSize(COL_NAME), nLongWidth + 40);

    // Both columns are widened to 500 so the fit can be seen to shrink them.
    Header().resizeSection(COL_NAME, 500);
    Header().resizeSection(COL_PATH, 500);
    m_pCtrl->setFocus();
    Key(Qt::Key_Plus, Qt::ControlModifier); // the main keyboard's plus fits nothing
    EXPECT_EQ(Header().sectionSize(COL_NAME), 500);
    Key(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_LT(Header().sectionSize(COL_NAME), nLongWidth + 40);
    // Path holds only "/music/", so fitting takes it below 100 px.
    EXPECT_LT(Header().sectionSize(COL_PATH), 100);
}

TEST_F(ReportCtrlTest, HeaderClicksSortByTwoKeysKeepingSelectionAndFocus)
{
    AddRow(QStringLiteral("b"), 2.0);
    AddRow(QStringLiteral("a"), 10.25);
    AddRow(QStringLiteral("c"), 2.0);
    AddRow(QStringLiteral("d"), 9.5);
    Click(2, COL_PATH); // c
    // Row 2 (c) is clicked, then Ctrl-clicks add d and a. The second Ctrl-click on a unselects it
    // but leaves it current.
    QTest::mouseClick(m_pCtrl->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      Cell(3, COL_PATH)); // d
    QTest::mouseClick(m_pCtrl->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      Cell(1, COL_PATH)); // a
    QTest::mouseClick(m_pCtrl->viewport(), Qt::LeftButton, Qt::ControlModifier, Cell(1, COL_PATH));
    QSignalSpy sorted(&Model(), &CReportModel::sorted);

    QTest::mouseClick(Header().viewport(), Qt::LeftButton, {}, Heading(COL_SIZE));
    // Sizes 2.0, 2.0, 9.5 and 10.25 sort ascending. The two 2.0 rows fall back to Name, b before
    // c.
    EXPECT_EQ(Names(), (QStringList{"b", "c", "d", "a"}));
    QTest::mouseClick(Header().viewport(), Qt::LeftButton, {}, Heading(COL_SIZE));
    // Equal sizes follow Name in the primary key's direction.
    EXPECT_EQ(Names(), (QStringList{"a", "d", "c", "b"}));
    // One sorted signal per click. The arguments of the last one are the column and false, the
    // descending direction.
    ASSERT_EQ(sorted.size(), 2);
    EXPECT_EQ(sorted.last(), (QVariantList{COL_SIZE, false}));

    QStringList selected;
    for (const QModelIndex &index : m_pCtrl->selectionModel()->selectedRows())
        selected << Model().GetItemText(index.row(), COL_NAME);
    selected.sort();
    // The selection follows c and d to their new rows, and a stays current though it is
    // unselected.
    EXPECT_EQ(selected, (QStringList{"c", "d"}));
    EXPECT_EQ(Model().GetItemText(m_pCtrl->currentIndex().row(), COL_NAME), QStringLiteral("a"));
}

// A screen reader hears the arrows of the headings as words, and the hint of an empty list as
// the list's description.
TEST_F(ReportCtrlTest, ScreenReadersHearTheSortStateAndTheEmptyListHint)
{
    QStringList hints;
    // The hint changes with uptime every HINT_PERIOD_MS, so one text is gathered per period for
    // four periods. The description only has to match one of them.
    for (uint32_t nUptime = 0; nUptime < 4 * HINT_PERIOD_MS; nUptime += HINT_PERIOD_MS)
        hints << EmptyListHint(nUptime);
    m_list.SetShowTips(true);
    // The control is repainted, and the description is checked after each repaint, once with the
    // list empty and once with rows.
    m_pCtrl->viewport()->repaint();
    EXPECT_TRUE(hints.contains(AccessibleDescription(m_pCtrl)))
        << AccessibleDescription(m_pCtrl).toStdString();
    AddRows({QStringLiteral("a"), QStringLiteral("b")});
    m_pCtrl->viewport()->repaint();
    EXPECT_EQ(AccessibleDescription(m_pCtrl), QString());

    // The arrows as the main window shows them.
    QObject::connect(&Model(), &CReportModel::sorted, &Model(), &CReportModel::ShowSortImages);
    // With Size as the primary key, Name becomes key 2 and follows Size's direction: both
    // ascending after one click, both descending after the next.
    QTest::mouseClick(Header().viewport(), Qt::LeftButton, {}, Heading(COL_SIZE));
    EXPECT_EQ(AccessibleHeadings(m_pCtrl).mid(0, 4),
              (QStringList{"Name, sorted ascending, key 2", "Path", "Type",
                           "Size(MB), sorted ascending"}));
    QTest::mouseClick(Header().viewport(), Qt::LeftButton, {}, Heading(COL_SIZE));
    EXPECT_EQ(AccessibleHeadings(m_pCtrl).mid(0, 4),
              (QStringList{"Name, sorted descending, key 2", "Path", "Type",
                           "Size(MB), sorted descending"}));
}

// When the list gets the keyboard back (a menu or a dialog closed), a screen reader is taken to
// its current cell, not left on the list as a whole.
TEST_F(ReportCtrlTest, FocusComingBackLandsOnTheCurrentCell)
{
    AddRows({QStringLiteral("a.m4a"), QStringLiteral("b.m4a")});
    // The button takes focus away so that setFocus on the control is a real return of focus.
    auto *pElsewhere = new QPushButton(QStringLiteral("elsewhere"), &m_window);
    pElsewhere->show();
    // Clicking row 1 makes it current; the last focus event must carry the text of row 1's cell in
    // the current column.
    Click(1, COL_PATH);
    pElsewhere->setFocus();
    CAccessibleEventRecorder events;
    m_pCtrl->setFocus();
    // Lets the recorder receive the accessibility events that the focus change queued.
    QCoreApplication::processEvents();
    const std::vector<QString> focused = events.Names(QAccessible::Focus);
    ASSERT_FALSE(focused.empty());
    EXPECT_EQ(focused.back(),
              m_pCtrl->model()->index(1, m_pCtrl->currentIndex().column()).data().toString())
        << focused.back().toStdString();
}

// A cell whose text is cut short with "..." shows it whole as a tip; one that fits shows none.
TEST_F(ReportCtrlTest, TextCutShortShowsWholeAsATip)
{
    const QString strLong =
        QStringLiteral("a rather long name of a song, longer than its cell.m4a");
    AddRows({strLong, QStringLiteral("b.m4a")});
    // At 80 px the long name is cut short. The short name in row 1 and the Path cell of row 0 fit
    // and give no tip.
    Header().resizeSection(COL_NAME, 80);
    // Sends a tooltip help event to the cell's centre and returns the tip's text, or an empty
    // string when no tip is visible.
    const auto tipAt = [&](int nRow, int nColumn) {
        const QPoint pt = Cell(nRow, nColumn);
        QHelpEvent help(QEvent::ToolTip, pt, m_pCtrl->viewport()->mapToGlobal(pt));
        QApplication::sendEvent(m_pCtrl->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(1, COL_NAME), QString());
    EXPECT_EQ(tipAt(0, COL_PATH), QString());
    EXPECT_EQ(tipAt(0, COL_NAME), strLong);
    Header().resizeSection(COL_NAME, 600);
    // After Name is widened to 600 the text fits, so a new help event has to take the open tip
    // away. Eventually waits for that.
    tipAt(0, COL_NAME);
    EXPECT_TRUE(Eventually([] { return !QToolTip::isVisible(); }));
}

TEST_F(ReportCtrlTest, QtsOwnKeysAndEditingAreOff)
{
    AddRows({QStringLiteral("a.m4a"), QStringLiteral("b.m4a"), QStringLiteral("c.m4a")});
    Click(0, COL_NAME);
    // With Qt's own handling off, each of these keys leaves the current row, the single selection
    // and the hidden editor as they were.
    Key(Qt::Key_C);     // no keyboard search
    Key(Qt::Key_Space); // no selection toggled
    Key(Qt::Key_F2);    // no editing of the view's own
    EXPECT_EQ(m_pCtrl->currentIndex().row(), 0);
    EXPECT_EQ(m_list.States().CountItems(STATE_SELECTED), 1);
    EXPECT_TRUE(EditBox().isHidden());
}

// From the keyboard alone, rows apart from each other are chosen: Ctrl+Down moves the current row
// without selecting it, Ctrl+Space selects it, and again leaves it.
TEST_F(ReportCtrlTest, CtrlSpaceSelectsRowsApart)
{
    AddRows({QStringLiteral("a.m4a"), QStringLiteral("b.m4a"), QStringLiteral("c.m4a")});
    Click(0, COL_NAME);
    // Each Ctrl+Down moves the current row without selecting it, so two of them take it from row 0
    // to row 2.
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Space, Qt::ControlModifier);
    // FindNextItem from -1 finds the first selected row, 0, and from 0 finds the next one, 2.
    EXPECT_EQ(m_list.States().FindNextItem(STATE_SELECTED, -1), 0);
    EXPECT_EQ(m_list.States().FindNextItem(STATE_SELECTED, 0), 2);
    EXPECT_EQ(m_list.States().CountItems(STATE_SELECTED), 2);
    Key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(m_list.States().CountItems(STATE_SELECTED), 1);
}

TEST_F(ReportCtrlTest, SlowSecondClickEditsTheNameWithoutItsExtension)
{
    AddRows({QStringLiteral("a.m4a"), QStringLiteral("song.m4a")});
    // The first click on row 1 only makes it current, and a click on Path, which is not editable,
    // opens no edit.
    Click(1, COL_NAME);
    EXPECT_FALSE(m_list.Editor().IsEditing());
    Click(1, COL_PATH); // not an editable column
    EXPECT_FALSE(m_list.Editor().IsEditing());
    // A second click on the Name of the already current row opens the edit there.
    Click(1, COL_NAME);
    ASSERT_EQ(EditCell(), std::make_pair(1, int(COL_NAME)));
    EXPECT_TRUE(EditBox().isVisible());
    EXPECT_TRUE(EditBox().hasFocus());
    EXPECT_EQ(EditBox().text(), QStringLiteral("song.m4a"));
    EXPECT_EQ(EditBox().accessibleName(), QStringLiteral("New name"));
    // Only the part before the extension is selected, so typing replaces "song" and keeps ".m4a".
    EXPECT_EQ(EditBox().selectedText(), QStringLiteral("song"));
    const QRect rcCell = m_pCtrl->visualRect(Model().index(1, COL_NAME));
    // The line edit is placed over the cell being edited.
    EXPECT_TRUE(rcCell.contains(EditBox().geometry().center()));
}

// Keys while editing the last row's Name, with Name, Type and Duration editable in that order.
struct EditKeyCase {
    const char *pszName;
    int nKey;
    Qt::KeyboardModifiers modifiers;
    std::pair<int, int> cellAfter; // (-1, -1): the edit is over
};

class EditKeys : public ReportCtrlTest, public ::testing::WithParamInterface<EditKeyCase>
{
};

TEST_P(EditKeys, MoveOrEndTheEdit)
{
    // The edit starts on row 2's Name with "c" selected, so typing "x" makes "x.m4a".
    const EditKeyCase &c = GetParam();
    AddRows({QStringLiteral("a.m4a"), QStringLiteral("b.m4a"), QStringLiteral("c.m4a")});
    // Name, Type and Duration are editable in that order; Tab and Shift+Tab step through them.
    m_list.Editor().AddEditableColumn(COL_TYPE);
    m_list.Editor().AddEditableColumn(COL_DURATION);
    ASSERT_TRUE(m_list.Editor().StartEdit(2, COL_NAME));
    QSignalSpy edited(&m_list.Editor(), &CReportEditor::edited);

    QTest::keyClicks(&EditBox(), QStringLiteral("x"));
    Key(c.nKey, c.modifiers);
    EXPECT_EQ(EditCell(), c.cellAfter);
    EXPECT_EQ(EditBox().isVisible(), c.cellAfter.first >= 0);
    // Every key but Esc keeps the typed text and reports one edit, even when the edit moves on to
    // another cell.
    const bool bCommitted = c.nKey != Qt::Key_Escape;
    EXPECT_EQ(Model().GetItemText(2, COL_NAME),
              bCommitted ? QStringLiteral("x.m4a") : QStringLiteral("c.m4a"));
    EXPECT_EQ(edited.size(), bCommitted ? 1 : 0);
}

// From the last row, Down wraps to row 0 and Up goes to row 1. Shift+Tab from Name, the first
// editable column, wraps to Duration, the last one.
INSTANTIATE_TEST_SUITE_P(
    ReportCtrl, EditKeys,
    ::testing::Values(EditKeyCase{"Tab", Qt::Key_Tab, Qt::NoModifier, {2, COL_TYPE}},
                      EditKeyCase{
                          "ShiftTab", Qt::Key_Backtab, Qt::ShiftModifier, {2, COL_DURATION}},
                      EditKeyCase{"Down", Qt::Key_Down, Qt::NoModifier, {0, COL_NAME}},
                      EditKeyCase{"Up", Qt::Key_Up, Qt::NoModifier, {1, COL_NAME}},
                      EditKeyCase{"Enter", Qt::Key_Return, Qt::NoModifier, {-1, -1}},
                      EditKeyCase{"Esc", Qt::Key_Escape, Qt::NoModifier, {-1, -1}}),
    [](const ::testing::TestParamInfo<EditKeyCase> &caseInfo) { return caseInfo.param.pszName; });

// Enter with the text unchanged closes the edit without an edited signal. Focus returns to the
// control rather than to the next button.
TEST_F(ReportCtrlTest, EnterWithTheTextUnchangedReportsNoEdit)
{
    // Next in the focus chain after the editor: the focus must still go back to the list.
    QPushButton next(QStringLiteral("Next"), &m_window);
    next.show();
    AddRows({QStringLiteral("a.m4a")});
    ASSERT_TRUE(m_list.Editor().StartEdit(0, COL_NAME));
    QSignalSpy edited(&m_list.Editor(), &CReportEditor::edited);
    Key(Qt::Key_Return);
    EXPECT_FALSE(m_list.Editor().IsEditing());
    EXPECT_EQ(edited.size(), 0);
    EXPECT_TRUE(m_pCtrl->hasFocus());
}

// What ends an open edit besides its keys, and whether the typed text is kept.
struct EditEndCase {
    const char *pszName;
    std::function<void(ReportCtrlTest &)> action;
    bool bCommitted;
};

class EditEnds : public ReportCtrlTest, public ::testing::WithParamInterface<EditEndCase>
{
};

// The edit is opened on row 0 and "x" is typed. Each action then has to close the edit and hide
// the line edit, with the name kept as "x.m4a" or left as "a.m4a".
TEST_P(EditEnds, CommitOrCancel)
{
    AddRows({QStringLiteral("a.m4a"), QStringLiteral("b.m4a")});
    ASSERT_TRUE(m_list.Editor().StartEdit(0, COL_NAME));
    QTest::keyClicks(&EditBox(), QStringLiteral("x"));
    GetParam().action(*this);
    EXPECT_FALSE(m_list.Editor().IsEditing());
    EXPECT_TRUE(EditBox().isHidden());
    EXPECT_TRUE(Names().contains(GetParam().bCommitted ? QStringLiteral("x.m4a")
                                                       : QStringLiteral("a.m4a")));
}

// Presses in the list with any button, and a header click, keep the typed text. Scrolling by wheel
// or scroll bar, resizing a column or moving one drops it.
INSTANTIATE_TEST_SUITE_P(
    ReportCtrl, EditEnds,
    ::testing::Values(
        EditEndCase{"PressOnAnotherRow", [](ReportCtrlTest &test) { test.Click(1, COL_PATH); },
                    true},
        EditEndCase{"MiddleClick",
                    [](ReportCtrlTest &test) { test.Click(1, COL_PATH, Qt::MiddleButton); }, true},
        EditEndCase{"RightClick",
                    [](ReportCtrlTest &test) { test.Click(1, COL_PATH, Qt::RightButton); }, true},
        EditEndCase{"HeaderClick",
                    [](ReportCtrlTest &test) {
                        QTest::mouseClick(test.Header().viewport(), Qt::LeftButton, {},
                                          test.Heading(COL_SIZE));
                    },
                    true},
        EditEndCase{"Wheel",
                    [](ReportCtrlTest &test) {
                        QWidget *pViewport = test.m_pCtrl->viewport();
                        const QPointF pt = pViewport->rect().center();
                        // An angle delta of -120 is one notch of the wheel towards the bottom.
                        QWheelEvent wheel(pt, pViewport->mapToGlobal(pt), {}, {0, -120},
                                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
                        QApplication::sendEvent(pViewport, &wheel);
                    },
                    false},
        EditEndCase{"ScrollBar",
                    [](ReportCtrlTest &test) {
                        test.m_pCtrl->horizontalScrollBar()->triggerAction(
                            QAbstractSlider::SliderSingleStepAdd);
                    },
                    false},
        EditEndCase{"HeaderResize",
                    [](ReportCtrlTest &test) {
                        const QPoint pt = test.Divider(COL_PATH);
                        test.DragHeader(pt, pt + QPoint(30, 0));
                    },
                    false},
        EditEndCase{"HeaderDrag",
                    [](ReportCtrlTest &test) {
                        test.DragHeader(test.Heading(COL_SIZE), test.Heading(COL_PATH));
                    },
                    false}),
    [](const ::testing::TestParamInfo<EditEndCase> &caseInfo) { return caseInfo.param.pszName; });

TEST_F(ReportCtrlTest, EditorKeysNeverReachTheWindowsShortcuts)
{
    AddRows({QStringLiteral("a.m4a"), QStringLiteral("song.m4a")});
    QAction remove(QStringLiteral("Remove"));
    remove.setShortcut(Qt::Key_Delete);
    // Delete removes row 0 and Ctrl+A is only counted. Both actions, and the one for Esc, are
    // added to the window as shortcuts.
    QObject::connect(&remove, &QAction::triggered, [this] { m_list.DeleteItem(0, false); });
    QAction selectAll(QStringLiteral("Select All"));
    selectAll.setShortcut(Qt::CTRL | Qt::Key_A);
    QSignalSpy selectAllTriggered(&selectAll, &QAction::triggered);
    // A window that keeps Esc from closing it.
    QAction ignoreEscape(QStringLiteral("Ignore Esc"));
    ignoreEscape.setShortcut(Qt::Key_Escape);
    QSignalSpy escapeTriggered(&ignoreEscape, &QAction::triggered);
    m_window.addActions({&remove, &selectAll, &ignoreEscape});

    // Without an edit the window has the key.
    Click(0, COL_PATH);
    // Without an edit, Delete reaches the window's shortcut and removes "a.m4a".
    Key(Qt::Key_Delete);
    ASSERT_EQ(Names(), QStringList{QStringLiteral("song.m4a")});

    ASSERT_TRUE(m_list.Editor().StartEdit(0, COL_NAME));
    // The edit opens with "song" selected, so Delete removes it and leaves ".m4a".
    Key(Qt::Key_Delete); // removes the selected "song"
    EXPECT_EQ(EditBox().text(), QStringLiteral(".m4a"));
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(EditBox().selectedText(), QStringLiteral(".m4a"));
    // Right ends the selection with the cursor after all four characters, and Left brings it to 3.
    Key(Qt::Key_Right);
    Key(Qt::Key_Left);
    EXPECT_EQ(EditBox().cursorPosition(), 3);
    EXPECT_EQ(selectAllTriggered.size(), 0);
    EXPECT_EQ(Model().rowCount(), 1);
    EXPECT_TRUE(m_list.Editor().IsEditing());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(m_list.Editor().IsEditing());
    // Esc ends the edit, but the window's Esc action must not fire.
    EXPECT_EQ(escapeTriggered.size(), 0);
}

// Cells of the rows drawn under a dark desktop palette, sorted by Size with the column tinted.
struct CellColourCase {
    int nRow;
    int nColumn;
    uint32_t nBack;
};

class CellColours : public ReportCtrlTest, public ::testing::WithParamInterface<CellColourCase>
{
};

TEST_P(CellColours, FixedBackgroundsWithDarkText)
{
    QPalette dark;
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Window, QColor(45, 45, 45));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::WindowText, Qt::white);
    // A dark palette with white text; the cells must still use fixed light backgrounds and dark
    // text.
    m_window.setPalette(dark);
    AddRow(QStringLiteral("WWWW"), 1.0);
    AddRow(QStringLiteral("WWWW"), 2.0);
    AddRow(QStringLiteral("WWWW"), 3.0, true);
    // Sorting by Size tints that column. Clearing the selection keeps selection colours out of the
    // grabbed image.
    m_list.OnHeaderClicked(COL_SIZE);
    m_pCtrl->selectionModel()->clear();

    const CellColourCase &c = GetParam();
    const QImage image = m_pCtrl->viewport()->grab().toImage();
    const QRect rcCell = m_pCtrl->visualRect(Model().index(c.nRow, c.nColumn));
    // Short texts leave the middle of a cell to the background.
    EXPECT_EQ(image.pixelColor(rcCell.center()).rgb() & 0xFFFFFF, c.nBack);
    int nDarkest = 255;
    for (int y = rcCell.top(); y <= rcCell.bottom(); ++y)
        for (int x = rcCell.left(); x <= rcCell.right(); ++x)
            nDarkest = std::min(nDarkest, qGray(image.pixel(x, y)));
    // Some pixel of the cell must be darker than grey 96, which shows that the text is dark rather
    // than the palette's white.
    EXPECT_LT(nDarkest, 96);
}

// The unreadable third row has the same background in the sorted column as in any other.
INSTANTIATE_TEST_SUITE_P(ReportCtrl, CellColours,
                         ::testing::Values(CellColourCase{0, COL_NAME, EVEN_BACK},
                                           CellColourCase{0, COL_SIZE, EVEN_SORTED_BACK},
                                           CellColourCase{1, COL_NAME, ODD_BACK},
                                           CellColourCase{1, COL_SIZE, ODD_SORTED_BACK},
                                           CellColourCase{2, COL_NAME, UNREADABLE_BACK},
                                           CellColourCase{2, COL_SIZE, UNREADABLE_BACK}));

// The hint shows only in an empty list with hints on.
struct HintCase {
    const char *pszName;
    bool bShowTips;
    bool bWithRow;
    bool bHintShown;
};

class Hints : public ReportCtrlTest, public ::testing::WithParamInterface<HintCase>
{
};

TEST_P(Hints, ShowsInTheEmptyListOnly)
{
    m_list.SetShowTips(GetParam().bShowTips);
    if (GetParam().bWithRow)
        AddRow(QStringLiteral("a.m4a"));
    // The hint counts as shown when any pixel of the grabbed viewport has exactly
    // HINT_TEXT_COLOUR.
    const QImage image = m_pCtrl->viewport()->grab().toImage();
    int nHintPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            nHintPixels += (image.pixel(x, y) & 0xFFFFFF) == HINT_TEXT_COLOUR;
    EXPECT_EQ(nHintPixels > 0, GetParam().bHintShown);
}

// The hint needs both tips switched on and a list without rows.
INSTANTIATE_TEST_SUITE_P(ReportCtrl, Hints,
                         ::testing::Values(HintCase{"Empty", true, false, true},
                                           HintCase{"TipsOff", false, false, false},
                                           HintCase{"WithARow", true, true, false}),
                         [](const ::testing::TestParamInfo<HintCase> &caseInfo) {
                             return caseInfo.param.pszName;
                         });

} // namespace
