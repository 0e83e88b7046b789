// A point on the left or top edge lies inside a rectangle, one on the right
// or bottom edge outside; moving and growing change both edges of an axis.
#include <gtest/gtest.h>

#include "platform/user/windows/rectangles.h"

TEST(Rectangles, EdgesAndMoves) {
    const RECT r{10, 20, 30, 40};
    const struct {
        POINT p;
        bool inside;
    } points[] = {{{10, 20}, true}, {{29, 39}, true}, {{30, 25}, false}, {{15, 40}, false}, {{9, 25}, false}};
    for (const auto& c : points) EXPECT_EQ(PtInRect(&r, c.p) != 0, c.inside) << c.p.x << "," << c.p.y;
    RECT m = r;
    OffsetRect(&m, -5, 7);
    EXPECT_EQ(m.left, 5);
    EXPECT_EQ(m.right, 25);
    EXPECT_EQ(m.top, 27);
    EXPECT_EQ(m.bottom, 47);
    InflateRect(&m, -2, 3);
    EXPECT_EQ(m.left, 7);
    EXPECT_EQ(m.right, 23);
    EXPECT_EQ(m.top, 24);
    EXPECT_EQ(m.bottom, 50);
    EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
}
