/*
 * Checks the pure calculations behind a shape drag: the scale between two drawings, the axis
 * locks, the snap and glue flags at the end, the placing of a line's ends and the form of the
 * outline. They need no window or drawing, so each test is a table or list of inputs with expected
 * results. The rows favour limits and ties, where a changed comparison would show first.
 */
#include "drawwin/tools/pointer/shape_drag_geometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The ratio works in both directions: 1 to 100 exceeds 8 just as 100 to 1 does, and gives 0.01. A
// ratio of 0, a source of 0 or a NaN gives 1, so the result can still be used as a factor.
TEST(ShapeDragGeometry, ScaleOnlyPastTheAutoRatio) {
    struct Row {
        double target, source, ratio, scale;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Row rows[] = {
        {1, 1, 8, 1},        {100, 1, 8, 100},  {1, 100, 8, 0.01}, {8, 1, 8, 1},  // exactly the ratio: no scaling
        {9, 1, 8, 9},        {100, 1, 0, 1},    {100, 0, 8, 1},    {nan, 1, 8, 1}, {100, 1, nan, 1},
    };
    for (const Row& r : rows)
        EXPECT_DOUBLE_EQ(ShapeDragScale(r.target, r.source, r.ratio), r.scale) << r.target << " " << r.source;
}

// Distances are compared by size without sign, so (2, -10) locks x, and the tie (5, 5) locks x
// too. Base locks hold without Shift and add to its lock: a base lock on y with a move of (2, 10)
// locks both axes.
TEST(ShapeDragGeometry, ShiftLocksTheAxisMovedLess) {
    struct Row {
        DWORD baseX, baseY;
        bool shift, inSource;
        int dx, dy;
        DWORD x, y;
    };
    const Row rows[] = {
        {0, 0, false, true, 10, 2, 0, 0}, {0, 0, true, true, 10, 2, 0, 1}, {0, 0, true, true, 2, -10, 1, 0},
        {0, 0, true, true, 5, 5, 1, 0},   {0, 0, true, false, 10, 2, 0, 0},  // another window: no constraint
        {1, 0, false, true, 0, 0, 1, 0},  {0, 1, true, true, 2, 10, 1, 1},
    };
    for (const Row& r : rows) {
        const DragLocks l = CurrentDragLocks(r.baseX, r.baseY, r.shift, r.inSource, r.dx, r.dy);
        EXPECT_EQ(l.x, r.x) << r.dx << "," << r.dy;
        EXPECT_EQ(l.y, r.y) << r.dx << "," << r.dy;
    }
}

TEST(ShapeDragGeometry, FinalFlagsDropWhatALockForbids) {
    EXPECT_EQ(FinalSnapFlags(0x1FF, {0, 0}), 0x1FF);
    // 0x1FF without 0x138 is 0xC7, so a lock on x gives 0x10C7 and one on y 0x20C7.
    EXPECT_EQ(FinalSnapFlags(0x1FF, {1, 0}), (0x1FF & ~0x138) | 0x1000);
    EXPECT_EQ(FinalSnapFlags(0x1FF, {0, 1}), (0x1FF & ~0x138) | 0x2000);
    EXPECT_EQ(FinalGlueFlags(0x1F, 2, {0, 0}), 0x1F);
    EXPECT_EQ(FinalGlueFlags(0x1F, 1, {0, 1}), 0x11);
    EXPECT_EQ(FinalGlueFlags(0x1F, 8, {0, 0}), 0);  // several shapes never glue
    EXPECT_EQ(FinalGlueFlags(0x1F, 4, {0, 0}), 0);
}

TEST(ShapeDragGeometry, OneDEndsKeepTheirOffset) {
    const PagePoint movedBegin{1, 1}, movedEnd{3, 2}, offset{2, 1};
    const bool none[2] = {false, false}, x[2] = {true, false}, both[2] = {true, true};
    struct Row {
        PagePoint begin, end;
        const bool* beginGlue;
        const bool* endGlue;
        PagePoint wantBegin, wantEnd;
    };
    const Row rows[] = {
        // No glue: the end the snap moved farther decides.
        {{1.1, 1}, {3, 2.5}, none, none, {1, 1.5}, {3, 2.5}},
        {{1.5, 1}, {3, 2.1}, none, none, {1.5, 1}, {3.5, 2}},
        // The end glues on x: the begin's x follows; y from the begin.
        {{1.2, 1.3}, {3.4, 2.2}, none, x, {1.4, 1.3}, {3.4, 2.3}},
        // Both ends glued on both axes stay where their snaps put them.
        {{1.2, 1.3}, {3.4, 2.2}, both, both, {1.2, 1.3}, {3.4, 2.2}},
    };
    for (const Row& r : rows) {
        PagePoint b = r.begin, e = r.end;
        PlaceOneDEnds(movedBegin, movedEnd, r.beginGlue, r.endGlue, offset, &b, &e);
        EXPECT_DOUBLE_EQ(b.x, r.wantBegin.x);
        EXPECT_DOUBLE_EQ(b.y, r.wantBegin.y);
        EXPECT_DOUBLE_EQ(e.x, r.wantEnd.x);
        EXPECT_DOUBLE_EQ(e.y, r.wantEnd.y);
    }
}

TEST(ShapeDragGeometry, OutlineFormAndModeText) {
    // A line is chosen before the rectangle is looked at, so even an empty one gives Line.
    // Otherwise no width and no height gives a cross, and a missing width alone gives Sides.
    EXPECT_EQ(OutlineFormOf(true, RECT{0, 0, 0, 0}), OutlineForm::Line);
    EXPECT_EQ(OutlineFormOf(false, RECT{5, 5, 5, 5}), OutlineForm::Cross);
    EXPECT_EQ(OutlineFormOf(false, RECT{5, 5, 5, 20}), OutlineForm::Sides);
    EXPECT_EQ(OutlineFormOf(false, RECT{5, 5, 30, 20}), OutlineForm::Box);
    EXPECT_EQ(DragModeText(true, 2), 2330);
    EXPECT_EQ(DragModeText(false, 2), 2325);
    EXPECT_EQ(DragModeText(false, 1), 2332);
    EXPECT_EQ(DragModeText(false, 0), 2320);
}

}  // namespace
