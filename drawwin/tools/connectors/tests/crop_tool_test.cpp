#include "drawwin/tools/connectors/crop_tool.h"

#include <gtest/gtest.h>

#include <cstring>

#include "drawwin/tools/connectors/connector_tool.h"
#include "drawwin/tools/connectors/control_handle_drag.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/tests/tool_fixture.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/view/view_record.h"
#include "model/glue/connection_points.h"

namespace {

using tool_test::g_commands;

// A picture of 4 by 2 inches shown whole in its frame: margins 1 and 0.5.
CropDragTail Picture(WORD handle) {
    CropDragTail t{};
    t.handle = handle;
    t.command = kCmdCropObject;
    t.image = t.frame = CropBox{0, 2, 4, 0};
    t.marginX = 1, t.marginY = 0.5;
    return t;
}

TEST(CropStep, TheFrameKeepsItsLeastSizeAndStaysNearTheImage) {
    struct Case {
        WORD handle;
        double x, y;
        CropBox frame;  // left, top, right, bottom after the step
    } cases[] = {
        {2, -3, -3, {0, 0.125, 0.125, 0}},  // the top-right corner past the opposite one
        {0, 9, 9, {3.875, 2, 4, 1.875}},    // the bottom-left one past the top-right
        {5, 10, 1, {0, 2, 5, 0}},           // the right side outward: a quarter of the width beyond
        {4, -10, 1, {-1, 2, 4, 0}},
        {7, 1, 10, {0, 2.5, 4, 0}},         // the top: a quarter of the height
        {6, 1, -10, {0, 2, 4, -0.5}},
        {1, 3, 0.5, {0, 2, 3, 0.5}},        // inside: the corner follows the pointer
        {6, 3, 0.5, {0, 2, 4, 0.5}},        // a side moves on its own axis only
    };
    for (const Case& c : cases) {
        CropDragTail t = Picture(c.handle);
        CropFrameStep(c.x, c.y, &t);
        EXPECT_DOUBLE_EQ(+t.frame.left, c.frame.left) << c.handle;
        EXPECT_DOUBLE_EQ(+t.frame.top, c.frame.top) << c.handle;
        EXPECT_DOUBLE_EQ(+t.frame.right, c.frame.right) << c.handle;
        EXPECT_DOUBLE_EQ(+t.frame.bottom, c.frame.bottom) << c.handle;
    }
}

TEST(CropStep, APanUncoversAtMostAQuarterOfTheImage) {
    struct Case {
        double x, y;
        double left, bottom;  // the image's after the step
    } cases[] = {
        {100, 1, 1, 0},     // fully right: a quarter of its width uncovered on the left
        {-100, 1, -1, 0},
        {2, 100, 0, 0.5},
        {2, -100, 0, -0.5},
        {2.5, 1.25, 0.5, 0.25},  // within the limits it follows the grab point
    };
    for (const Case& c : cases) {
        CropDragTail t = Picture(0);
        t.command = kCmdPanObject;
        t.grabX = 2, t.grabY = 1;  // grabbed at the middle
        PanImageStep(c.x, c.y, &t);
        EXPECT_DOUBLE_EQ(+t.image.left, c.left) << c.x << " " << c.y;
        EXPECT_DOUBLE_EQ(+t.image.bottom, c.bottom) << c.x << " " << c.y;
        EXPECT_DOUBLE_EQ(+t.image.right - t.image.left, 4);
        EXPECT_DOUBLE_EQ(+t.image.top - t.image.bottom, 2);
        // The frame is never touched by a pan.
        EXPECT_DOUBLE_EQ(+t.frame.right, 4);
    }
}

class ControlDragTest : public tool_test::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        JoinConnectionTools();
        Box(1, 1, 1, 2, 2);  // local origin at (1, 1)
        tool_test::RecordCommandRuns<kCmdModifyControl, sizeof(ControlHandleParams)>();
    }
    void TearDown() override {
        SetCommandHandler(kCmdModifyControl, nullptr);
        ToolTest::TearDown();
    }
    // A control row of the shape: X, Y, XDyn, YDyn, XCon, YCon, CanGlue.
    void Control(WORD shape, const double (&cells)[7]) {
        BlockRef* s = nullptr;
        ASSERT_EQ(OpenBlockById(store, &s, shape, 0), 0);
        held.push_back(s);
        BlockRef* section = AddSection(s, kSectionControls);
        AddRow(section, kControlRowType);
        ReleaseHeld();
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheetCell(&c, shape, kSectionControls, 0, kNoCell), 0);
        // Four numbers (a unit byte and a double each), then the three behaviour bytes.
        for (int i = 0; i < 4; ++i) {
            c.rowRef->address[9 * i] = 73;
            std::memcpy(c.rowRef->address + 9 * i + 1, &cells[i], 8);
        }
        for (int i = 4; i < 7; ++i) c.rowRef->address[36 + i - 4] = static_cast<BYTE>(cells[i]);
        ReleaseSheetCursor(&c);
        Cache();
    }
    // A control drag of the shape's row 0 to the page point, ended as the tools end it.
    ControlHandleParams Drag(double x, double y, bool moved = true) {
        view->hitShape = 1;
        view->hitPart = 0;
        ControlDragRecord d{};
        d.head.track.size = sizeof d;
        d.head.kind = kDragControlHandle;
        const POINT press = Window(1.5, 1.5), to = moved ? Window(x, y) : press;
        RunTrackerDrag(&d.head, press, to);
        MessageRecord end{window, kMsgControlDragEnd, nullptr};
        EXPECT_EQ(EndControlDrag(nullptr, &end, &d), 0);
        ControlHandleParams p{};
        EXPECT_EQ(g_commands.size(), 1u);
        if (!g_commands.empty()) std::memcpy(&p, g_commands.back().operand.data(), sizeof p);
        g_commands.clear();
        return p;
    }
};

TEST_F(ControlDragTest, AControlFollowsThePointerInTheShapesCoordinates) {
    Control(1, {0.5, 0.5, 0, 0, 0, 0, 1});
    const ControlHandleParams p = Drag(2.5, 2.25);
    EXPECT_EQ(+p.size, 68);
    EXPECT_EQ(+p.sheet, 1);
    EXPECT_EQ(+p.row, 0);
    EXPECT_EQ(+p.prompt, kNoPrompt);
    const POINT at = Window(2.5, 2.25);
    PagePoint page{};
    WindowToPage(view, &at, &page);
    EXPECT_NEAR(+p.snap.part[0].coordinate, page.x - 1, 1e-9);
    EXPECT_NEAR(+p.snap.part[1].coordinate, page.y - 1, 1e-9);
}

TEST_F(ControlDragTest, AnAxisOfBehaviourOneStaysAndNothingSnapsOrGlues) {
    Control(1, {0.5, 0.5, 0, 0, 1, 0, 1});
    view->snapFlags = 0xFFFF;
    view->glueFlags = 0xFFFF;
    const ControlHandleParams p = Drag(2.5, 2.25);
    EXPECT_EQ(+p.xCon, 1);
    EXPECT_DOUBLE_EQ(+p.snap.part[0].coordinate, 0.5) << "x stays where it started";
    const POINT at = Window(2.5, 2.25);
    PagePoint page{};
    WindowToPage(view, &at, &page);
    EXPECT_NEAR(+p.snap.part[1].coordinate, page.y - 1, 1e-9);
    EXPECT_EQ(+p.snap.part[0].kind, kSnapFree);
    EXPECT_EQ(+p.snap.part[1].kind, kSnapFree);
}

TEST_F(ControlDragTest, AReleaseWithoutMovingStillModifiesTheControl) {
    Control(1, {0.5, 0.5, 0, 0, 0, 0, 1});
    const ControlHandleParams p = Drag(0, 0, false);
    EXPECT_NEAR(+p.snap.part[0].coordinate, 0.5, 1e-9);
    EXPECT_NEAR(+p.snap.part[1].coordinate, 0.5, 1e-9);
}

// A picture of 4 by 2 from the page origin, shown whole.
class CropDragTest : public tool_test::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        JoinConnectionTools();
        view->toolMode = kToolBitCrop;
        Box(1, 0, 0, 4, 2);
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        ASSERT_EQ(SeekSheet(&c, 1), 0);
        ASSERT_EQ(SeekSection(&c, 1), 0);
        AddRow(c.sectionRef, 152);  // the image row
        ReleaseSheetCursor(&c);
        const double image[4] = {0, 0, 4, 2};
        WriteCells(1, 9, image, 4);
        Cache();
        for (WORD id : {kCmdCropObject, kCmdPanObject}) {
            SetCommandHandler(id, nullptr);
        }
        tool_test::RecordCommandRuns<kCmdCropObject, sizeof(CropPanParams)>();
        tool_test::RecordCommandRuns<kCmdPanObject, sizeof(CropPanParams)>();
    }
    void TearDown() override {
        for (WORD id : {kCmdCropObject, kCmdPanObject}) SetCommandHandler(id, nullptr);
        ToolTest::TearDown();
    }
    CropPanParams Drag(WORD kind, WORD handle, PagePoint from, PagePoint to) {
        view->hitKind = kind;
        view->hitShape = 1;
        view->hitPart = handle;
        CropDragRecord d{};
        d.head.track.size = sizeof d;
        d.head.kind = kind;
        POINT press{}, over{};
        PageToWindow(view, &from, &press);
        PageToWindow(view, &to, &over);
        d.tail.shape = 1;
        d.tail.handle = handle;
        d.tail.command = kind == kDragCrop ? kCmdCropObject : kCmdPanObject;
        onShown = [&] { picture = d.tail.pictureDC != 0 && d.tail.pictureBitmap != 0; };
        RunTrackerDrag(&d.head, press, over);
        EXPECT_EQ(+d.tail.pictureDC, 0u) << "the picture goes with the tracker";
        MessageRecord end{window, kind == kDragCrop ? kMsgCropEnd : kMsgPanImageEnd, nullptr};
        EXPECT_EQ(CropDragEnd(nullptr, &end, &d), 0);
        CropPanParams p{};
        EXPECT_EQ(g_commands.size(), 1u);
        if (!g_commands.empty()) {
            EXPECT_EQ(g_commands.back().id, d.tail.command);
            std::memcpy(&p, g_commands.back().operand.data(), sizeof p);
        }
        g_commands.clear();
        return p;
    }
    bool picture = false;
};

TEST_F(CropDragTest, ACropPastAQuarterStopsThereAndKeepsThePinAtItsRatio) {
    const CropPanParams p = Drag(kDragCrop, 5, {4, 1}, {10, 1});
    EXPECT_FALSE(picture) << "a crop draws outlines";
    EXPECT_EQ(+p.length, 124);
    EXPECT_EQ(+p.shape, 1);
    EXPECT_DOUBLE_EQ(+p.frame.right, 5);  // the image's right edge plus a quarter of its width
    EXPECT_DOUBLE_EQ(+p.frame.left, 0);
    EXPECT_DOUBLE_EQ(+p.image.right, 4);
    EXPECT_NEAR(+p.glue.part[0].coordinate, 2.5, 1e-9);  // the pin halfway across the new frame
    EXPECT_NEAR(+p.glue.part[1].coordinate, 1, 1e-9);
    EXPECT_EQ(+p.glue.part[0].kind, kSnapFree);
}

TEST_F(CropDragTest, APanMovesTheImageNotTheFrame) {
    const CropPanParams p = Drag(kDragPanImage, 0, {2, 1}, {100, 1});
    EXPECT_TRUE(picture) << "a pan shows the image drawn once into a bitmap";
    EXPECT_NEAR(+p.image.left, 1, 1e-9);  // a quarter of the frame uncovered, no more
    EXPECT_NEAR(+p.image.right, 5, 1e-9);
    EXPECT_DOUBLE_EQ(+p.frame.left, 0);
    EXPECT_DOUBLE_EQ(+p.frame.right, 4);
    EXPECT_NEAR(+p.glue.part[0].coordinate, 2, 1e-9);  // the pin unchanged
    EXPECT_NEAR(+p.glue.part[1].coordinate, 1, 1e-9);
}

}  // namespace
