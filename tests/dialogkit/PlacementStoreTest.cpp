/*
 * Checks how a window's placement is turned into a fixed-size little-endian byte record, stored in
 * the profile under a section and key, and brought back onto a window. A fake window stands in for
 * the real one: it hands out a placement, records each placement set on it, and reports screens,
 * available areas and a minimum size. Restoring reads the stored bytes, rejects records that are
 * the wrong size or would leave the window unreachable, applies the per-section show override and
 * clamps the rectangle. Saving writes the window's placement plus the override that the last
 * restore read.
 */
#include "dialogkit/PlacementStore.h"
#include "platform/StateStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{

const QString kSection = QStringLiteral("Position");
const QString kKey = QStringLiteral("{104A7F6F-FFA3-4293-B808-9578D46FEC55}");

// Every answer comes from public fields, so each test can shape the screens, the minimum size or a
// failing read before calling the store.
class FakeWindow : public IPlacementWindow
{
public:
    bool GetWindowPlacement(WindowPlacement &wp) const override
    {
        // The placement is copied out even when the read is reported as failed, so a caller must
        // go by the return value.
        wp = m_wp;
        return m_bReadable;
    }
    bool SetWindowPlacement(const WindowPlacement &wp) override
    {
        m_wp = wp;
        // Counts the placements applied, so tests can tell whether a restore touched the window at
        // all.
        ++m_nSets;
        return true;
    }
    QList<QRect> ScreenRects() const override { return m_screens; }
    QList<QRect> AvailableRects() const override { return m_areas; }
    QSize MinimumSize() const override { return m_szMinimum; }

    // Starting placement: a normal 400 x 300 window at (100, 50) on the first screen.
    WindowPlacement m_wp = Placement(SW_SHOWNORMAL, 0, {100, 50, 500, 350});
    QList<QRect> m_screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    // A panel along the bottom of the first screen.
    QList<QRect> m_areas{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    QSize m_szMinimum;
    // When false, GetWindowPlacement reports failure, which is how the tests make both restore and
    // save fail.
    bool m_bReadable = true;
    int m_nSets = 0;

    // Builds a placement from just the show state, flags and normal rectangle; the min and max
    // points keep their defaults.
    static WindowPlacement Placement(uint32_t nShow, uint32_t nFlags, PlacementRect rc)
    {
        WindowPlacement wp;
        wp.showCmd = nShow;
        wp.flags = nFlags;
        wp.rcNormalPosition = rc;
        return wp;
    }
};

class Placement : public ::testing::Test
{
protected:
    // Writes raw bytes under the test key, as a saved placement would be, without going through
    // the store.
    void Store(const WindowPlacement &wp) { WriteProfileBinary(kSection, kKey, wp.ToBytes()); }

    // Declared first, so the temporary config home is built before the window and store and
    // outlives them.
    TempConfigHome m_config;
    FakeWindow m_window;
    PlacementStore m_store;
};

TEST(WindowPlacementBytes, LittleEndianLayoutOf44Bytes)
{
    WindowPlacement wp;
    wp.flags = WPF_RESTORETOMAXIMIZED;
    wp.showCmd = SW_SHOWMINIMIZED;
    wp.ptMinPosition = {-1, -2};
    wp.ptMaxPosition = {3, 4};
    wp.rcNormalPosition = {-8, 16, 1000, 70000};
    // The bytes are compared against a fixed hex image, then read back to the same value.
    const QByteArray bytes = wp.ToBytes();
    EXPECT_EQ(bytes.toHex(), QByteArray("2c000000"
                                        "02000000"
                                        "02000000"
                                        "ffffffff"
                                        "feffffff"
                                        "03000000"
                                        "04000000"
                                        "f8ffffff"
                                        "10000000"
                                        "e8030000"
                                        "70110100"));
    EXPECT_EQ(WindowPlacement::FromBytes(bytes), wp);
    // Any length other than the exact record size is rejected, including empty and twice the size.
    for (const qsizetype nSize : {0, 43, 45, 88})
        EXPECT_EQ(WindowPlacement::FromBytes(QByteArray(nSize, '\0')), std::nullopt) << nSize;
}

TEST(WindowPlacementBytes, ShowOverride)
{
    struct Case {
        int32_t nOverride;
        uint32_t nShow, nFlags, nExpected;
    };
    // Values 1 to 4 keep the stored state, force normal, force maximised and force minimised.
    const Case cases[] = {
        {1, SW_SHOWMINIMIZED, 0, SW_SHOWMINIMIZED},
        {1, SW_SHOWMAXIMIZED, 0, SW_SHOWMAXIMIZED},
        {2, SW_SHOWMAXIMIZED, 0, SW_SHOWNORMAL},
        {3, SW_SHOWNORMAL, 0, SW_SHOWMAXIMIZED},
        {4, SW_SHOWNORMAL, 0, SW_SHOWMINIMIZED},
        // Any other value: a minimised window comes back normal or, when it would restore to
        // maximised, maximised; other states stay.
        {0, SW_SHOWMINIMIZED, 0, SW_SHOWNORMAL},
        {0, SW_SHOWMINIMIZED, WPF_RESTORETOMAXIMIZED, SW_SHOWMAXIMIZED},
        {7, SW_SHOWMINIMIZED, WPF_RESTORETOMAXIMIZED, SW_SHOWMAXIMIZED},
        {-1, SW_SHOWMAXIMIZED, 0, SW_SHOWMAXIMIZED},
        {0, SW_SHOWNORMAL, WPF_RESTORETOMAXIMIZED, SW_SHOWNORMAL},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ApplyShowOverride(FakeWindow::Placement(c.nShow, c.nFlags, {}), c.nOverride),
                  c.nExpected)
            << c.nOverride << " " << c.nShow << " " << c.nFlags;
}

TEST_F(Placement, NothingStoredLeavesTheWindowAndKeepsACentredDefault)
{
    // An odd width of 401 makes the centring halves fall on .5, which shows the truncation.
    m_window.m_wp.rcNormalPosition = {100, 50, 501, 350}; // 401 x 300
    EXPECT_FALSE(m_store.RestorePlacement(m_window, kKey, kSection));
    EXPECT_EQ(m_window.m_nSets, 0);
    // (1920 - 401) / 2 = 759.5 and (401 + 1920) / 2 = 1160.5, both truncated.
    const PlacementRect rcCentred{759, 390, 1160, 690};
    EXPECT_EQ(m_store.DefaultPlacement().rcNormalPosition, rcCentred);
    // With nothing restored, the stored placement reported is the default one.
    EXPECT_EQ(m_store.StoredPlacement(), m_store.DefaultPlacement());
}

TEST_F(Placement, StoredPlacementIsAppliedThroughTheOverride)
{
    struct Case {
        std::optional<int> nOverride;
        uint32_t nShow, nFlags, nExpected;
    };
    const Case cases[] = {
        {std::nullopt, SW_SHOWNORMAL, 0, SW_SHOWNORMAL},
        {std::nullopt, SW_SHOWMAXIMIZED, 0, SW_SHOWMAXIMIZED},
        {std::nullopt, SW_SHOWMINIMIZED, 0, SW_SHOWNORMAL},
        {std::nullopt, SW_SHOWMINIMIZED, WPF_RESTORETOMAXIMIZED, SW_SHOWMAXIMIZED},
        {3, SW_SHOWNORMAL, 0, SW_SHOWMAXIMIZED},
        {1, SW_SHOWMINIMIZED, 0, SW_SHOWMINIMIZED},
    };
    for (const Case &c : cases) {
        // Each case gets its own config home, so an override written in one case does not carry
        // into the next.
        const TempConfigHome config;
        // The override lives in the same section under an empty key name.
        if (c.nOverride)
            WriteProfileInt(kSection, QString(), *c.nOverride);
        // The rectangle lies fully on the second screen's available area, so no clamping changes
        // it and it must come back as stored.
        const WindowPlacement stored =
            FakeWindow::Placement(c.nShow, c.nFlags, {1950, 100, 2400, 500});
        Store(stored);
        FakeWindow window;
        PlacementStore store;
        EXPECT_TRUE(store.RestorePlacement(window, kKey, kSection));
        EXPECT_EQ(window.m_wp.showCmd, c.nExpected);
        EXPECT_EQ(window.m_wp.rcNormalPosition, stored.rcNormalPosition);
        EXPECT_EQ(store.StoredPlacement(), window.m_wp);
    }
}

// The override is the user's: it is read once and written back as it was, 0 when absent.
TEST_F(Placement, SaveWritesPlacementAndTheOverrideItRead)
{
    // The override 3 is read during a restore that finds nothing stored; writing 9 afterwards must
    // not change what save writes back.
    WriteProfileInt(kSection, QString(), 3);
    EXPECT_FALSE(m_store.RestorePlacement(m_window, kKey, kSection));
    WriteProfileInt(kSection, QString(), 9);
    m_window.m_wp = FakeWindow::Placement(SW_SHOWMAXIMIZED, 0, {10, 20, 650, 500});
    EXPECT_TRUE(m_store.SavePlacement(m_window, kKey, kSection));
    EXPECT_EQ(GetProfileInt(kSection, QString(), 0), 3);
    EXPECT_EQ(GetProfileBinary(kSection, kKey), m_window.m_wp.ToBytes());

    // In a fresh config home a store that never restored writes 0 as the override.
    const TempConfigHome fresh;
    EXPECT_TRUE(PlacementStore().SavePlacement(m_window, kKey, kSection));
    EXPECT_EQ(GetProfileInt(kSection, QString(), -1), 0);
}

TEST_F(Placement, FailuresToReadOrWrite)
{
    // An unreadable window fails the restore even though a placement is stored, and never gets one
    // set.
    m_window.m_bReadable = false;
    Store(m_window.m_wp);
    EXPECT_FALSE(m_store.RestorePlacement(m_window, kKey, kSection));
    EXPECT_FALSE(m_store.SavePlacement(m_window, kKey, kSection));
    EXPECT_EQ(m_window.m_nSets, 0);

    m_window.m_bReadable = true;
    // The config home is redirected to the path of an ordinary file just created, so the save is
    // expected to fail.
    QFile blocker(m_config.Path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    TempConfigHome::Redirect(blocker.fileName());
    EXPECT_FALSE(m_store.SavePlacement(m_window, kKey, kSection));
}

// A placement that would bring the window back invisible or out of reach counts as absent.
TEST_F(Placement, UnusableRectanglesCountAsAbsent)
{
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        PlacementRect rc;
        bool bRestored;
    };
    // Absent means restore returns false, the window is left alone and the default placement is
    // reported.
    const Case cases[] = {
        {{100, 100, 100, 400}, false},     // no width
        {{100, 400, 500, 400}, false},     // no height
        {{500, 100, 100, 400}, false},     // inverted
        {{100, 400, 500, 100}, false},     // inverted
        {{-900, -700, 0, 0}, false},       // left of and above the first screen
        {{3200, 100, 3800, 500}, false},   // right of the second screen
        {{1920, 1024, 2400, 1080}, false}, // below the second screen
        {{kMin, kMin, kMin, kMin}, false}, // all edges at the bottom of the range
        {{-300, -200, 1, 1}, true},        // one pixel on the first screen
        {{3000, 900, 3500, 1300}, true},   // partly on the second screen
        {{kMin, kMin, kMax, kMax}, true},  // covers everything
    };
    for (const Case &c : cases) {
        // The loop keeps one config home; each case overwrites the same key.
        Store(FakeWindow::Placement(SW_SHOWNORMAL, 0, c.rc));
        FakeWindow window;
        PlacementStore store;
        EXPECT_EQ(store.RestorePlacement(window, kKey, kSection), c.bRestored)
            << c.rc.left << "," << c.rc.top << "," << c.rc.right << "," << c.rc.bottom;
        EXPECT_EQ(window.m_nSets, c.bRestored ? 1 : 0);
        if (!c.bRestored) {
            EXPECT_EQ(store.StoredPlacement(), store.DefaultPlacement());
        }
    }
}

// A stored rectangle comes back inside the available area of the screen it lies on most, no
// smaller than the window's minimum size, and is saved back so.
TEST_F(Placement, RestoredRectangleIsClampedToTheScreenAndTheMinimumSize)
{
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Stored maximised, so the cases also show that clamping changes only the normal rectangle and
    // keeps the show state.
    const struct {
        PlacementRect rcStored, rcRestored;
    } cases[] = {
        {{0, 0, 40000, 40000}, {0, 0, 1920, 1040}},         // larger than any screen
        {{kMin, kMin, kMax, kMax}, {0, 0, 1920, 1040}},     // the whole range
        {{300, 300, 305, 303}, {300, 300, 700, 600}},       // below the minimum
        {{100, 50, 500, 350}, {100, 50, 500, 350}},         // fits as it is
        {{-300, -200, 1, 1}, {0, 0, 400, 300}},             // one pixel on screen
        {{1800, 900, 2000, 1000}, {1520, 740, 1920, 1040}}, // mostly on the first screen
        {{3000, 900, 3500, 1300}, {2700, 624, 3200, 1024}}, // partly on the second
        {{200, 1000, 1000, 1070}, {200, 740, 1000, 1040}},  // over the panel
    };
    for (const auto &c : cases) {
        const TempConfigHome config;
        Store(FakeWindow::Placement(SW_SHOWMAXIMIZED, 0, c.rcStored));
        FakeWindow window;
        window.m_szMinimum = QSize(400, 300);
        PlacementStore store;
        EXPECT_TRUE(store.RestorePlacement(window, kKey, kSection));
        EXPECT_EQ(window.m_wp.rcNormalPosition, c.rcRestored)
            << c.rcStored.left << "," << c.rcStored.top << "," << c.rcStored.right << ","
            << c.rcStored.bottom;
        EXPECT_EQ(window.m_wp.showCmd, SW_SHOWMAXIMIZED);
        // Saving right after the restore must write the clamped rectangle, not the one first
        // stored.
        ASSERT_TRUE(store.SavePlacement(window, kKey, kSection));
        EXPECT_EQ(
            WindowPlacement::FromBytes(GetProfileBinary(kSection, kKey).value_or(QByteArray()))
                ->rcNormalPosition,
            c.rcRestored);
    }
    // A minimum larger than the screen gives way to the screen.
    Store(FakeWindow::Placement(SW_SHOWNORMAL, 0, {2000, 10, 2100, 110}));
    // A 1500 x 2000 minimum exceeds the second screen's 1280 x 1024, so the rectangle fills that
    // screen's available area instead.
    m_window.m_szMinimum = QSize(1500, 2000);
    EXPECT_TRUE(m_store.RestorePlacement(m_window, kKey, kSection));
    EXPECT_EQ(m_window.m_wp.rcNormalPosition, (PlacementRect{1920, 0, 3200, 1024}));
}

TEST_F(Placement, WrongSizedValueCountsAsAbsent)
{
    for (const qsizetype nSize : {43, 45}) {
        QByteArray bytes = m_window.m_wp.ToBytes();
        // The valid record is cut short by one byte or padded with one zero byte.
        bytes.resize(nSize, '\0');
        WriteProfileBinary(kSection, kKey, bytes);
        EXPECT_FALSE(m_store.RestorePlacement(m_window, kKey, kSection)) << nSize;
    }
    // Neither wrong-sized record ever reached the window.
    EXPECT_EQ(m_window.m_nSets, 0);
}

} // namespace
