/*
 * Checks the rotation tool from its angle arithmetic up to whole drags that turn a shape, a text
 * block or a line, or move a pin. A drag begins with ViewDragEnter and the show message, which
 * fills in the pin and the grab angle; over messages then update the shown angle, and leave closes
 * the tracking. Only after that does the end handler turn the record into a command, which the
 * fixture records. The shape has to be selected first, since a turn needs its outline entry.
 */
#include "drawwin/tools/shapes/rotation_tool.h"
#include "drawwin/tools/tool_hit.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/tools/text/text_block_change.h"

#include <cmath>
#include <cstring>

#include "drawwin/select/selection_list.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/shapes/rotate_commands.h"
#include "drawwin/tools/tests/tool_fixture.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "sheet/sheet_cursor.h"

namespace {

using tool_test::ToolTest;

// At 96 pixels to the inch a band is 64 pixels wide, and from the fourth band on the step stays at
// 0.1 degree. The last case lies in band 65536, whose low 16 bits are 0, so it gets the 15 degrees
// of the first band.
TEST(RotateSnap, StepsGrowFinerInBandsOfTwoThirdsOfAnInch) {
    const struct {
        int distance;
        double step;
    } rows[] = {{0, 15}, {63, 15}, {64, 5}, {127, 5}, {128, 1}, {191, 1}, {192, 0.1}, {5000, 0.1}};
    for (const auto& r : rows) EXPECT_EQ(RotateSnapStep(r.distance, 96), r.step) << r.distance;
    // The band is a 16-bit count: far beyond the screen it wraps, as it always has.
    EXPECT_EQ(RotateSnapStep(64 * 65536 + 10, 96), 15);
}

// A step of 0 means no snapping. The range is applied to the snapped value: -175 by 15 snaps to
// -180 and is shown as 180. The range is open at -180 and closed at 180, so one direction has one
// number.
TEST(RotateSnap, AnglesAreShownInTheHalfOpenTurnUpTo180) {
    const struct {
        double in, step, out;
    } rows[] = {{180, 0, 180},  {-180, 0, 180},  {-175, 15, 180}, {540, 0, 180}, {-190, 0, 170},
                {26.565, 15, 30}, {26.565, 5, 25}, {26.565, 1, 27}, {26.565, 0.1, 26.6}, {-7.4, 15, -0}};
    for (const auto& r : rows) EXPECT_NEAR(SnapShownAngle(r.in, r.step), r.out, 1e-9) << r.in << " by " << r.step;
}


class RotationToolTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        JoinRotationTool();
        tool_test::RecordCommandRuns<kCmdRotate, sizeof(RotateRecord)>();
        tool_test::RecordCommandRuns<kCmdSetPin, sizeof(SetPinRecord)>();
        // This value turns angle snapping on; tests that want the free angle set the flags to 0.
        view->snapFlags = 64;
        view->glueFlags = 0;
        // A pin on a whole pixel: points on its pixel row lie exactly level with it.
        PagePoint p{};
        const POINT w = Window(2, 1.5);
        WindowToPage(view, &w, &p);
        pin = p;
        // The box is 2 by 1 with its middle exactly on the pin, so its corners lie at (1, 0.5)
        // from it, up to sign.
        Box(1, pin.x - 1, pin.y - 0.5, 2, 1);
        Cache();
        // Selecting the shape gives it the outline entry without which the show message refuses a
        // turn.
        ASSERT_EQ(SelectShapeInView(view, 1, false), 0);
    }
    // Begins a drag of shape 1 and returns its record after the show message. The press is put at
    // the lower right corner whatever the handle, and the grab angle still follows the handle, as
    // the text block test shows.
    template <typename Record>
    Record Start(WORD kind, WORD handle) {
        Record d{};
        d.head.track.size = sizeof d;
        d.head.kind = kind;
        d.head.rejected = 1;
        d.head.source = d.head.target = window;
        d.tail.shapeId = 1;
        // The record types are told apart by size, and the discarded branch is not compiled, so a
        // record without a handle field can use this template. The two sizes must stay different
        // for that.
        if constexpr (sizeof(Record) == sizeof(RotateDragRecord)) d.tail.handle = handle;
        const POINT press = Window(pin.x + 1, pin.y - 0.5);
        d.head.targetX = press.x, d.head.targetY = press.y;
        MessageRecord r{window, kMsgDragEnter, nullptr};
        EXPECT_EQ(ViewDragEnter(nullptr, &r, &d), 0);
        EXPECT_EQ(SendObjectMessage(window, kMsgDragShow, &d), 0);
        return d;
    }
    template <typename Record>
    void MoveTo(Record* d, double x, double y) {
        const POINT p = Window(x, y);
        d->head.targetX = p.x, d->head.targetY = p.y;
        EXPECT_EQ(SendObjectMessage(window, kMsgDragOver, d), 0);
    }
    // Leave comes before the end handler and has to give back the drag's device context, so dragDC
    // is 0 by the time a command can run.
    template <typename Record>
    void End(Record* d, DWORD message) {
        EXPECT_EQ(SendObjectMessage(window, kMsgDragLeave, d), 0);
        EXPECT_EQ(view->dragDC, 0u);
        MessageRecord r{window, message, nullptr};
        EXPECT_EQ(RotationToolEnd(nullptr, &r, d), 0);
    }
    // Turns a pixel distance into a page distance, so that a test can place the pointer in a
    // chosen snap band.
    double Inches(double pixels) { return pixels / rsvd_appcb.ScreenLogPixelsX; }
    PagePoint pin{};
};

TEST_F(RotationToolTest, TheSnapStepFollowsTheDistanceFromThePinAndReleaseRunsRotate) {
    // This corner lies at (1, -0.5) from the pin, or -26.565 degrees. A pointer level with the pin
    // is at 0, and the turn is the difference between the two.
    RotateDragRecord d = Start<RotateDragRecord>(kDragRotateShape, 1);  // corner (W, 0)
    EXPECT_NEAR(d.tail.grabAngle, std::atan2(-0.5, 1), 1e-12);
    EXPECT_EQ(+d.tail.degenerate, 0u);
    // Level with the pin to its right the turn is 26.565 degrees.
    const int unit = 2 * rsvd_appcb.ScreenLogPixelsX / 3;
    // Each distance is the middle of a band, so rounding to a pixel cannot move it into the next
    // one. The steps of 15, 5, 1 and 0.1 take 26.565 to 30, 25, 27 and 26.6.
    const struct {
        double bands;
        double shown;
    } rows[] = {{0.5, 30}, {1.5, 25}, {2.5, 27}, {3.5, 26.6}};
    for (const auto& r : rows) {
        MoveTo(&d, pin.x + Inches(r.bands * unit), pin.y);
        EXPECT_NEAR(d.tail.angleDegrees, r.shown, 1e-9) << r.bands;
    }
    // Right on the pin the angle stays.
    MoveTo(&d, pin.x, pin.y);
    // A pointer on the pin has no direction, so the angle of the last move is kept, and it is the
    // one the release uses.
    EXPECT_NEAR(d.tail.angleDegrees, 26.6, 1e-9);
    End(&d, kMsgRotateDragEnd);
    ASSERT_EQ(tool_test::g_commands.size(), 1u);
    RotateRecord r;
    std::memcpy(&r, tool_test::g_commands[0].operand.data(), sizeof r);
    EXPECT_EQ(+r.length, sizeof r);
    EXPECT_EQ(+r.shape, 1);
    // The drag holds degrees but the command takes radians.
    EXPECT_NEAR(r.angle, 26.6 * 3.1415926535898 / 180, 1e-12);
}

// The upper right corner starts at 26.565 degrees and the pointer ends straight to the left at
// 180, which makes a turn of 153.435 degrees.
TEST_F(RotationToolTest, WithoutSnappingTheAngleFollowsThePointer) {
    view->snapFlags = 0;
    RotateDragRecord d = Start<RotateDragRecord>(kDragRotateShape, 2);  // corner (W, H)
    MoveTo(&d, pin.x - 2, pin.y);
    EXPECT_NEAR(d.tail.angleDegrees, 180 - std::atan2(0.5, 1) * 180 / M_PI, 1e-6);
    End(&d, kMsgRotateDragEnd);
}

// The handles follow the tool: a shape selected under the pointer shows the
// rotation tool's handles as soon as that tool is installed.
TEST_F(RotationToolTest, ASelectedShapeTakesTheNewToolsHandles) {
    view->toolMode = kToolBitPointer;
    ASSERT_EQ(InstallTool(view), 0);
    // Selecting again builds the handles under the pointer tool, so the first hit is tested
    // against that tool's set.
    ClearSelection(view, 0);
    ASSERT_EQ(SelectShapeInView(view, 1, false), 0);
    const POINT corner = Window(pin.x + 1, pin.y - 0.5);
    UpdateToolHit(view, corner, true, kDragAreaSelect, 0, false, 0);
    EXPECT_NE(view->hitKind, kDragRotateShape) << "a corner of the pointer's handles resizes";
    view->toolMode = kToolBitRotation;
    ASSERT_EQ(InstallTool(view), 0);
    // The shape was not selected again after the change of tool, so the new hit shows that
    // installing the tool renewed the handles.
    UpdateToolHit(view, corner, true, kDragAreaSelect, 0, false, 0);
    EXPECT_EQ(view->hitKind, kDragRotateShape);
}

TEST_F(RotationToolTest, AShapeWithoutAnOutlineEntryCannotBeTurned) {
    ClearSelection(view, 0);
    RotateDragRecord d{};
    d.head.track.size = sizeof d;
    d.head.kind = kDragRotateShape;
    d.head.source = d.head.target = window;
    d.tail.shapeId = 1;
    MessageRecord r{window, kMsgDragEnter, nullptr};
    ASSERT_EQ(ViewDragEnter(nullptr, &r, &d), 0);
    EXPECT_EQ(SendObjectMessage(window, kMsgDragShow, &d), kErrNoOutlineForRotate);
    // Leave has to succeed even when show has failed, so a refused drag can be closed in the usual
    // order.
    EXPECT_EQ(SendObjectMessage(window, kMsgDragLeave, &d), 0);
    // The end still reaches the tool; a turn that never began sets no angle.
    tool_test::g_commands.clear();
    // Both end handlers get the same record, and each must see that the turn never began; neither
    // may run a command from its zeroed angle.
    MessageRecord end{window, kMsgRotateDragEnd, nullptr};
    EXPECT_EQ(RotationToolEnd(nullptr, &end, &d), 0);
    EXPECT_EQ(TextRotateDragDone(nullptr, &end, &d), 0);
    EXPECT_TRUE(tool_test::g_commands.empty());
}

// With snapping off the point sent is the release point. The tolerance of 0.02 covers the rounding
// of the pointer to whole pixels.
TEST_F(RotationToolTest, APinDragRunsSetPinWithTheSnappedPoint) {
    view->snapFlags = 0;
    PinDragRecord d = Start<PinDragRecord>(kDragMovePin, 0);
    MoveTo(&d, pin.x + 0.5, pin.y + 0.25);
    End(&d, kMsgPinDragEnd);
    ASSERT_EQ(tool_test::g_commands.size(), 1u);
    SetPinRecord r;
    std::memcpy(&r, tool_test::g_commands[0].operand.data(), sizeof r);
    EXPECT_EQ(+r.shape, 1);
    EXPECT_NEAR(r.x, pin.x + 0.5, 0.02);
    EXPECT_NEAR(r.y, pin.y + 0.25, 0.02);
}

TEST_F(RotationToolTest, ATextBlockTurnsAboutTheTextPinAndEndsInModifyTextBlock) {
    // The text block: its pin at the shape's local (0.5, 0.5), 1 by 0.5 about
    // its middle, turned 30 degrees.
    GiveTextTransform(1, {0.5, 0.5, 1, 0.5, 0.5, 0.25, 3.141592653589793 / 6});
    // The box's lower left corner is at (-1, -0.5) from the shape's pin, so the local point (0.5,
    // 0.5) lies half a unit to the left of it and level with it.
    view->snapFlags = 0;
    tool_test::g_commands.clear();
    tool_test::RecordCommandRuns<kCmdModifyTextBlock, sizeof(TextBlockChange)>();
    RotateDragRecord d = Start<RotateDragRecord>(kDragRotateText, 2);
    EXPECT_NEAR(d.tail.angleDegrees, 30, 1e-8);
    EXPECT_NEAR(d.tail.pinX, pin.x - 0.5, 1e-9);
    EXPECT_NEAR(d.tail.pinY, pin.y, 1e-9);
    // The grab angle is measured in the block's own frame: the corner is at (0.5, 0.25) from the
    // text pin, and the 30 degrees it is already turned do not count.
    EXPECT_NEAR(d.tail.grabAngle, std::atan2(0.25, 0.5), 1e-12);
    // The pointer has not moved, so the command must carry the starting angle of 30 degrees back
    // as pi / 6.
    EXPECT_EQ(SendObjectMessage(window, kMsgDragLeave, &d), 0);
    MessageRecord r{window, 2173, nullptr};
    EXPECT_EQ(TextRotateDragDone(nullptr, &r, &d), 0);
    SetCommandHandler(kCmdModifyTextBlock, nullptr);
    ASSERT_EQ(tool_test::g_commands.size(), 1u) << "one Modify Text Block";
    TextBlockChange change;
    std::memcpy(&change, tool_test::g_commands[0].operand.data(), sizeof change);
    EXPECT_EQ(change.length, 46);
    EXPECT_EQ(change.shape, 1);
    EXPECT_EQ(change.flags, kTextBlockAngle);
    EXPECT_NEAR(double(change.angle), 3.141592653589793 / 6, 1e-9);
}

// A shape without a text transform row turns the block such a row would
// give it: its own box about its pin.
TEST_F(RotationToolTest, ATextBlockWithoutItsOwnRowTurnsAboutTheShapesPin) {
    // The box is 2 by 1 about its pin, so handle 2 lies at (1, 0.5) from it and the turn starts at
    // 0.
    RotateDragRecord d = Start<RotateDragRecord>(kDragRotateText, 2);
    EXPECT_NEAR(d.tail.pinX, pin.x, 1e-9);
    EXPECT_NEAR(d.tail.pinY, pin.y, 1e-9);
    EXPECT_NEAR(d.tail.angleDegrees, 0, 1e-12);
    EXPECT_NEAR(d.tail.grabAngle, std::atan2(0.5, 1), 1e-12);
    EXPECT_EQ(SendObjectMessage(window, kMsgDragLeave, &d), 0);
}

// Handle 4 is the begin and handle 5 the end of the line. Seen from the pin between them, one lies
// straight left, at pi, and the other straight right, at 0. The line is level, so the angles can
// be compared exactly.
TEST_F(RotationToolTest, ALineIsTurnedByItsEnds) {
    Line(2, 1, 1, 3, 1);
    Cache();
    ASSERT_EQ(SelectShapeInView(view, 2, false), 0);
    const struct {
        WORD handle;
        double grab;
    } rows[] = {{4, 3.141592653589793}, {5, 0}};
    for (const auto& r : rows) {
        RotateDragRecord d{};
        d.head.track.size = sizeof d;
        d.head.kind = kDragRotateShape;
        d.head.source = d.head.target = window;
        d.tail.shapeId = 2;
        d.tail.handle = r.handle;
        MessageRecord enter{window, kMsgDragEnter, nullptr};
        ASSERT_EQ(ViewDragEnter(nullptr, &enter, &d), 0);
        ASSERT_EQ(SendObjectMessage(window, kMsgDragShow, &d), 0);
        EXPECT_EQ(d.tail.grabAngle, r.grab) << r.handle;
        // Each row closes its drag before the next one enters the same window.
        EXPECT_EQ(SendObjectMessage(window, kMsgDragLeave, &d), 0);
    }
}

}  // namespace
