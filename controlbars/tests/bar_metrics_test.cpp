// Button sizes and strips by look, bar heights and row places by look and
// platform.
#include "controlbars/bar_metrics.h"

#include <gtest/gtest.h>

namespace {

// For look 1 the expected strips follow a pattern: 2004 for small colour buttons, 1 more without
// colour, 2 more for large ones, so large and without colour gives 2004 + 1 + 2 = 2007.
TEST(BarMetrics, LargeButtonsChangeStripAndSizeWhileColourChangesOnlyTheStrip) {
    const ButtonMetrics small = ButtonMetricsFor(1, true, false);
    const ButtonMetrics large = ButtonMetricsFor(1, true, true);
    const ButtonMetrics mono = ButtonMetricsFor(1, false, false);
    EXPECT_EQ(small.strip, 2004);
    EXPECT_EQ(large.strip, 2006);
    EXPECT_EQ(mono.strip, 2005);
    EXPECT_EQ(ButtonMetricsFor(1, false, true).strip, 2007);
    EXPECT_NE(large.buttonHeight, small.buttonHeight);
    EXPECT_EQ(mono.buttonHeight, small.buttonHeight);
    EXPECT_EQ(mono.buttonWidth, small.buttonWidth);
    EXPECT_EQ(small.glyphWidth, 16);
    EXPECT_EQ(small.glyphHeight, 15);
    EXPECT_EQ(ButtonMetricsFor(2, true, false).strip, 2008);
    EXPECT_EQ(ButtonMetricsFor(2, true, true).glyphWidth, 37);
    EXPECT_EQ(ButtonMetricsFor(3, true, true).strip, 2010);  // look 3 has no large buttons
}

TEST(BarMetrics, HeightByLookKindPlatformAndRows) {
    struct Case {
        WORD kind;
        int look;
        BarPlatform platform;
        // The button, text and control heights are inputs and the last number is the expected
        // result. A second row in look 1 on NT takes the bar from 30 to 59, which is 29 more for
        // buttons of 22.
        int rows, button, text, control, height;
    } cases[] = {
        {kTopBarKind, 2, BarPlatform::NT, 1, 26, 16, 16, 26},
        {kTopBarKind, 2, BarPlatform::Win95, 1, 26, 16, 16, 28},
        {kBottomBarKind, 1, BarPlatform::NT, 1, 22, 16, 14, 21},
        {kBottomBarKind, 1, BarPlatform::Win95, 1, 22, 16, 14, 20},
        {kBottomBarKind, 2, BarPlatform::NT, 1, 26, 14, 17, 22},
        {kTopBarKind, 1, BarPlatform::NT, 1, 22, 16, 16, 30},
        {kTopBarKind, 1, BarPlatform::NT, 2, 22, 16, 16, 59},
        {kTopBarKind, 1, BarPlatform::Win95, 2, 22, 16, 16, 60},
        {kTopBarKind, 3, BarPlatform::NT, 2, 23, 16, 16, 48},
        {kTopBarKind, 3, BarPlatform::NT, 3, 23, 16, 16, 58 + 17 + 1 + 2},
    };
    for (const Case& c : cases) {
        const BarShape s{c.kind, c.look, c.platform, c.rows, c.button, c.text, c.control};
        EXPECT_EQ(ComputeBarHeight(s), c.height) << c.kind << " look " << c.look << " rows " << c.rows;
    }
}

TEST(BarMetrics, RowsArePlacedByLook) {
    LONG tops[kMaxBarRows], bottoms[kMaxBarRows];
    // The shape and the height of 59 match a case of the height test above. The first row runs
    // from 3 to 3 + 22 = 25, its bottom being its top plus the button height.
    PlaceBarRows({kTopBarKind, 1, BarPlatform::NT, 2, 22, 16, 16}, 59, tops, bottoms);
    EXPECT_EQ(tops[0], 3);
    EXPECT_EQ(bottoms[0], 25);
    EXPECT_EQ(tops[1], 33);
    PlaceBarRows({kTopBarKind, 3, BarPlatform::NT, 2, 23, 16, 16}, 48, tops, bottoms);
    EXPECT_EQ(tops[0], 3);
    EXPECT_EQ(bottoms[0], 26);
    // This comes to 30: the text height of 16 and a margin of 3 are taken off from the foot, not
    // added below the first row.
    EXPECT_EQ(tops[1], 48 + 1 - 16 - 3);  // the status row at the foot
    EXPECT_EQ(bottoms[1], 49);
    PlaceBarRows({kBottomBarKind, 1, BarPlatform::Win95, 1, 22, 16, 16}, 20, tops, bottoms);
    EXPECT_EQ(tops[0], 2);
    EXPECT_EQ(bottoms[0], 19);
    PlaceBarRows({kTopBarKind, 2, BarPlatform::NT, 1, 26, 16, 16}, 26, tops, bottoms);
    // In look 2 the row reaches one pixel past the bar at both edges: -1 to 27 for a height of 26.
    EXPECT_EQ(tops[0], -1);
    EXPECT_EQ(bottoms[0], 27);
}

}  // namespace
