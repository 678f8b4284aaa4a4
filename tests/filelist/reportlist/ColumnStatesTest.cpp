/*
 * Tests how the report list keeps column order, widths and visibility together: a hidden column
 * moves to the left end of the order with width zero while its stored width is kept, and a shown
 * one returns at the right end with that width. Drags, fits, header menu commands and inserts all
 * treat the hidden block at the left as fixed, and name and path can never join it.
 */
#include "FakeReportView.h"

#include <gtest/gtest.h>

namespace
{

// Order() gives column indices in display order, as the fixture's list holds them.
class ReportColumns : public ::testing::Test, public ReportListFixture
{
protected:
    const CColumnStates &Columns() const { return m_list.Columns(); }
    std::vector<int> Order() const { return Columns().Order(); }
};

TEST_F(ReportColumns, HiddenColumnGoesFarLeftAndComesBackFarRightWithItsWidth)
{
    m_list.OnColumnResized(COL_TYPE, 77);
    ASSERT_TRUE(m_list.ShowColumn(COL_TYPE, false));
    // COL_TYPE is index 2, so hiding it moves it from slot 2 to slot 0.
    EXPECT_EQ(Order(), (std::vector<int>{2, 0, 1, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(Columns().IsVisible(COL_TYPE));
    EXPECT_EQ(Columns().Width(COL_TYPE), 0);
    EXPECT_EQ(Columns().StoredWidth(COL_TYPE), 77);

    ASSERT_TRUE(m_list.ShowColumn(COL_DURATION, false));
    // The latest hidden column goes left of those hidden before it.
    EXPECT_EQ(Order(), (std::vector<int>{5, 2, 0, 1, 3, 4, 6, 7}));
    EXPECT_EQ(Columns().HiddenCount(), 2);

    const int nLayouts = m_view.m_nLayouts;
    ASSERT_TRUE(m_list.ShowColumn(COL_TYPE, true));
    EXPECT_EQ(Order(), (std::vector<int>{5, 0, 1, 3, 4, 6, 7, 2}));
    EXPECT_EQ(Columns().Width(COL_TYPE), 77);
    // Showing a column asks the fake view for exactly one new layout; showing a visible column, or
    // hiding an index out of range, returns false.
    EXPECT_EQ(m_view.m_nLayouts, nLayouts + 1);
    EXPECT_FALSE(m_list.ShowColumn(COL_TYPE, true));
    EXPECT_FALSE(m_list.ShowColumn(FILELIST_COLUMN_COUNT, false));
}

TEST_F(ReportColumns, NameAndPathCannotBeHidden)
{
    EXPECT_FALSE(m_list.ShowColumn(COL_NAME, false));
    m_list.OnHeaderMenuCommand(COL_PATH);
    EXPECT_TRUE(Columns().IsVisible(COL_NAME));
    EXPECT_TRUE(Columns().IsVisible(COL_PATH));
    EXPECT_EQ(Columns().HiddenCount(), 0);
}

TEST_F(ReportColumns, HiddenColumnKeepsItsWidthAgainstDragAndFit)
{
    m_list.ShowColumn(COL_SIZE, false);
    m_list.OnColumnResized(COL_SIZE, 300);
    m_list.OnDividerDoubleClicked(COL_SIZE);
    m_list.OnKey(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(Columns().Width(COL_SIZE), 0);
    // 85 is the width stored before the hide; neither the drag to 300 nor the divider fit changes
    // it, and Ctrl with keypad plus fits only visible columns.
    EXPECT_EQ(Columns().StoredWidth(COL_SIZE), 85);
    // The fit all reached the shown columns.
    EXPECT_EQ(Columns().Width(COL_NAME), 200);
    EXPECT_EQ(Columns().Width(COL_CHANNEL), 207);
    // With -1 every visible column is a target; a hidden column yields none, a visible one only
    // itself.
    EXPECT_EQ(Columns().FitTargets(-1), (std::vector<int>{0, 1, 2, 4, 5, 6, 7}));
    EXPECT_EQ(Columns().FitTargets(COL_SIZE), std::vector<int>{});
    EXPECT_EQ(Columns().FitTargets(COL_TYPE), std::vector<int>{COL_TYPE});
}

TEST_F(ReportColumns, DroppedAmongHiddenColumnsLandsRightOfThem)
{
    m_list.ShowColumn(COL_TYPE, false);
    m_list.ShowColumn(COL_SIZE, false); // order 3 2 0 1 4 5 6 7
    m_list.OnColumnDropped(COL_CHANNEL, 0);
    // Channel dropped at slot 0 lands at slot 2, right of the two hidden columns; name dropped at
    // slot 6 lands there.
    EXPECT_EQ(Order(), (std::vector<int>{3, 2, 7, 0, 1, 4, 5, 6}));
    m_list.OnColumnDropped(COL_NAME, 6);
    EXPECT_EQ(Order(), (std::vector<int>{3, 2, 7, 1, 4, 5, 0, 6}));
    m_list.OnColumnDropped(COL_TYPE, 7); // a hidden column does not move
    EXPECT_EQ(Order(), (std::vector<int>{3, 2, 7, 1, 4, 5, 0, 6}));
    // A header drag cancels an open edit.
    AddRow(QStringLiteral("a.m4a"));
    m_list.Editor().StartEdit(0, COL_NAME);
    m_view.m_strTyped = QStringLiteral("b.m4a");
    m_list.OnColumnDropped(COL_PATH, 5);
    EXPECT_FALSE(m_list.Editor().IsEditing());
    EXPECT_EQ(Names(), QStringList{QStringLiteral("a.m4a")});
}

TEST_F(ReportColumns, HeaderMenuHasOneCheckableEntryPerHeading)
{
    m_list.ShowColumn(COL_MODIFIED, false);
    const std::vector<HeaderMenuEntry> entries = m_list.HeaderMenu();
    ASSERT_EQ(entries.size(), size_t(FILELIST_COLUMN_COUNT));
    for (int c = 0; c < FILELIST_COLUMN_COUNT; ++c) {
        // Each entry holds the heading, its command index, checked while visible, and enabled only
        // for columns after path.
        const HeaderMenuEntry expected{ColumnHeading(c), c, c != COL_MODIFIED, c > COL_PATH,
                                       c == 3};
        EXPECT_EQ(entries[size_t(c)], expected) << c;
    }
    m_list.OnHeaderMenuCommand(COL_MODIFIED);
    EXPECT_TRUE(Columns().IsVisible(COL_MODIFIED));
    m_list.OnHeaderMenuCommand(COL_FREQUENCY);
    EXPECT_FALSE(Columns().IsVisible(COL_FREQUENCY));
    m_list.OnHeaderMenuCommand(-1);
    m_list.OnHeaderMenuCommand(FILELIST_COLUMN_COUNT);
    EXPECT_EQ(Columns().HiddenCount(), 1);
}

TEST(ColumnStates, InsertedColumnsShiftButNeverLandAmongHidden)
{
    CColumnStates columns;
    for (int c = 0; c < 4; ++c)
        columns.InsertColumn(c, 50 + c);
    columns.ShowColumn(3, false); // 3 0 1 2
    // Inserting at 0 renumbers the old columns up by one, so hidden 3 becomes 4 keeping stored
    // width 53, and the new column goes right of it.
    columns.InsertColumn(0, 10);  // old columns move up: 4 1 2 3, the new 0 right of 4
    EXPECT_EQ(columns.Order(), (std::vector<int>{4, 0, 1, 2, 3}));
    EXPECT_FALSE(columns.IsVisible(4));
    EXPECT_EQ(columns.StoredWidth(4), 53);
    EXPECT_EQ(columns.Width(0), 10);
}

} // namespace
