/*
 * Tests for the list model's data: cell text, alignment, icons, background and text colour roles,
 * and header data. They also cover inserting many rows in one insertion, the per-row selection and
 * focus states, and deleting rows. The free functions NumberText and EmptyListHint are tested here
 * too. The fixture reads the colour roles through m_list.Model().index(...).data(), as a view
 * would.
 */
#include "FakeReportView.h"
#include "filelist/reportlist/ReportColours.h"
#include "filelist/reportlist/ReportTexts.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

namespace
{

class ReportModel : public ::testing::Test, public ReportListFixture
{
protected:
    // A role that was never set reads as 0 here, because toUInt of an invalid QVariant gives 0.
    uint32_t Back(int nRow, int nColumn) const
    {
        return m_list.Model().index(nRow, nColumn).data(CReportModel::BackColourRole).toUInt();
    }
    // Returns the raw QVariant, so a test can tell "no colour set" (invalid) from a colour value.
    QVariant Text(int nRow, int nColumn) const
    {
        return m_list.Model().index(nRow, nColumn).data(CReportModel::TextColourRole);
    }
};

// The fifth AddRow argument marks a row unreadable. Rows c and d get the same pink in every
// column, the sorted one included, whatever their parity.
TEST_F(ReportModel, RowsAlternateUnreadablePinkEverywhereSortColumnTinted)
{
    AddRow(QStringLiteral("a"));
    AddRow(QStringLiteral("b"));
    AddRow(QStringLiteral("c"), 1.0, 0, 0, true);
    AddRow(QStringLiteral("d"), 1.0, 0, 0, true);
    m_list.Model().SortKeys() = {{COL_SIZE, 1}};
    // With true, the primary sort column (Size) takes the darker variant of each row's colour.
    // With false, the next call shows no tint.
    m_list.Model().RecolourRows(true);
    for (int c = 0; c < FILELIST_COLUMN_COUNT; ++c) {
        const bool bSorted = c == COL_SIZE;
        EXPECT_EQ(Back(0, c), bSorted ? EVEN_SORTED_BACK : EVEN_BACK) << c;
        EXPECT_EQ(Back(1, c), bSorted ? ODD_SORTED_BACK : ODD_BACK) << c;
        EXPECT_EQ(Back(2, c), UNREADABLE_BACK) << c;
        EXPECT_EQ(Back(3, c), UNREADABLE_BACK) << c;
    }
    m_list.Model().RecolourRows(false);
    EXPECT_EQ(Back(1, COL_SIZE), ODD_BACK);
    // RowBackground takes (row, unreadable, sorted). Even and odd rows differ, the sorted flag
    // darkens each one, and the unreadable flag gives pink.
    EXPECT_EQ(RowBackground(0, false, false), RGB(255, 255, 255));
    EXPECT_EQ(RowBackground(1, false, false), RGB(244, 245, 252));
    EXPECT_EQ(RowBackground(0, false, true), RGB(241, 242, 247));
    EXPECT_EQ(RowBackground(1, false, true), RGB(227, 230, 242));
    EXPECT_EQ(RowBackground(1, true, true), RGB(255, 225, 241));
}

// Before any recolouring, both roles are left to the palette, except the Type text of an
// unreadable row, which is red from the start. After recolouring, all text is dark except that
// cell.
TEST_F(ReportModel, TextIsDarkOnFixedBackgroundsAndRedForUnreadableType)
{
    AddRow(QStringLiteral("a"));
    AddRow(QStringLiteral("b"), 1.0, 0, 0, true);
    // Before any recolouring both colours are the palette's.
    EXPECT_FALSE(Text(0, COL_NAME).isValid());
    EXPECT_FALSE(m_list.Model().index(0, COL_NAME).data(CReportModel::BackColourRole).isValid());
    EXPECT_EQ(Text(1, COL_TYPE).toUInt(), UNREADABLE_TEXT);

    m_list.Model().RecolourRows(false);
    EXPECT_EQ(Text(0, COL_NAME).toUInt(), DARK_TEXT);
    EXPECT_EQ(Text(1, COL_NAME).toUInt(), DARK_TEXT);
    EXPECT_EQ(Text(1, COL_TYPE).toUInt(), UNREADABLE_TEXT);
}

TEST_F(ReportModel, CellsHeadingsAndAlignment)
{
    FileListRow row;
    row.cells = {QStringLiteral("song.m4a"), QStringLiteral("/music/")};
    // The list is empty, so a position past its end appends. The return value is the row where the
    // items went.
    EXPECT_EQ(m_list.InsertItems(5, {{row, 3}}), 0);
    const CReportModel &model = m_list.Model();
    EXPECT_EQ(model.index(0, COL_NAME).data().toString(), QStringLiteral("song.m4a"));
    // Cells not given in the row read as empty text.
    EXPECT_EQ(model.index(0, COL_CHANNEL).data().toString(), QString());
    // The row's icon shows only in the Name column.
    EXPECT_EQ(model.index(0, COL_NAME).data(CReportModel::ImageRole), 3);
    EXPECT_FALSE(model.index(0, COL_PATH).data(CReportModel::ImageRole).isValid());
    EXPECT_EQ(model.headerData(COL_SIZE, Qt::Horizontal).toString(), QStringLiteral("Size(MB)"));
    EXPECT_EQ(model.index(0, COL_NAME).data(Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_EQ(model.headerData(COL_TYPE, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_FALSE(
        model.headerData(COL_TYPE, Qt::Horizontal, CReportModel::HeaderImageRole).isValid());
    // The model does not mark cells editable; editing goes through the list's own editor.
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

// Many rows go in as one insertion (a view lays its rows out once), where the caller asks.
TEST_F(ReportModel, InsertItemsAddsManyRowsInOneInsertion)
{
    AddRow(QStringLiteral("first"));
    AddRow(QStringLiteral("last"));
    std::vector<CReportList::NewItem> items(3);
    for (size_t i = 0; i < items.size(); ++i)
        items[i].row.cells = {QStringLiteral("new%1").arg(i)};
    // Unreadable item 1 lands in row 2. Item 2 carries icon 4 and lands in row 3.
    items[1].row.entry.bUnreadable = 1;
    items[2].nImage = 4;
    std::vector<std::pair<int, int>> inserted;
    QObject::connect(
        &m_list.Model(), &QAbstractItemModel::rowsInserted,
        [&](const QModelIndex &, int nFirst, int nLast) { inserted.emplace_back(nFirst, nLast); });

    // Three items at position 1 give a single rowsInserted signal for rows 1 to 3.
    EXPECT_EQ(m_list.InsertItems(1, items), 1);
    EXPECT_EQ(inserted, (std::vector<std::pair<int, int>>{{1, 3}}));
    const CReportModel &model = m_list.Model();
    QStringList names;
    for (int nRow = 0; nRow < model.rowCount(); ++nRow)
        names << model.GetItemText(nRow, COL_NAME);
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("first"), QStringLiteral("new0"), QStringLiteral("new1"),
                           QStringLiteral("new2"), QStringLiteral("last")}));
    EXPECT_FALSE(Text(1, COL_TYPE).isValid());
    EXPECT_EQ(Text(2, COL_TYPE).toUInt(), UNREADABLE_TEXT);
    EXPECT_EQ(model.GetItemRecord(2)->bUnreadable, 1);
    EXPECT_EQ(model.index(3, COL_NAME).data(CReportModel::ImageRole), 4);
    EXPECT_FALSE(model.index(3, COL_PATH).data(CReportModel::ImageRole).isValid());
    EXPECT_FALSE(model.index(1, COL_NAME).data(CReportModel::ImageRole).isValid());

    // With 5 rows, position 99 appends at row 5. Position -1 inserts nothing and returns -1, so
    // the count is 5 + 3 = 8 and only two insertions were signalled.
    EXPECT_EQ(m_list.InsertItems(99, items), 5) << "beyond the last row appends";
    EXPECT_EQ(m_list.InsertItems(-1, items), -1);
    EXPECT_EQ(model.rowCount(), 8);
    EXPECT_EQ(inserted.size(), 2u);
}

// With -1 decimals, the value is written with up to six decimals and trailing zeros are trimmed. A
// fixed count rounds and pads: 9.995 with 0 decimals gives "10", and 1.5 with 3 gives "1.500".
TEST(NumberText, FormatsWithDecimalsOrTrimmed)
{
    const struct {
        double dValue;
        int nDecimals;
        const char *text;
    } cases[] = {{2.5, -1, "2.5"},
                 {3.0, -1, "3"},
                 {0.0, -1, "0"},
                 {100.0, -1, "100"},
                 {1.1234567, -1, "1.123457"},
                 {3.14159, 2, "3.14"},
                 {9.995, 0, "10"},
                 {1.5, 3, "1.500"},
                 {0.0048828125, 2, "0.00"}};
    for (const auto &c : cases)
        EXPECT_EQ(NumberText(c.dValue, c.nDecimals), QString::fromLatin1(c.text))
            << c.dValue << " " << c.nDecimals;
}

// The hint index is time / 6000 % 4. For example, 0xFFFFFFFF / 6000 = 715827, and 715827 % 4 = 3,
// so the largest time still shows the fourth text.
TEST(EmptyListHint, ChangesEverySixSecondsThroughFourTexts)
{
    EXPECT_EQ(EmptyListHint(0),
              QStringLiteral("Load your files by clicking the \"Add Files\" toolbar button"));
    EXPECT_EQ(EmptyListHint(5999), EmptyListHint(0));
    EXPECT_EQ(EmptyListHint(6000), QStringLiteral("Right click items in the file list, then click "
                                                  "the floating popup menu to perform various "
                                                  "file operations"));
    EXPECT_EQ(EmptyListHint(12000),
              QStringLiteral("Click the column header to sort the file list"));
    EXPECT_EQ(EmptyListHint(18000), QStringLiteral("Right click the column header, then click "
                                                   "the floating popup menu to show/hide "
                                                   "columns"));
    EXPECT_EQ(EmptyListHint(24000), EmptyListHint(0));
    EXPECT_EQ(EmptyListHint(0xFFFFFFFF), EmptyListHint(0xFFFFFFFF / 6000 % 4 * 6000));
}

// The hint needs both tips switched on and an empty list.
TEST_F(ReportModel, HintOnlyInAnEmptyListWithTipsOn)
{
    EXPECT_FALSE(m_list.ShowsHint());
    m_list.SetShowTips(true);
    EXPECT_TRUE(m_list.ShowsHint());
    AddRow(QStringLiteral("a"));
    EXPECT_FALSE(m_list.ShowsHint());
}

// New rows start unselected and unfocused. Row 4 is out of range: it reads as 0 and cannot be set.
TEST_F(ReportModel, StateFlagsFilterCountFindAndChange)
{
    for (const char *name : {"a", "b", "c", "d"})
        AddRow(QString::fromLatin1(name));
    CItemStates &states = m_list.States();
    EXPECT_EQ(states.GetItemStates(0), STATE_UNSELECTED | STATE_UNFOCUSED);
    EXPECT_EQ(states.GetItemStates(4), 0u);
    EXPECT_FALSE(states.SetItemStates(4, STATE_SELECTED));

    EXPECT_TRUE(states.SetItemStates(1, STATE_SELECTED | STATE_FOCUSED));
    EXPECT_EQ(states.GetItemStates(1), STATE_SELECTED | STATE_FOCUSED);
    // SetItemStatesWhere returns how many rows matched. Here the 3 unselected rows become
    // selected.
    EXPECT_EQ(states.SetItemStatesWhere(STATE_UNSELECTED, STATE_SELECTED), 3);
    EXPECT_EQ(states.CountItems(STATE_SELECTED), 4);
    // Several flags must all hold, except that STATE_ANY matches every row, so STATE_ANY |
    // STATE_FOCUSED counts all 4. A mask of 0 matches no row.
    EXPECT_EQ(states.CountItems(STATE_SELECTED | STATE_UNFOCUSED), 3);
    EXPECT_EQ(states.CountItems(STATE_ANY | STATE_FOCUSED), 4);
    EXPECT_EQ(states.CountItems(0), 0);
    // The search starts after the given row. From row 0 it skips focused row 1 and finds row 2.
    // From row 1 it finds no other focused row.
    EXPECT_EQ(states.FindNextItem(STATE_UNFOCUSED, 0), 2);
    EXPECT_EQ(states.FindNextItem(STATE_FOCUSED, 1), -1);
    EXPECT_EQ(states.FindNextItem(0, -1), -1);
    EXPECT_EQ(states.SetItemStatesWhere(0, STATE_SELECTED), 0);
    EXPECT_EQ(states.SetItemStatesWhere(STATE_ANY, 0), 0);

    // Focus goes to the last row asked; unfocusing a row without it changes nothing.
    EXPECT_EQ(states.SetItemStatesWhere(STATE_UNFOCUSED, STATE_FOCUSED | STATE_UNSELECTED), 3);
    EXPECT_EQ(states.FindNextItem(STATE_FOCUSED, -1), 3);
    EXPECT_EQ(states.FindNextItem(STATE_SELECTED, -1), 1);
    states.SetItemStates(0, STATE_UNFOCUSED);
    EXPECT_EQ(states.FindNextItem(STATE_FOCUSED, -1), 3);
    states.SetItemStates(3, STATE_UNFOCUSED);
    EXPECT_EQ(states.CountItems(STATE_FOCUSED), 0);
}

// With true, the row that moves into the deleted place is selected. Deleting row 5, which is out
// of range, changes nothing.
TEST_F(ReportModel, DeleteItemCanSelectTheNextRow)
{
    for (const char *name : {"a", "b", "c"})
        AddRow(QString::fromLatin1(name));
    m_list.DeleteItem(0, true);
    EXPECT_EQ(Names(), QStringList({"b", "c"}));
    EXPECT_EQ(m_list.States().FindNextItem(STATE_SELECTED, -1), 0);
    m_list.DeleteItem(1, false);
    m_list.DeleteItem(5, true);
    EXPECT_EQ(Names(), QStringList({"b"}));
}

} // namespace
