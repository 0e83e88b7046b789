/*
 * Drives the pointer tool through the messages its handler node receives and looks at the hit it
 * stores in the view and at the shape drags it asks for. A registered service records each drag
 * request instead of running a drag, so the tests can examine it afterwards. Hover is sent before
 * a hold or drag, as it sets the hit for the place under the pointer.
 */
#include "drawwin/tools/pointer/pointer_tool.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/base/app_control_block.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/tests/tool_fixture.h"
#include "drawwin/tools/tool_hit.h"
#include "drawwin/tools/tool_install.h"
#include "platform/user/input/keyboard.h"

namespace {

// Keeps its own copy of the DragInfo, because the request holds only a pointer to it that need not
// outlive the call. Read info here, not through request.info.
struct DragSeen {
    ShapeDragRequest request;
    DragInfo info;
};
std::vector<DragSeen> g_drags;

ErrorCode RecordDrag(HWND, const ShapeDragRequest* request) {
    g_drags.push_back({*request, *request->info});
    return 0;
}
const ShapeDragServices kDrags = {&RecordDrag};

class PointerToolTest : public tool_test::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        // Clears all 256 key states, so that a Shift or Ctrl key left down cannot change a result.
        SetKeyboardState(std::array<BYTE, 256>{}.data());
        RegisterShapeDragServices(&kDrags);
        g_drags.clear();
        // DragBitmap is global to the program, so its value is kept here and put back in TearDown.
        saved = rsvd_appcb.DragBitmap;
        view->guideDisplay = 1;
        ASSERT_EQ(InstallTool(view), 0);
    }
    void TearDown() override {
        RegisterShapeDragServices(nullptr);
        rsvd_appcb.DragBitmap = saved;
        ToolTest::TearDown();
    }
    // Press point and current point are the same, which describes a button that has not moved
    // since it went down.
    MouseTrackState At(double x, double y, WORD keys = 0) {
        MouseTrackState t{};
        const POINT w = Window(x, y);
        t.x = t.pressX = w.x, t.y = t.pressY = w.y;
        t.keys = t.pressKeys = keys;
        t.window = t.pressWindow = window;
        return t;
    }
    WORD saved = 0;
};

TEST_F(PointerToolTest, HoverThroughTheToolNodeDecidesTheHit) {
    AddGuide(1, page_test::kPage, 0, 3, 0x800);
    shapes[1] = {{0, 8.5, 3, 3}};
    Cache();
    MouseTrackState t = At(2, 3);
    SendObjectMessage(window, kTrackHover, &t);
    EXPECT_EQ(view->hitKind, kDragMoveShapes);
    EXPECT_EQ(view->hitShape, 1);
    t = At(2, 6);
    SendObjectMessage(window, kTrackHover, &t);
    EXPECT_EQ(view->hitKind, kDragAreaSelect);
}

// Holding the button still on a body starts its data drag at once; with
// DragBitmap 1 a held drag drags a picture, a moved one the outline.
TEST_F(PointerToolTest, AHoldStartsTheShapeDragWithAPicture) {
    AddGuide(1, page_test::kPage, 0, 3, 0x800);
    shapes[1] = {{0, 8.5, 3, 3}};
    Cache();
    rsvd_appcb.DragBitmap = 1;
    MouseTrackState t = At(2, 3);
    SendObjectMessage(window, kTrackHover, &t);
    SendObjectMessage(window, kTrackHoldFirst, &t);
    ASSERT_EQ(g_drags.size(), 1u);
    // This reference holds only until the next drag is recorded, since push_back may move the
    // vector's elements.
    const DragSeen& d = g_drags[0];
    EXPECT_EQ(d.request.dragKind, kDragMoveShapes);
    // Copy 1, move 2 and link 4 are all offered.
    EXPECT_EQ(d.request.effects, 7u);
    EXPECT_EQ(d.request.deleteCommand, 1486);
    const DWORD picture = d.info.pictureFlag, selection = d.info.selection;
    EXPECT_EQ(picture, 1u);
    EXPECT_NE(selection, 0u);

    SendObjectMessage(window, kTrackDragFirst, &t);
    ASSERT_EQ(g_drags.size(), 2u);
    const DWORD moved = g_drags[1].info.pictureFlag;
    EXPECT_EQ(moved, 0u);

    // Over an empty place a hold starts nothing.
    t = At(2, 6);
    SendObjectMessage(window, kTrackHover, &t);
    SendObjectMessage(window, kTrackHoldFirst, &t);
    EXPECT_EQ(g_drags.size(), 2u);
}

TEST(ShapeDragMetrics, SizeAndGrabOffsetInHundredthsOfAMillimetre) {
    DragInfo info{};
    info.startBox = {1, 3, 2.5, 2};  // left, top, right, bottom
    info.pressX = 1.25, info.pressY = 2.5;
    ShapeDragRequest r{};
    FillShapeDragMetrics(info, &r);
    // An inch is 2540 units: the width is 1.5 * 2540 = 3810 and the grab offset from the left 0.25
    // * 2540 = 635. The vertical offset runs down from the top edge, 3 - 2.5 = 0.5 inch or 1270.
    EXPECT_EQ(r.width, 3810);
    EXPECT_EQ(r.height, 2540);
    EXPECT_EQ(r.grabX, 635);
    EXPECT_EQ(r.grabY, 1270);
}

}  // namespace
