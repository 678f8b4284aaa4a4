#include "dialogkit/ResizeLayout.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <map>

namespace
{

// A dialog's controls as the layout moves them.
class Controls
{
public:
    explicit Controls(QSize szClient) : m_szClient(szClient) { m_layout.Init(szClient); }

    void Add(int nId, QRect rc, AnchorMode nH, AnchorMode nV, double fx1 = 0, double fx2 = 0,
             double fy1 = 0, double fy2 = 0)
    {
        m_rects[nId] = rc;
        m_layout.AddAnchor(nId, rc, m_szClient, ANCHOR_NONE, nH, ANCHOR_NONE, nV, 0, fx1, fx2, fy1,
                           fy2);
    }
    // Lays out for a new client size; returns the ids that moved.
    std::vector<int> Resize(QSize szClient)
    {
        m_szClient = szClient;
        std::vector<int> moved;
        for (const AnchorMove &move :
             m_layout.Layout(szClient, [this](int nId) { return m_rects.at(nId); })) {
            m_rects[move.nId] = move.rcTo;
            moved.push_back(move.nId);
        }
        return moved;
    }
    QRect operator[](int nId) const { return m_rects.at(nId); }

    QSize m_szClient;
    CResizeLayout m_layout;
    std::map<int, QRect> m_rects;
};

// The progress window's arrangement: bars widen, buttons keep their relative centre and follow
// the bottom, the log grows both ways.
TEST(ResizeLayout, WiderAndTallerDialog)
{
    Controls c({400, 300});
    c.Add(1074, {10, 10, 380, 20}, ANCHOR_STRETCH, ANCHOR_NONE);
    c.Add(1075, {150, 260, 60, 25}, ANCHOR_CENTRE, ANCHOR_MOVE);
    c.Add(2, {250, 260, 60, 25}, ANCHOR_CENTRE, ANCHOR_MOVE);
    c.Add(1003, {10, 100, 380, 150}, ANCHOR_STRETCH, ANCHOR_STRETCH);

    EXPECT_EQ(c.Resize({500, 300}), (std::vector<int>{1074, 1075, 2, 1003}));
    EXPECT_EQ(c[1074], QRect(10, 10, 480, 20));
    // Centres at 180/400 and 280/400 of the width: 225 and 350 of 500.
    EXPECT_EQ(c[1075], QRect(195, 260, 60, 25));
    EXPECT_EQ(c[2], QRect(320, 260, 60, 25));
    EXPECT_EQ(c[1003], QRect(10, 100, 480, 150));

    EXPECT_EQ(c.Resize({500, 350}), (std::vector<int>{1075, 2, 1003}));
    EXPECT_EQ(c[1074], QRect(10, 10, 480, 20));
    EXPECT_EQ(c[1075], QRect(195, 310, 60, 25));
    EXPECT_EQ(c[1003], QRect(10, 100, 480, 200));

    EXPECT_TRUE(c.Resize({500, 350}).empty());
}

// Shrinking below the start leaves negative sizes in the anchors; growing back undoes them.
TEST(ResizeLayout, NegativeRectanglesWhenShrinking)
{
    Controls c({400, 300});
    c.Add(1003, {10, 100, 380, 150}, ANCHOR_STRETCH, ANCHOR_STRETCH);
    c.Add(2, {250, 260, 60, 25}, ANCHOR_MOVE, ANCHOR_MOVE);
    c.Resize({0, 50});
    EXPECT_EQ(c[1003].width(), -20);
    EXPECT_EQ(c[1003].height(), -100);
    EXPECT_EQ(c[1003].topLeft(), QPoint(10, 100));
    EXPECT_EQ(c[2], QRect(-150, 10, 60, 25));
    c.Resize({400, 300});
    EXPECT_EQ(c[1003], QRect(10, 100, 380, 150));
    EXPECT_EQ(c[2], QRect(250, 260, 60, 25));
}

// Conversions to whole pixels truncate toward zero, below zero too.
TEST(ResizeLayout, TruncationTowardZero)
{
    Controls c({100, 100});
    // Centre fraction 0.25; at width 2: 0.5 - 4 * 0.5 = -1.5, at width 9: 2.25 - 2 = 0.25.
    c.Add(1, {23, 0, 4, 10}, ANCHOR_CENTRE, ANCHOR_NONE);
    // Near edge by 0.5 of the growth, size by 0.25: growth -5 gives -2.5 and -1.25.
    c.Add(2, {40, 0, 20, 10}, ANCHOR_FRACTION, ANCHOR_NONE, 0.5, 0.25);
    // Scale: 33 * 95 / 100 = 31.35, 77 * 95 / 100 = 73.15.
    c.Add(3, {33, 0, 44, 10}, ANCHOR_SCALE, ANCHOR_NONE);
    c.Resize({95, 100});
    EXPECT_EQ(c[2].left(), 38);                // 40 + (-2)
    EXPECT_EQ(c[2].left() + c[2].width(), 56); // 40 + 20 - 2.5 - 1.25 = 56.25
    EXPECT_EQ(c[3].left(), 31);
    EXPECT_EQ(c[3].left() + c[3].width(), 73);
    c.Resize({2, 100});
    EXPECT_EQ(c[1].left(), -1);
    c.Resize({9, 100});
    EXPECT_EQ(c[1].left(), 0);
    EXPECT_EQ(c[1].width(), 4);
}

// Scale and fraction start from the registered rectangle every time and compare with where the
// control really is; stretch, move and centre carry their result forward.
TEST(ResizeLayout, ScaleAndFractionStartFromTheRegisteredRectangle)
{
    Controls c({400, 200});
    c.Add(4, {100, 50, 40, 20}, ANCHOR_SCALE, ANCHOR_SCALE);
    c.Add(5, {100, 50, 40, 20}, ANCHOR_FRACTION, ANCHOR_FRACTION, 0.5, 0.5, 1, 0);
    c.Resize({800, 400});
    EXPECT_EQ(c[4], QRect(200, 100, 80, 40));
    EXPECT_EQ(c[5], QRect(300, 250, 240, 20));
    c.Resize({600, 300});
    EXPECT_EQ(c[4], QRect(150, 75, 60, 30));
    EXPECT_EQ(c[5], QRect(200, 150, 140, 20));
    EXPECT_EQ(c.m_layout.Anchors()[0].rc, QRect(100, 50, 40, 20));

    // Put where the rule would put it anyway, the control is left alone.
    c.m_rects[4] = QRect(200, 100, 80, 40);
    EXPECT_EQ(c.Resize({800, 400}), std::vector<int>{5});
}

TEST(ResizeLayout, SecondAnchorForAnIdReplacesTheFirst)
{
    Controls c({400, 300});
    c.Add(7, {10, 10, 50, 20}, ANCHOR_STRETCH, ANCHOR_NONE);
    c.Add(8, {10, 40, 50, 20}, ANCHOR_NONE, ANCHOR_NONE);
    c.Add(7, {10, 10, 50, 20}, ANCHOR_MOVE, ANCHOR_MOVE);
    ASSERT_EQ(c.m_layout.Anchors().size(), 2u);
    EXPECT_EQ(c.m_layout.Anchors()[0].nRight, ANCHOR_MOVE);
    c.Resize({450, 320});
    EXPECT_EQ(c[7], QRect(60, 30, 50, 20));
}

// A dialog initialised with no client width has nothing to scale against or centre in.
TEST(ResizeLayout, ZeroInitialExtent)
{
    Controls c({0, 0});
    c.Add(1, {10, 10, 20, 20}, ANCHOR_SCALE, ANCHOR_CENTRE);
    EXPECT_EQ(c.m_layout.Anchors()[0].fx1, 0.0);
    c.Resize({300, 200});
    EXPECT_EQ(c[1], QRect(10, -10, 20, 20));
}

} // namespace
