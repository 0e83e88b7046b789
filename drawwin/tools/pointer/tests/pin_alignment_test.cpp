#include "drawwin/tools/pointer/pin_alignment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kStep = 0.392699081698725;

TEST(PinAlignment, CodesNameTheEdgesTheHandleMoves) {
    // An upright box in window coordinates: c0 top-left, c1 top-right,
    // c2 bottom-right, c3 bottom-left (y grows downwards).
    const PagePoint upright[4] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}};
    // The same box dragged through its left edge: mirrored along x.
    const PagePoint mirrored[4] = {{4, 0}, {0, 0}, {0, 2}, {4, 2}};
    struct Row {
        int handle;
        const PagePoint* corners;
        double angle;
        BYTE x, y;
    };
    const Row rows[] = {
        {0, upright, 0, 1, 6},       {0, mirrored, 0, 3, 6},  {2, upright, 0, 3, 4},
        {1, upright, 0, 3, 6},       {3, upright, 0, 1, 4},   {4, upright, 0, 1, 5},
        {5, upright, 0, 3, 5},       {6, upright, 0, 2, 6},   {7, upright, 0, 2, 4},
        {4, upright, kStep * 3.5, 2, 6},  // near vertical: the side handles centre on x
        {6, upright, std::nan(""), 2, 6},  // a non-finite angle counts as sector 0
        {6, upright, 1e300, 1, 6},         // a huge angle lands in a sector at once
        {9, upright, 0, 0, 0},
    };
    for (const Row& r : rows) {
        const PinAlignment a = SetPinAlignmentCodes(r.handle, r.corners, r.angle);
        EXPECT_EQ(a.x, r.x) << "handle " << r.handle << " angle " << r.angle;
        EXPECT_EQ(a.y, r.y) << "handle " << r.handle << " angle " << r.angle;
    }
}

}  // namespace
