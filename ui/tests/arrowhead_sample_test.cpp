// Line-end samples: the outline of the kind placed with its tip on the
// point, arcs bowing the way the outlines are written, mirrored for the
// begin end.
#include "ui/arrowhead_sample.h"

#include <gtest/gtest.h>

#include "platform/gdi/tests/gdi_test_util.h"

namespace {

class ArrowheadSampleTest : public ::testing::Test {
protected:
    void Clear() {
        RECT all{0, 0, 100, 40};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    bool Ink(int x, int y) { return GetPixel(dc, x, y) == kInk; }
    static constexpr COLORREF kInk = RGB(200, 0, 0);
    MemDc surface{100, 40};
    HDC dc = surface.dc;
};

TEST_F(ArrowheadSampleTest, OutlinesArePlacedAtTheTipAndArcsBowAsWritten) {
    EXPECT_EQ(ArrowheadSampleSize(4, 8), 16);
    EXPECT_EQ(ArrowheadSampleSize(0, 8), 0);
    EXPECT_EQ(ArrowheadSampleSize(46, 8), 0);

    Clear();
    DrawArrowheadSample(dc, 4, 50, 20, 8, false, kInk);  // a filled triangle pointing right
    EXPECT_TRUE(Ink(45, 20));
    EXPECT_TRUE(Ink(36, 20));
    EXPECT_FALSE(Ink(52, 20));
    EXPECT_FALSE(Ink(30, 20));

    Clear();
    DrawArrowheadSample(dc, 4, 50, 20, 8, true, kInk);  // the begin end: pointing left
    EXPECT_TRUE(Ink(55, 20));
    EXPECT_FALSE(Ink(45, 20));

    // Kind 6's back bows out past its corners, kind 5's bows in.
    Clear();
    DrawArrowheadSample(dc, 6, 50, 20, 8, false, kInk);
    EXPECT_TRUE(Ink(33, 20));
    Clear();
    DrawArrowheadSample(dc, 5, 50, 20, 8, false, kInk);
    EXPECT_FALSE(Ink(35, 20));
    EXPECT_TRUE(Ink(40, 20));

    Clear();
    DrawArrowheadSample(dc, 0, 50, 20, 8, false, kInk);  // no outline: nothing
    for (int x = 0; x < 100; x += 5) EXPECT_FALSE(Ink(x, 20));
}

}  // namespace
