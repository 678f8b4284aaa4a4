/*
 * Tests the byte layouts that store the list's column records and sort keys, and how decoding
 * repairs bad input. Column values are eight records of two little-endian int32s each, a visible
 * flag then a width. Sort values are pairs of int32s, a column then an ascending flag. Each
 * decoder falls back to the defaults when the length is wrong or no valid entry is left.
 */
#include "filelist/reportlist/ListStateCodec.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace
{

// Concatenates each value as four little-endian bytes in the given order, so {0, 70} gives eight
// bytes, 0 first; this is the layout both encoders are checked against.
QByteArray Int32s(std::initializer_list<int32_t> values)
{
    QByteArray bytes;
    for (const int32_t n : values) {
        char le[4];
        qToLittleEndian(n, le);
        bytes.append(le, 4);
    }
    return bytes;
}

ColumnRecords SomeColumns()
{
    // Starts from the defaults and hides Type at width 70 and Duration at 91, so a round trip has
    // to carry hidden flags and widths that differ from the defaults.
    ColumnRecords records = DefaultColumnRecords();
    records[COL_TYPE] = {0, 70};
    records[COL_DURATION] = {0, 91};
    records[COL_SIZE].nWidth = 300;
    return records;
}

} // namespace

TEST(ColumnValue, RoundTripsAndIsLittleEndian)
{
    const QByteArray value = EncodeColumnValue(SomeColumns());
    // Eight records of eight bytes each give 64 bytes; the third record, at byte 16, is Type's {0,
    // 70}.
    ASSERT_EQ(value.size(), 64);
    EXPECT_EQ(value.mid(16, 8), Int32s({0, 70}));
    EXPECT_EQ(DecodeColumnValue(value), SomeColumns());
}

TEST(ColumnValue, AnythingButEightRecordsGivesTheDefaults)
{
    const QByteArray value = EncodeColumnValue(SomeColumns());
    // Lengths 0, 56, 63, 72 and 65 are each tried, so one record too few, one too many, a partial
    // record and a stray byte all fall back to the defaults.
    for (const QByteArray &wrong :
         {QByteArray(), value.left(56), value.left(63), value + QByteArray(8, '\0'), value + 'x'}) {
        const ColumnRecords records = DecodeColumnValue(wrong);
        EXPECT_EQ(records, DefaultColumnRecords()) << wrong.size() << " bytes";
    }
    EXPECT_EQ(DefaultColumnRecords()[COL_MODIFIED], (ColumnRecord{1, 120}));
}

TEST(ColumnValue, NameAndPathComeBackShown)
{
    ColumnRecords stored = SomeColumns();
    stored[COL_NAME].bVisible = 0;
    stored[COL_PATH].bVisible = 0;
    const ColumnRecords records = DecodeColumnValue(EncodeColumnValue(stored));
    // Name and Path are shown again at their default width of 150 even when stored hidden, while
    // Type's hidden flag survives.
    EXPECT_EQ(records[COL_NAME], (ColumnRecord{1, 150}));
    EXPECT_EQ(records[COL_PATH], (ColumnRecord{1, 150}));
    EXPECT_EQ(records[COL_TYPE].bVisible, 0);
}

TEST(ColumnValue, WidthsAreClampedAndFlagsNormalised)
{
    ColumnRecords stored = DefaultColumnRecords();
    stored[COL_TYPE] = {7, -5};
    stored[COL_SIZE] = {1, 0};
    stored[COL_DURATION] = {0, 0x7FFFFFFF};
    stored[COL_CHANNEL] = {1, MAX_COLUMN_WIDTH};
    const ColumnRecords records = DecodeColumnValue(EncodeColumnValue(stored));
    // A flag of 7 comes back as 1, and widths of -5 and 0 are raised to MIN_COLUMN_WIDTH.
    EXPECT_EQ(records[COL_TYPE], (ColumnRecord{1, MIN_COLUMN_WIDTH}));
    EXPECT_EQ(records[COL_SIZE], (ColumnRecord{1, MIN_COLUMN_WIDTH}));
    // 0x7FFFFFFF is lowered to MAX_COLUMN_WIDTH, and MAX_COLUMN_WIDTH itself is kept unchanged.
    EXPECT_EQ(records[COL_DURATION], (ColumnRecord{0, MAX_COLUMN_WIDTH}));
    EXPECT_EQ(records[COL_CHANNEL], (ColumnRecord{1, MAX_COLUMN_WIDTH}));
}

TEST(SortValue, RoundTripsTwoKeysPrimaryFirst)
{
    const std::vector<ColumnSortInfo> keys = {{COL_SIZE, 0}, {COL_NAME, 1}};
    const QByteArray value = EncodeSortValue(keys);
    // Size is column 3 and Name column 0, so a descending Size key followed by an ascending Name
    // key encodes as 3, 0, 0, 1.
    EXPECT_EQ(value, Int32s({3, 0, 0, 1}));
    EXPECT_EQ(DecodeSortValue(value), keys);
}

struct SortValueCase {
    const char *name;
    QByteArray value;
    std::vector<ColumnSortInfo> keys;
};

class SortValueDecoding : public ::testing::TestWithParam<SortValueCase>
{
};

TEST_P(SortValueDecoding, KeepsOnlyValidKeys)
{
    EXPECT_EQ(DecodeSortValue(GetParam().value), GetParam().keys);
}

// Name ascending, which decoding returns whenever no usable key is left.
const std::vector<ColumnSortInfo> kDefaultKeys = {{COL_NAME, 1}};

// Only columns 0 to 7 are kept. Of the keys {-1, 1}, {8, 0}, {7, 0} and {0x7FFFFFFF, 1}, only {7,
// 0} survives. A repeated column keeps its first key, and only the first six of eight keys are
// kept.
INSTANTIATE_TEST_SUITE_P(
    Stored, SortValueDecoding,
    ::testing::Values(SortValueCase{"Absent", {}, kDefaultKeys},
                      SortValueCase{"NotWholeKeys", Int32s({3, 0, 5}), kDefaultKeys},
                      SortValueCase{"ShorterThanAKey", QByteArray(7, '\0'), kDefaultKeys},
                      SortValueCase{"AscendingFlagNormalised", Int32s({6, 42}), {{6, 1}}},
                      SortValueCase{"ColumnsOutOfRangeDropped",
                                    Int32s({-1, 1, 8, 0, 7, 0, 0x7FFFFFFF, 1}),
                                    {{7, 0}}},
                      SortValueCase{"OnlyInvalidGivesDefault", Int32s({9, 1, -3, 0}), kDefaultKeys},
                      SortValueCase{"RepeatsDropped", Int32s({2, 0, 5, 1, 2, 1}), {{2, 0}, {5, 1}}},
                      SortValueCase{"AtMostSix",
                                    Int32s({0, 1, 1, 1, 2, 1, 3, 1, 4, 1, 5, 1, 6, 1, 7, 1}),
                                    {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}}),
    [](const auto &test) { return std::string(test.param.name); });
