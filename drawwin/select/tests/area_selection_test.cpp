/*
 * Drives a view's area, rubber-band, click, right-press and point selection over a few boxes and
 * guides, then checks which shapes end up selected. The view tests place their shapes, call Cache,
 * make the selection call and read the outcome back by shape id. Places are written in page inches
 * with y growing upward; calls that take pixels get theirs through a page-to-window conversion.
 * The last test needs no view and probes only the byte check on a request.
 */
#include "drawwin/select/area_selection.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "drawwin/select/selection_list.h"
#include "drawwin/select/tests/selection_fixture.h"
#include "drawwin/view/view_coordinates.h"
#include "platform/user/input/keyboard.h"

namespace {

using select_test::SelectionTest;

constexpr double kPixel = 1.0 / 96;  // at actual size

class AreaSelectionTest : public SelectionTest {
protected:
    void SetUp() override {
        SelectionTest::SetUp();
        SetKeyboardState(std::array<BYTE, 256>{}.data());
        view->guideDisplay = 1;
    }
    SelectRequest Area(double l, double t, double r, double b) { return AreaRequest(l, t, r, b); }
    void Guide(WORD id, double y) {
        AddGuide(id, page_test::kPage, 0, y, 0x800);
        shapes[id] = {{0, 8.5, y, y}};
    }
    POINT Window(double x, double y) {
        PagePoint p{x, y};
        POINT w{};
        PageToWindow(view, &p, &w);
        return w;
    }
    // Flags answers 0xFFFFFFFF for a shape outside the selection, so a selected shape whose flags
    // are 0 still counts.
    bool Selected(WORD shape) { return Flags(shape) != 0xFFFFFFFF; }
};

TEST_F(AreaSelectionTest, EveryCornerMustLieInsideWithThreePixelsSlack) {
    Box(1, 1, 1, 1, 1);
    Box(2, 3, 1, 1, 1);
    Cache();
    // Through shape 1: nothing.
    ASSERT_EQ(AreaSelect(view, Area(0.5, 2.5, 1.5, 0.5)), 0);
    EXPECT_FALSE(Selected(1));
    // Within 3 pixels of its box on every side.
    ASSERT_EQ(AreaSelect(view, Area(1 + 2.5 * kPixel, 2 - 2.5 * kPixel, 2 - 2.5 * kPixel, 1 + 2.5 * kPixel)), 0);
    // Each edge of the area lies 2.5 pixels, about 0.026 inch, inside the box from 1 to 2, so the
    // shape sticks out on all four sides yet stays within the slack.
    EXPECT_TRUE(Selected(1));
    EXPECT_FALSE(Selected(2));
    // Adding only: shape 1 stays when shape 2 is taken.
    ASSERT_EQ(AreaSelect(view, Area(2.9, 2.1, 4.1, 0.9)), 0);
    EXPECT_TRUE(Selected(1));
    EXPECT_TRUE(Selected(2));
    EXPECT_EQ(Entries(), (std::vector<WORD>{1, 2}));
}

TEST_F(AreaSelectionTest, GuidesOnlyWhileDisplayed) {
    Guide(5, 3);
    Cache();
    view->guideDisplay = 0;
    ASSERT_EQ(AreaSelect(view, Area(-1, 4, 9.5, 2)), 0);
    EXPECT_FALSE(Selected(5));
    view->guideDisplay = 1;
    ASSERT_EQ(AreaSelect(view, Area(-1, 4, 9.5, 2)), 0);
    EXPECT_TRUE(Selected(5));
}

TEST_F(AreaSelectionTest, TheRubberBandSelectsWhatItEncloses) {
    Box(1, 1, 1, 1, 1);
    Cache();
    // The drag starts at the lower right and ends at the upper left, so the corners have to be put
    // in order before the box is tested.
    ASSERT_EQ(RubberBandSelect(view, Window(2.1, 0.9), Window(0.9, 2.1)), 0);
    EXPECT_TRUE(Selected(1));
}

TEST_F(AreaSelectionTest, ClicksCycleThroughAStack) {
    Guide(5, 3);
    Guide(6, 3);  // on top
    Cache();
    const POINT at = Window(4, 3);
    // The first click takes the top guide, the second the one beneath, and the third wraps round
    // to the top again.
    const WORD expected[] = {6, 5, 6};
    for (WORD shape : expected) {
        ASSERT_EQ(ClickSelect(view, 0, at), 0);
        EXPECT_TRUE(Selected(shape)) << shape;
        EXPECT_FALSE(Selected(shape == 5 ? 6 : 5)) << shape;
    }
    // Nothing under the point: the selection goes.
    ASSERT_EQ(ClickSelect(view, 0, Window(4, 6)), 0);
    EXPECT_FALSE(Selected(6));
}

TEST_F(AreaSelectionTest, ExtendTogglesOnlyTheShapeHit) {
    Guide(5, 3);
    Guide(6, 5);
    Cache();
    ASSERT_EQ(ClickSelect(view, 0, Window(4, 3)), 0);
    ASSERT_EQ(ClickSelect(view, 4, Window(4, 5)), 0);  // Shift adds
    EXPECT_TRUE(Selected(5));
    EXPECT_TRUE(Selected(6));
    ASSERT_EQ(ClickSelect(view, 4, Window(4, 3)), 0);  // and takes away
    EXPECT_FALSE(Selected(5));
    EXPECT_TRUE(Selected(6));
}

// A press on one of two selected guides leaves both; a press on an unselected guide replaces the
// selection with it.
TEST_F(AreaSelectionTest, ARightPressKeepsASelectionItHits) {
    Guide(5, 3);
    Guide(6, 5);
    Cache();
    ASSERT_EQ(SelectShapeInView(view, 5, false), 0);
    ASSERT_EQ(SelectShapeInView(view, 6, false), 0);
    ASSERT_EQ(ContextClickSelect(view, 0, Window(4, 3)), 0);
    EXPECT_TRUE(Selected(5));
    EXPECT_TRUE(Selected(6));
    ASSERT_EQ(ClearSelection(view, 0), 0);
    ASSERT_EQ(SelectShapeInView(view, 5, false), 0);
    ASSERT_EQ(ContextClickSelect(view, 0, Window(4, 5)), 0);
    EXPECT_FALSE(Selected(5));
    EXPECT_TRUE(Selected(6));
}

TEST_F(AreaSelectionTest, SelectAtAPointAnswersTheShape) {
    Guide(5, 3);
    Cache();
    WORD shape = 0;
    ASSERT_EQ(SelectAtPoint(view, Window(4, 3).x, Window(4, 3).y, &shape), 0);
    EXPECT_EQ(shape, 5);
    ASSERT_EQ(SelectAtPoint(view, Window(4, 3).x, Window(4, 3).y, &shape), 0);
    EXPECT_EQ(shape, 5);  // already selected: unchanged
    ASSERT_EQ(SelectAtPoint(view, Window(4, 7).x, Window(4, 7).y, &shape), 0);
    // An empty spot answers 0xFFFF and leaves guide 5 selected, whereas a plain ClickSelect on an
    // empty spot clears the selection.
    EXPECT_EQ(shape, 0xFFFF);
    EXPECT_TRUE(Selected(5));
}

// Buffer size and length field are checked apart: a buffer one byte short fails although its
// length field is right, and a length of 69 fails in a full buffer.
TEST(SelectRequestBytes, SoundOnlyWhole70BytesWithAFiniteArea) {
    SelectRequest r{};
    r.length = kSelectRequestSize;
    r.left = 1, r.top = 2, r.right = 3, r.bottom = 0;
    EXPECT_TRUE(IsSelectRequestSound(&r, sizeof r));
    EXPECT_FALSE(IsSelectRequestSound(&r, sizeof r - 1));
    SelectRequest bad = r;
    bad.length = 69;
    EXPECT_FALSE(IsSelectRequestSound(&bad, sizeof bad));
    for (double v : {NAN, INFINITY, -INFINITY}) {
        bad = r;
        bad.right = v;
        EXPECT_FALSE(IsSelectRequestSound(&bad, sizeof bad)) << v;
    }
}

}  // namespace
