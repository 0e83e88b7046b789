#include "drawwin/tools/pointer/resize_geometry.h"

#include <gtest/gtest.h>

namespace {

// A 4 x 2 box dragged by a handle to a local point.
TEST(ResizeGeometry, ABoxFollowsItsHandle) {
    struct Row {
        const char* what;
        WORD handle, locks;
        bool shift;
        double x, y;
        double width, height, originX, originY;
    };
    const Row rows[] = {
        {"corner keeps proportions", 2, 0, false, 6, 2.5, 6, 3, 0, 0},
        {"Shift frees them", 2, 0, true, 6, 2.5, 6, 2.5, 0, 0},
        {"LockAspect holds them under Shift", 2, kResizeLockAspect, true, 6, 2.5, 6, 3, 0, 0},
        {"LockWidth frees a corner", 2, kResizeLockWidth, false, 6, 2.5, 6, 2.5, 0, 0},
        {"lower left corner", 0, 0, false, -2, 0, 6, 3, -2, -1},
        {"past the opposite edge stops at zero", 1, 0, true, -3, 5, 0, 0, 0, 2},
        {"a side changes one size", 5, 0, false, 5, 9, 5, 2, 0, 0},
        {"a side with Shift scales around the middle", 5, 0, true, 5, 9, 5, 2.5, 0, -0.25},
        {"a side with Shift and LockHeight does not", 5, kResizeLockHeight, true, 5, 9, 5, 2, 0, 0},
        {"the bottom side", 6, 0, false, 9, -1, 4, 3, 0, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const bool keep = KeepsProportions(r.handle, r.locks, r.shift, 4, 2, false);
        double x = r.x, y = r.y;
        ClampResizePoint(r.handle, 4, 2, keep, &x, &y);
        const BoxProposal p = ProposeBox(r.handle, 4, 2, keep, x, y);
        EXPECT_DOUBLE_EQ(p.width, r.width);
        EXPECT_DOUBLE_EQ(p.height, r.height);
        EXPECT_DOUBLE_EQ(p.originX, r.originX);
        EXPECT_DOUBLE_EQ(p.originY, r.originY);
    }
    EXPECT_FALSE(KeepsProportions(2, 0, false, 0, 2, false));  // no width to keep a ratio of
    EXPECT_FALSE(KeepsProportions(2, kResizeLockAspect, false, 4, 2, true));  // a text block
}

TEST(ResizeGeometry, FlipsRenumberTheDisplayedHandle) {
    // With FlipX the displayed lower left handle is the frame's lower right.
    EXPECT_EQ(MapHandleForFlips(0, true, false), 1);
    EXPECT_EQ(MapHandleForFlips(4, true, false), 5);
    EXPECT_EQ(MapHandleForFlips(6, true, false), 6);
    EXPECT_EQ(MapHandleForFlips(0, false, true), 3);
    EXPECT_EQ(MapHandleForFlips(6, false, true), 7);
    EXPECT_EQ(MapHandleForFlips(0, true, true), 2);
    EXPECT_EQ(MapHandleForFlips(8, true, true), 8);
}

// Shift holds a line's end to 0, 45 or 90 degrees, switching at slopes 2 and 1/2.
TEST(ResizeGeometry, ALinesEndKeepsToEighths) {
    struct Row {
        double x, y, toX, toY;
    };
    const Row rows[] = {
        {1, 2, 2, 2},      // slope 2: still 45 degrees
        {1, 2.01, 0, 2.01},  // steeper: vertical
        {2, 1, 2, 2},      // slope 1/2: 45 degrees
        {2, 0.99, 2, 0},   // flatter: horizontal
        {-3, 2, -3, 3},    // the sign of the smaller offset stays
        {0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        double x = r.x, y = r.y;
        ConstrainToEighths(0, 0, &x, &y);
        EXPECT_DOUBLE_EQ(x, r.toX) << r.x << "," << r.y;
        EXPECT_DOUBLE_EQ(y, r.toY) << r.x << "," << r.y;
    }
}

TEST(ResizeGeometry, ALinesSideHandleScalesAroundThePin) {
    LineHeightStep s = ProposeLineHeight(kHandleLowSide, 3, 1, 0.5, 0.25);
    EXPECT_TRUE(s.changed);
    EXPECT_DOUBLE_EQ(s.height, 0.5);
    EXPECT_DOUBLE_EQ(s.fromY, 0.25);
    s = ProposeLineHeight(kHandleHighSide, 3, 1, 0.5, 1.5);
    EXPECT_DOUBLE_EQ(s.height, 2);
    // The pin on the dragged side: the other side's handle, no division by zero.
    s = ProposeLineHeight(kHandleLowSide, 3, 1, 0, 0.25);
    EXPECT_FALSE(s.changed);
    EXPECT_EQ(s.handle, kHandleHighSide);
    // Dragged through the pin: the least height, from the pin.
    s = ProposeLineHeight(kHandleLowSide, 3, 1, 0.5, 0.9);
    EXPECT_GT(s.height, 0);
    EXPECT_LT(s.height, 1e-12);
    EXPECT_DOUBLE_EQ(s.fromY, 0.5);
}

TEST(ResizeGeometry, ThePinMovesSoTheOppositeEdgesStay) {
    struct Row {
        WORD handle;
        double sx, sy;
    };
    // Width +2 and height +1 with the pin at the middle.
    for (const Row& r : {Row{0, -1, -0.5}, Row{1, 1, -0.5}, Row{2, 1, 0.5}, Row{3, -1, 0.5}, Row{4, -1, 0},
                         Row{5, 1, 0}, Row{6, 0, -0.5}, Row{7, 0, 0.5}}) {
        double sx, sy;
        PinShiftForHandle(r.handle, 2, 1, 0.5, 0.5, &sx, &sy);
        EXPECT_DOUBLE_EQ(sx, r.sx) << r.handle;
        EXPECT_DOUBLE_EQ(sy, r.sy) << r.handle;
    }
    double sx, sy;
    PinShiftForHandle(2, 2, 1, 0, 0, &sx, &sy);  // the pin at the corner that stays
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
}

}  // namespace
