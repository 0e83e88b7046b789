/*
 * Checks the layout arithmetic of docked sets with pixel values worked out by hand, on one client
 * rectangle of 200 by 400 and one set of bar metrics. The first test fixes those metrics, and the
 * expected positions of the later ones build on them. The last two tests cover size negotiation;
 * there the grid has a say in the result, so they mostly compare one negotiated size with another.
 */
#include "stencil/docking/docked_geometry.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/user/windows/nonclient.h"
#include "stencil/tests/grid_defaults.h"

namespace {

const RECT kClient{0, 0, 200, 400};
const BarMetrics kBars = MakeBarMetrics(true, 15, 7);  // text 16, bar 20, pitch 22, inset 3

TEST(DockedGeometry, BarMetricsFromFontAndWithout) {
    EXPECT_EQ(kBars.textHeight, 16);
    EXPECT_EQ(kBars.barHeight, 20);
    EXPECT_EQ(kBars.barPitch, 22);
    EXPECT_EQ(kBars.iconInset, 3);
    BarMetrics small = MakeBarMetrics(true, 6, 10);
    EXPECT_EQ(small.textHeight, 12);  // raised to at least 12
    EXPECT_EQ(small.iconInset, 5);
    // Without a font the two values of 40 have no effect. The pitch is again the text height plus
    // 6: 12 + 6 = 18, as 16 + 6 = 22 above.
    BarMetrics none = MakeBarMetrics(false, 40, 40);
    EXPECT_EQ(none.textHeight, 12);
    EXPECT_EQ(none.barPitch, 18);
    EXPECT_EQ(none.iconInset, 3);
}

TEST(DockedGeometry, TheActiveBarSitsLowestWhateverItsIndex) {
    // Four bars, the second active: 0 keeps its place, 2 and 3 move up, 1 goes last.
    const int expected[4] = {0, 3, 1, 2};
    for (int i = 0; i < 4; ++i) {
        // The arguments after the side are the count, the active index and the index asked for.
        // Index 2 lands in slot 1 with its top at 4 + 22 = 26, and the active index 1 in slot 3 at
        // 4 + 66 = 70.
        RECT r = BarRect(kClient, 0, 4, 1, i, kBars);
        EXPECT_EQ(r.top, 4 + expected[i] * 22) << i;
        EXPECT_EQ(r.bottom - r.top, 20);
        EXPECT_EQ(r.left, 4);
        EXPECT_EQ(r.right, 200 - 4 - 4);  // less the splitter band at the right
    }
    // One stencil: its bar directly above the view.
    RECT bar = BarRect(kClient, 0, 1, 0, 0, kBars);
    RECT area = StencilAreaRect(kClient, 0, 1, kBars);
    // The bar covers 4 to 24 and the view starts at 26, where a second bar would have started.
    EXPECT_EQ(area.top, 22 + 4);
    EXPECT_EQ(area.top, bar.bottom + 2);
    // Outside the set: empty at the bottom.
    RECT none = BarRect(kClient, 0, 4, 1, 4, kBars);
    EXPECT_EQ(none.top, 400);
    EXPECT_EQ(none.bottom, 400);
}

TEST(DockedGeometry, HitTestBySide) {
    struct Case {
        WORD side;
        POINT p;
        int hit;
    };
    const Case cases[] = {
        {0, {198, 10}, HTRIGHT},  {0, {2, 10}, HTCLIENT},  {1, {10, 398}, HTBOTTOM}, {1, {10, 2}, HTCLIENT},
        {2, {1, 10}, HTLEFT},     {2, {198, 10}, HTCLIENT}, {3, {10, 1}, HTTOP},      {3, {10, 398}, HTCLIENT},
        {0, {300, 10}, HTCLIENT}, {4, {198, 10}, HTCLIENT}, {4, {1, 1}, HTCLIENT},
    };
    // A side's splitter lies at the edge away from its border, so side 0 answers at x 198 but not
    // at x 2. A point outside the client area and a floating set both give HTCLIENT.
    for (const Case& c : cases) EXPECT_EQ(DockedHitTest(kClient, c.side, c.p), c.hit) << c.side << "," << c.p.x;
}

TEST(DockedGeometry, FloatingSetHasNoBarsAndTheWholeArea) {
    RECT area = StencilAreaRect(kClient, kSideFloating, 3, kBars);
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.right, 200);
    // Three stencils are given, yet no bar is found at a point that would lie on the first bar of
    // a docked set.
    EXPECT_EQ(BarAtPoint(kClient, kSideFloating, 3, 0, POINT{10, 10}, kBars), -1);
    SIZE e = NonClientExtent(kSideFloating, 3, kBars);
    EXPECT_EQ(e.cx, 2);
    EXPECT_EQ(e.cy, 0);
}

// The splitter band of 4 goes to the width for side 0 (2 + 4 = 6) and to the height for side 1 (4
// + 44 + 4 = 52); the two bars take 44 in both.
TEST(DockedGeometry, NonClientExtentBySide) {
    SIZE left = NonClientExtent(0, 2, kBars), top = NonClientExtent(1, 2, kBars);
    EXPECT_EQ(left.cx, 6);
    EXPECT_EQ(left.cy, 2 * 22 + 4);
    EXPECT_EQ(top.cx, 2);
    EXPECT_EQ(top.cy, 4 + 2 * 22 + 4);
}

TEST(DockedGeometry, BarsAndIconsUnderAPoint) {
    // Three bars, 2 active: positions 0, 1 and 2 for indices 0, 1, 2; with 0
    // active, index 0 is lowest.
    EXPECT_EQ(BarAtPoint(kClient, 0, 3, 0, POINT{20, 4 + 2 * 22 + 5}, kBars), 0);
    // With index 0 active and moved to the lowest slot, the top slot belongs to index 1.
    EXPECT_EQ(BarAtPoint(kClient, 0, 3, 0, POINT{20, 4 + 5}, kBars), 1);
    // A y of 25 lies below the first bar, which ends at 24, and above the second, which starts at
    // 26.
    EXPECT_EQ(BarAtPoint(kClient, 0, 3, 0, POINT{20, 4 + 21}, kBars), -1);  // the gap between bars
    EXPECT_EQ(BarAtPoint(kClient, 0, 3, 0, POINT{2, 10}, kBars), -1);
    RECT bar = BarRect(kClient, 0, 3, 0, 1, kBars);
    EXPECT_TRUE(InBarIcon(bar, POINT{bar.left + 14, bar.top + 2}, kBars));
    // The icon's right limit is exclusive: an offset of 14 from the bar's left is in, 15 is out.
    EXPECT_FALSE(InBarIcon(bar, POINT{bar.left + 15, bar.top + 2}, kBars));
}

TEST(DockedGeometry, InsertionIndexCountsFromTheLastBarUp) {
    EXPECT_EQ(InsertionIndexAt(kClient, 0, 3, 2, kBars), 0);
    // The bars cover 4 to 24, 26 to 46 and 48 to 68. A y of 25 is past the first and gives 1, 47
    // is past the second and gives 2; far below, the index stops at the count.
    EXPECT_EQ(InsertionIndexAt(kClient, 0, 3, 4 + 20 + 1, kBars), 1);
    EXPECT_EQ(InsertionIndexAt(kClient, 0, 3, 4 + 22 + 20 + 1, kBars), 2);
    EXPECT_EQ(InsertionIndexAt(kClient, 0, 3, 300, kBars), 3);
    EXPECT_EQ(InsertionIndexAt(kClient, 0, 0, 300, kBars), 0);
}

TEST(DockedGeometry, StoredExtentsOfEightOrMoreStandForThePreferredOne) {
    SetStencilSettingDefaults();
    struct Case {
        LONG width, height;
        WORD ruleX, ruleY;
        bool fixedWidth, fixedHeight;
    };
    const Case cases[] = {
        {150, 0, 2, 0, true, false},
        {7, 0, 2, 0, false, false},  // below 8: not chosen
        {0, 120, 0, 2, false, true},
        {150, 0, 5, 0, false, false},  // only the preferred code is replaced
    };
    // Each case is negotiated with the stored extents and again without. Where a stored extent
    // should count, the result must equal that of a direct request for it with code 7; otherwise
    // it must equal the plain one.
    for (const Case& c : cases) {
        PreferredSizeRecord chosen{c.ruleX, c.ruleY, 300, 300, 300, 300};
        NegotiateDockedSize(0, 1, kBars, c.width, c.height, 20, 0, &chosen);
        PreferredSizeRecord plain{c.ruleX, c.ruleY, 300, 300, 300, 300};
        NegotiateDockedSize(0, 1, kBars, 0, 0, 20, 0, &plain);
        if (c.fixedWidth) {
            PreferredSizeRecord direct{7, 0, c.width, 300, c.width, 300};
            NegotiateDockedSize(0, 1, kBars, 0, 0, 20, 0, &direct);
            EXPECT_EQ(chosen.width, direct.width);
            // The grid may adjust the width, so 150 need not come back exactly; it must stay
            // within 40.
            EXPECT_LE(std::abs(chosen.width - c.width), 40);
        } else if (c.fixedHeight) {
            PreferredSizeRecord direct{0, 7, 300, c.height, 300, c.height};
            NegotiateDockedSize(0, 1, kBars, 0, 0, 20, 0, &direct);
            EXPECT_EQ(chosen.height, direct.height);
        } else {
            EXPECT_EQ(chosen.width, plain.width);
            EXPECT_EQ(chosen.height, plain.height);
        }
    }
}

TEST(DockedGeometry, NonClientExtentComesOffAndBackOn) {
    SetStencilSettingDefaults();
    PreferredSizeRecord docked{0, 0, 300, 200, 0, 0};  // both axes kept
    NegotiateDockedSize(1, 2, kBars, 0, 0, 20, 0, &docked);
    EXPECT_EQ(docked.width, 300);
    EXPECT_EQ(docked.height, 200);
    // The left side's 6 pixels outside the view are taken off first: the grid negotiates 294, and
    // the docked result must be the grid's answer with 6 added again.
    PreferredSizeRecord grid{7, 0, 300 - 6, 200, 0, 0};
    StencilPreferredSize(20, 0, &grid);
    PreferredSizeRecord side{7, 0, 300, 200, 0, 0};
    NegotiateDockedSize(0, 2, kBars, 0, 0, 20, 0, &side);
    EXPECT_EQ(side.width, grid.width + 6);
}

}  // namespace
