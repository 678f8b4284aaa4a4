/*
 * Tests for sorting. They cover how header clicks rewrite the key list (ClickSortKey), how
 * SortRows orders rows by those keys, and how the model reports a sort and marks the headers. A
 * key is {column, direction}, where direction 1 means ascending. Rows carry their selection,
 * focus, record, icon and colours with them when they move. Connecting CReportModel::sorted to
 * ShowSortImages is what updates the header images and secondary-key places.
 */
#include "FakeReportView.h"
#include "filelist/reportlist/ColumnSortInfo.h"
#include "filelist/reportlist/ReportColours.h"

#include <QSignalSpy>
#include <array>
#include <gtest/gtest.h>

namespace
{

// One parameterised case: its name becomes the test name, followed by the clicks to apply and the
// key list expected afterwards.
struct ClickCase {
    const char *name;
    std::vector<int32_t> clicks;
    std::vector<ColumnSortInfo> keys;
};

class HeaderClicks : public ::testing::TestWithParam<ClickCase>
{
};

// Every case starts from Name ascending. In the cases below, COL_NAME is column 0.
TEST_P(HeaderClicks, ChangeTheKeys)
{
    std::vector<ColumnSortInfo> keys = {{COL_NAME, 1}};
    for (const int32_t nColumn : GetParam().clicks)
        ClickSortKey(keys, nColumn);
    EXPECT_EQ(keys, GetParam().keys);
}

// SecondaryBecomesPrimary, step by step: click 0 reverses {0,1} to {0,0}; click 3 puts {3,1} in
// front; click 0 again moves {0,0} back to the front, keeping its direction. Seven clicks on new
// columns would make eight keys, so the two oldest (0 and 1) are dropped.
INSTANTIATE_TEST_SUITE_P(
    Rules, HeaderClicks,
    ::testing::Values(ClickCase{"PrimaryReverses", {0}, {{0, 0}}},
                      ClickCase{"PrimaryReversesBack", {0, 0}, {{0, 1}}},
                      ClickCase{"NewColumnPrimaryAscending", {3}, {{3, 1}, {0, 1}}},
                      ClickCase{"SecondaryKeepsItsDirection", {0, 3}, {{3, 1}, {0, 0}}},
                      ClickCase{"SecondaryBecomesPrimary", {0, 3, 0}, {{0, 0}, {3, 1}}},
                      ClickCase{"SixMostRecentKept",
                                {1, 2, 3, 4, 5, 6, 7},
                                {{7, 1}, {6, 1}, {5, 1}, {4, 1}, {3, 1}, {2, 1}}}),
    [](const auto &test) { return std::string(test.param.name); });

class ReportSort : public ::testing::Test, public ReportListFixture
{
protected:
    // Sorts every row. For an empty list, the last row passed is -1.
    void SortBy(std::vector<ColumnSortInfo> keys)
    {
        m_list.Model().SortKeys() = std::move(keys);
        m_list.SortRows(0, m_list.Model().rowCount() - 1, true);
    }
    void SetColumn(int nColumn, const QStringList &texts)
    {
        for (int r = 0; r < texts.size(); ++r)
            m_list.SetItemText(r, nColumn, texts[r]);
    }
};

// Size compares as a number: 9.5 < 10.25 < 100, whereas text order would put "100" first. Channel
// descending gives 6, 2, 1, that is a, c, b.
TEST_F(ReportSort, NumericColumnsCompareTheRecords)
{
    AddRow(QStringLiteral("a"), 10.25, 8000, 6);
    AddRow(QStringLiteral("b"), 9.5, 44100, 1);
    AddRow(QStringLiteral("c"), 100.0, 22050, 2);
    SortBy({{COL_SIZE, 1}});
    EXPECT_EQ(Names(), QStringList({"b", "a", "c"}));
    SortBy({{COL_FREQUENCY, 1}});
    EXPECT_EQ(Names(), QStringList({"a", "c", "b"}));
    SortBy({{COL_CHANNEL, 0}});
    EXPECT_EQ(Names(), QStringList({"a", "c", "b"}));
}

TEST_F(ReportSort, OtherColumnsCompareTextBytes)
{
    for (const char *name : {"song2", "apple", "Zebra", "\xc3\xa9t\xc3\xa9", "song", "z"})
        AddRow(QString::fromUtf8(name));
    SortBy({{COL_NAME, 1}});
    // Upper case before lower case, a prefix first, non-ASCII after ASCII.
    EXPECT_EQ(Names(), QStringList({"Zebra", "apple", "song", "song2", "z",
                                    QString::fromUtf8("\xc3\xa9t\xc3\xa9")}));

    // Compared as text, the Modified values order as "", "1", "10", "10.25", "9", "9.5". That is
    // rows 3, 5, 4, 1, 0, 2 of the earlier order.
    SetColumn(COL_MODIFIED, {"9", "10.25", "9.5", "", "10", "1"});
    const QStringList before = Names();
    SortBy({{COL_MODIFIED, 1}});
    EXPECT_EQ(Names(),
              QStringList({before[3], before[5], before[4], before[1], before[0], before[2]}));
}

TEST_F(ReportSort, TiesFollowTheNextKeysInThePrimaryDirection)
{
    AddRow(QStringLiteral("a"), 2.0, 44100);
    AddRow(QStringLiteral("b"), 1.0, 44100);
    AddRow(QStringLiteral("c"), 2.0, 22050);
    AddRow(QStringLiteral("d"), 2.0, 44100);
    AddRow(QStringLiteral("e"), 1.0, 22050);
    // The Name key's own direction (ascending) is not used: the primary's applies.
    SortBy({{COL_SIZE, 0}, {COL_FREQUENCY, 1}, {COL_NAME, 1}});
    EXPECT_EQ(Names(), QStringList({"d", "a", "c", "b", "e"}));
    SortBy({{COL_SIZE, 1}, {COL_FREQUENCY, 0}, {COL_NAME, 0}});
    EXPECT_EQ(Names(), QStringList({"e", "b", "c", "a", "d"}));
}

// Each row's size is its name's character code, so the records can be checked after the sort. The
// selected d and focused e should end up in rows 3 and 4.
TEST_F(ReportSort, RowsKeepSelectionFocusRecordIconAndColours)
{
    // a is unreadable (its Type red), b has an icon.
    for (const char *name : {"d", "b", "e", "a", "c"})
        AddRow(QString::fromLatin1(name), double(name[0]), 44100, 2, name[0] == 'a',
               name[0] == 'b' ? 7 : -1);
    CItemStates &states = m_list.States();
    states.SetItemStates(0, STATE_SELECTED);                 // d
    states.SetItemStates(2, STATE_SELECTED | STATE_FOCUSED); // e

    SortBy({{COL_NAME, 1}});
    ASSERT_EQ(Names(), QStringList({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(states.CountItems(STATE_SELECTED), 2);
    EXPECT_EQ(states.FindNextItem(STATE_SELECTED, -1), 3);
    // Row 4 (e) is the only row that has both flags.
    EXPECT_EQ(states.FindNextItem(STATE_SELECTED | STATE_FOCUSED, -1), 4);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(m_list.Model().GetItemRecord(r)->dSizeMB, double('a' + r));
    EXPECT_EQ(m_list.Model().index(1, COL_NAME).data(CReportModel::ImageRole), 7);
    EXPECT_FALSE(m_list.Model().index(0, COL_NAME).data(CReportModel::ImageRole).isValid());
    EXPECT_EQ(m_list.Model().index(0, COL_TYPE).data(CReportModel::TextColourRole).toUInt(),
              UNREADABLE_TEXT);
    EXPECT_NE(m_list.Model().index(2, COL_TYPE).data(CReportModel::TextColourRole).toUInt(),
              UNREADABLE_TEXT);
}

// The sorted signal carries the primary column and whether it is ascending. The model reports busy
// only while the layout change is being signalled.
TEST_F(ReportSort, EmitsSortedAndTintsThePrimaryColumnWhileFlaggingBusy)
{
    for (const char *name : {"b", "a", "c"})
        AddRow(QString::fromLatin1(name));
    QSignalSpy sorted(&m_list.Model(), &CReportModel::sorted);
    bool bBusyDuringLayout = false;
    QObject::connect(&m_list.Model(), &QAbstractItemModel::layoutChanged,
                     [&] { bBusyDuringLayout = m_list.Model().IsBusy(); });

    SortBy({{COL_SIZE, 0}, {COL_NAME, 1}});
    ASSERT_EQ(sorted.size(), 1);
    EXPECT_EQ(sorted[0], QVariantList({COL_SIZE, false}));
    EXPECT_TRUE(bBusyDuringLayout);
    EXPECT_FALSE(m_list.Model().IsBusy());
    const QModelIndex tinted = m_list.Model().index(1, COL_SIZE);
    EXPECT_EQ(tinted.data(CReportModel::BackColourRole).toUInt(), ODD_SORTED_BACK);

    // Too few rows to sort still reports and recolours; no key reports column -1.
    m_list.Model().SortKeys().clear();
    m_list.SortRows(2, 2, false);
    ASSERT_EQ(sorted.size(), 2);
    EXPECT_EQ(sorted[1], QVariantList({-1, true}));
    EXPECT_EQ(tinted.data(CReportModel::BackColourRole).toUInt(), ODD_BACK);
}

// Only rows 1 to 3 are sorted: e, [d, c, b], a becomes e, b, c, d, a.
TEST_F(ReportSort, SortsOnlyTheGivenRange)
{
    for (const char *name : {"e", "d", "c", "b", "a"})
        AddRow(QString::fromLatin1(name));
    m_list.Model().SortKeys() = {{COL_NAME, 1}};
    m_list.SortRows(1, 3, false);
    EXPECT_EQ(Names(), QStringList({"e", "b", "c", "d", "a"}));
    // A range that runs past the last row is not clipped; if it were, d and a would swap. The
    // order stays as it was.
    m_list.SortRows(3, 9, false);
    EXPECT_EQ(Names(), QStringList({"e", "b", "c", "d", "a"}));
}

TEST_F(ReportSort, HeaderClickSortsAndHeaderImagesFollow)
{
    for (const char *name : {"b", "a", "c"})
        AddRow(QString::fromLatin1(name));
    m_list.Model().SortKeys() = {{COL_NAME, 1}};
    QObject::connect(&m_list.Model(), &CReportModel::sorted, &m_list.Model(),
                     &CReportModel::ShowSortImages);
    // Clicking the primary column reverses it to descending. A column that is not a key shows the
    // neutral image.
    m_list.OnHeaderClicked(COL_NAME);
    EXPECT_EQ(Names(), QStringList({"c", "b", "a"}));
    const auto image = [this](int c) {
        return m_list.Model().headerData(c, Qt::Horizontal, CReportModel::HeaderImageRole);
    };
    EXPECT_EQ(image(COL_NAME), HEADER_IMAGE_DESCENDING);
    EXPECT_EQ(image(COL_PATH), HEADER_IMAGE_NEUTRAL);
    m_list.OnHeaderClicked(COL_SIZE);
    EXPECT_EQ(image(COL_SIZE), HEADER_IMAGE_ASCENDING);
    EXPECT_EQ(image(COL_NAME), HEADER_IMAGE_NEUTRAL);
    // A column past the last one is ignored, so the keys remain Size and Name.
    m_list.OnHeaderClicked(FILELIST_COLUMN_COUNT);
    EXPECT_EQ(m_list.Model().SortKeys().size(), 2u);
}

// After a sort each secondary key shows its place, with the arrow of the direction the whole
// comparison runs in; a stored key list naming a column twice, or one that is not there, counts
// each column once.
TEST_F(ReportSort, SecondaryKeysShowTheirPlaces)
{
    AddRow(QStringLiteral("a"));
    QObject::connect(&m_list.Model(), &CReportModel::sorted, &m_list.Model(),
                     &CReportModel::ShowSortImages);
    // Collects each column that shows a place number or a place image, as {column, place, image}.
    const auto marks = [this] {
        std::vector<std::array<int, 3>> shown; // column, place, place image
        for (int c = 0; c < FILELIST_COLUMN_COUNT; ++c) {
            const QVariant place =
                m_list.Model().headerData(c, Qt::Horizontal, CReportModel::SortPlaceRole);
            const QVariant image =
                m_list.Model().headerData(c, Qt::Horizontal, CReportModel::SortPlaceImageRole);
            if (place.isValid() || image.isValid())
                shown.push_back({c, place.toInt(), image.toInt()});
        }
        return shown;
    };
    const auto image = [this](int c) {
        return m_list.Model().headerData(c, Qt::Horizontal, CReportModel::HeaderImageRole).toInt();
    };

    m_list.Model().SortKeys() = {{COL_NAME, 1}};
    // Clicking Frequency and then Size makes the keys Size, Frequency, Name. The primary shows
    // only its header arrow. Frequency and Name show places 2 and 3.
    for (const int nColumn : {COL_FREQUENCY, COL_SIZE})
        m_list.OnHeaderClicked(nColumn);
    EXPECT_EQ(marks(),
              (std::vector<std::array<int, 3>>{{COL_NAME, 3, HEADER_IMAGE_ASCENDING},
                                               {COL_FREQUENCY, 2, HEADER_IMAGE_ASCENDING}}));
    EXPECT_EQ(image(COL_SIZE), HEADER_IMAGE_ASCENDING);
    EXPECT_EQ(image(COL_FREQUENCY), HEADER_IMAGE_NEUTRAL);
    // Reversing the primary turns the secondary arrows to descending, although their own
    // directions are still ascending.
    m_list.OnHeaderClicked(COL_SIZE);
    EXPECT_EQ(marks(),
              (std::vector<std::array<int, 3>>{{COL_NAME, 3, HEADER_IMAGE_DESCENDING},
                                               {COL_FREQUENCY, 2, HEADER_IMAGE_DESCENDING}}));

    // The repeated Size key and the column past the end do not count, so Channel takes place 2.
    // With a single key, no places are shown.
    SortBy({{COL_SIZE, 1}, {COL_SIZE, 0}, {FILELIST_COLUMN_COUNT + 3, 1}, {COL_CHANNEL, 0}});
    EXPECT_EQ(marks(), (std::vector<std::array<int, 3>>{{COL_CHANNEL, 2, HEADER_IMAGE_ASCENDING}}));
    SortBy({{COL_PATH, 0}});
    EXPECT_TRUE(marks().empty());
}

} // namespace
