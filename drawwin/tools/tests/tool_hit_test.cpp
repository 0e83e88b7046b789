#include "drawwin/tools/tool_hit.h"

#include <gtest/gtest.h>

#include <array>

#include "drawwin/select/area_selection.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/tests/tool_fixture.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/view_record.h"
#include "platform/user/input/keyboard.h"

namespace {

constexpr WORD kShift = 4, kCtrl = 8;

class ToolHitTest : public tool_test::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        SetKeyboardState(std::array<BYTE, 256>{}.data());
    }
    SelectRequest Area(double l, double t, double r, double b) { return AreaRequest(l, t, r, b); }
    // A horizontal guide: hit wherever the pointer is near its line. The
    // boxes here have no drawn geometry, so only their handles are hit.
    void Guide(WORD id, double y) {
        AddGuide(id, page_test::kPage, 0, y, 0x800);
        shapes[id] = {{0, 8.5, y, y}};
        view->guideDisplay = 1;
    }
    WORD Hit(double x, double y, WORD keys = 0) {
        return UpdateToolHit(view, Window(x, y), false, kDragAreaSelect, 10007, false, keys);
    }
    static constexpr double kPixel = 1.0 / 96;
};

TEST_F(ToolHitTest, ASmallShapeIsGrabbedByItsMiddleALargeOneByItsHandle) {
    Box(1, 1, 1, 0.1, 0.1);  // under 10 pixels: every handle is near the middle
    Box(2, 3, 1, 2, 2);
    Guide(3, 1.05);  // under the small shape's middle
    Cache();
    ASSERT_EQ(AreaSelect(view, Area(0.5, 3.5, 5.5, 0.5)), 0);
    // At the middle the middle is nearer than the side handles 5 pixels off:
    // the handles are passed over and what lies below is hit.
    Hit(1.05, 1.05);
    EXPECT_EQ(view->hitKind, kDragMoveShapes);
    EXPECT_EQ(view->hitShape, 3);
    // A pixel from the corner the handle is nearer.
    Hit(1 + kPixel, 1 + kPixel);
    EXPECT_EQ(view->hitKind, kDragSizeHandle);
    // The large shape's lower-left corner handle, its middle far away.
    const WORD cursor = Hit(3 + 2 * kPixel, 1 + 2 * kPixel);
    EXPECT_EQ(view->hitKind, kDragSizeHandle);
    EXPECT_EQ(view->hitShape, 2);
    EXPECT_EQ(view->hitPart, 0);
    EXPECT_GE(cursor, 10000);
    // Four pixels off is outside the handle's square.
    Hit(3 - 4 * kPixel, 1 - 4 * kPixel);
    EXPECT_EQ(view->hitKind, kDragAreaSelect);
}

TEST_F(ToolHitTest, OfEqualHandlesTheLastSelectedShapesHigherIndexWins) {
    Box(1, 1, 1, 1, 1);
    Box(2, 2, 1, 1, 1);  // its lower-left handle on shape 1's lower-right one
    Cache();
    ASSERT_EQ(AreaSelect(view, Area(0.5, 2.5, 2.5, 0.5)), 0);
    ASSERT_EQ(AreaSelect(view, Area(1.5, 2.5, 3.5, 0.5)), 0);  // shape 2 last
    Hit(2, 1);
    EXPECT_EQ(view->hitKind, kDragSizeHandle);
    EXPECT_EQ(view->hitShape, 2);
    EXPECT_EQ(view->hitPart, 0);
}

TEST_F(ToolHitTest, TheConnectionPointToolLetsTheShapeBelowAHandleBeHit) {
    Box(1, 1, 1, 1, 1);
    Guide(2, 1.5);  // through the left middle handle
    Cache();
    ASSERT_EQ(AreaSelect(view, Area(0.5, 2.5, 2.5, 0.5)), 0);
    Hit(1, 1.5);
    EXPECT_EQ(view->hitKind, kDragSizeHandle);  // the pointer takes the handle
    view->toolMode = kToolBitConnectionPoint;
    Hit(1, 1.5);
    EXPECT_EQ(view->hitKind, kDragMoveShapes);
    EXPECT_EQ(view->hitShape, 2);
}

TEST_F(ToolHitTest, ZoomKindOutsideTheGeometryToolsOrWithoutASelection) {
    Box(1, 1, 1, 1, 1);
    Cache();
    view->toolMode = kToolBitPointer;
    ASSERT_EQ(AreaSelect(view, Area(0.5, 2.5, 2.5, 0.5)), 0);
    struct Row {
        WORD tool;
        bool selected;
        WORD kind;
    };
    for (const Row& r : {Row{kToolBitPointer, true, kHitZoom}, Row{kToolBitLine, false, kHitZoom},
                         Row{kToolBitLine, true, kHitGeometryPrimary}}) {
        BlockRef* saved = view->selectionRef;
        if (!r.selected) view->selectionRef = nullptr;  // no selection at all
        view->toolMode = r.tool;
        const WORD cursor = Hit(1.5, 1.5, kCtrl | kShift);
        EXPECT_EQ(view->hitKind, r.kind) << r.tool << r.selected;
        if (r.kind == kHitZoom) EXPECT_EQ(cursor, kCursorZoom);
        view->selectionRef = saved;
    }
}

TEST_F(ToolHitTest, OutsideTheActiveDrawingWindowNothingIsDecided) {
    Box(1, 1, 1, 1, 1);
    Cache();
    SetActiveView(window, false);
    EXPECT_EQ(Hit(1.5, 1.5), kCursorMove);
    EXPECT_EQ(view->hitKind, kHitNothing);
}

TEST_F(ToolHitTest, BodyKindsByKeysAndEmptyPlaces) {
    Guide(1, 1.5);
    Cache();
    // A horizontal guide has its own cursor whether it is moved or copied.
    EXPECT_EQ(Hit(1.5, 1.5), 10003);
    EXPECT_EQ(view->hitKind, kDragMoveShapes);
    EXPECT_EQ(view->hitShape, 1);
    EXPECT_EQ(Hit(1.5, 1.5, kCtrl), 10003);
    EXPECT_EQ(view->hitKind, kDragCopyShapes);
    EXPECT_EQ(Hit(5, 5), 10007);
    EXPECT_EQ(view->hitKind, kDragAreaSelect);
}

}  // namespace
