/*
 * Checks how a view picks, installs and changes tools, and how drags and clicks become commands.
 * The first tests are plain table lookups; the others send messages into the window's handler
 * chain, where a tool or tracker node sits in front of the fixture's recording node. What passes
 * the front node ends up in g_seen, and commands replaced by a recording handler end up in
 * g_commands with a copy of their operand. Both lists are shared, so a test clears them before the
 * step it measures.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/base/app_control_block.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/tests/tool_fixture.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/zoom_commands.h"
#include "platform/gdi/dc.h"

namespace {

using tool_test::g_commands;
using tool_test::ToolTest;

TEST(ToolModes, MapsAndIdleCursorsByToolBit) {
    struct Row {
        WORD mode;
        ToolMap map;
        WORD cursor;
    };
    // The map and the cursor are looked up separately and can fall back differently: 3 and 0x8001
    // both get the pointer's map, but 0x8001 has a cursor of its own.
    const Row rows[] = {
        {1, ToolMap::Pointer, 10007},         {2, ToolMap::DrawingTool, 10008},
        {16, ToolMap::DrawingTool, 10043},    {64, ToolMap::ShapeTool, 10013},
        {512, ToolMap::ShapeTool, 10016},     {2048, ToolMap::Text, 10017},
        {8192, ToolMap::Crop, 10019},         {16384, ToolMap::Tile, 10021},
        // Not exactly one bit: the pointer's map; the format painter's cursor.
        {3, ToolMap::Pointer, 10007},         {0, ToolMap::Pointer, 10007},
        {0x8001, ToolMap::Pointer, 10044},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        EXPECT_EQ(ToolMapOfMode(r.mode), r.map);
        EXPECT_EQ(ToolIdleCursor(r.mode), r.cursor);
    }
}

TEST(ToolZoom, CtrlShiftClickSteps) {
    struct Row {
        double zoom;
        bool out;
        double expected;
    };
    // Going in leads from 1.5 to 3 to 5, and going out leads back. An expected 0 means that there
    // is no step to take, so a caller must not use it as a zoom. The second argument, 8.0, is the
    // upper limit: 7.0 stops there.
    const Row rows[] = {
        {1.5, false, 3.0}, {3.0, false, 5.0}, {5.0, true, 3.0}, {3.0, true, 1.5},
        {0.015, true, 0.01}, {0.01, true, 0},  // at the smallest: nothing
        {7.0, false, 8.0},                     // limited to the largest
        {8.0, false, 0},                       // at the largest: nothing
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.zoom);
        EXPECT_DOUBLE_EQ(ZoomClickTarget(r.zoom, 8.0, r.out), r.expected);
    }
}

TEST(DragTrackers, RegistryKnowsTheToolsKindsOnly) {
    for (WORD kind : {1, 3, 4, 50, 55, 100, 101, 111, 119, 120, 121, 125, 127, 200, 206})
        EXPECT_NE(FindDragTracker(kind), nullptr) << kind;
    // Several of these lie right beside known kinds, such as 49 and 56 around 50 and 55, or 126
    // between 125 and 127, so a lookup by range would fail here.
    for (WORD kind : {0, 2, 5, 49, 56, 115, 126, 128, 207, 10030}) EXPECT_EQ(FindDragTracker(kind), nullptr) << kind;
}

// The messages a tool change sends, seen by the view's own node.
TEST_F(ToolTest, ChangingToolUnlinksTheOldNodeBefore2186) {
    ASSERT_EQ(InstallTool(view), 0);
    auto* first = static_cast<HandlerNode*>(view->toolNode);
    // The tool's node goes to the front of the chain, so it gets a message before the view does.
    ASSERT_EQ(GetHandlerChain(window), first);
    EXPECT_EQ(first->map, ToolMessageMap(ToolMap::Pointer));
    EXPECT_EQ(Ids(), (std::vector<DWORD>{kMsgToolInstalled}));
    tool_test::g_seen.clear();

    view->toolMode = kToolBitText;
    ASSERT_EQ(InstallTool(view), 0);
    // Order matters: the old tool's leaving is announced before the new one's installation. The
    // old node is used below only as an address to compare, never read.
    ASSERT_EQ(tool_test::g_seen.size(), 2u);
    EXPECT_EQ(tool_test::g_seen[0].id, kMsgToolLeaving);
    EXPECT_EQ(tool_test::g_seen[0].parameter, first);
    EXPECT_EQ(tool_test::g_seen[1].id, kMsgToolInstalled);
    EXPECT_EQ(static_cast<HandlerNode*>(view->toolNode)->map, ToolMessageMap(ToolMap::Text));
    // The new tool and the view's own node. A third would mean that the old tool was still linked.
    EXPECT_EQ(CountHandlerNodes(window), 2);
}

// A tool map passes on what it has no handler for; an unset own slot passes too.
TEST_F(ToolTest, UnhandledMessagesReachTheView) {
    view->toolMode = kToolBitRectangle;
    ASSERT_EQ(InstallTool(view), 0);
    tool_test::g_seen.clear();
    MouseTrackState track{};
    SendObjectMessage(window, kTrackHover, &track);  // the shape tool's own hover, not installed
    SendObjectMessage(window, 2163, nullptr);         // not in the shape tool's map
    EXPECT_EQ(Ids(), (std::vector<DWORD>{kTrackHover, 2163}));
}

TEST_F(ToolTest, ADragKindTheRegistryDoesNotKnowIsRefused) {
    DragRecord drag{};
    drag.kind = 10030;
    drag.rejected = 1;
    MessageRecord r{window, kMsgDragEnter, nullptr};
    // Returns 0 even for a refused kind: the refusal shows in the rejected flag, which stays 1,
    // and in the untouched hit kind and chain.
    EXPECT_EQ(ViewDragEnter(nullptr, &r, &drag), 0);
    EXPECT_EQ(drag.rejected, 1u);
    EXPECT_EQ(view->hitKind, 0);
    EXPECT_EQ(CountHandlerNodes(window), 1);

    drag.kind = kDragAreaSelect;
    EXPECT_EQ(ViewDragEnter(nullptr, &r, &drag), 0);
    EXPECT_EQ(drag.rejected, 0u);
    EXPECT_EQ(view->hitKind, kDragAreaSelect);
    EXPECT_EQ(CountHandlerNodes(window), 2);
    EXPECT_EQ(view->dragDC, 0u);  // the rubber band draws itself
    RECT client{};
    GetClientRect(window, &client);
    // Entering also fills in the target's client rectangle.
    EXPECT_EQ(drag.targetClient.right, client.right);

    // The tracking reset forgets the hit.
    MessageRecord reset{window, kTrackReset, nullptr};
    ViewTrackingReset(GetHandlerChain(window), &reset, nullptr);
    EXPECT_EQ(view->hitKind, 0);
    // No leave message is sent here, so the test takes the tracker off itself.
    RemoveDragTracker(window, GetHandlerChain(window));
    EXPECT_EQ(CountHandlerNodes(window), 1);
}

TEST_F(ToolTest, ShapeDragKindsOpenTheFeedbackContextAtTheDeviceOrigin) {
    // An origin other than zero, so that a context left at its default viewport origin would be
    // noticed.
    view->originDeviceX = 40, view->originDeviceY = 30;
    DragRecord drag{};
    drag.kind = kDragMoveShapes;
    drag.rejected = 1;
    MessageRecord r{window, kMsgDragEnter, nullptr};
    ASSERT_EQ(ViewDragEnter(nullptr, &r, &drag), 0);
    ASSERT_NE(view->dragDC, 0u);
    POINT origin{};
    GetViewportOrgEx(view->dragDC, &origin);
    EXPECT_EQ(origin.x, 40);
    EXPECT_EQ(origin.y, 30);
    // With this mode, drawing the same outline a second time restores the pixels below it, which
    // is how feedback is taken off again.
    EXPECT_EQ(GetROP2(view->dragDC), R2_NOTXORPEN);
    RemoveDragTracker(window, GetHandlerChain(window));
    CloseDragDC(view);
    EXPECT_EQ(view->dragDC, 0u);
}

TEST_F(ToolTest, AreaZoomNeedsTwelvePixelsEachWay) {
    tool_test::RecordCommandRuns<kCmdAreaZoom, sizeof(AreaZoomRecord)>();
    DragRecord drag{};
    MessageRecord r{window, 2177, nullptr};
    struct Row {
        int dx, dy;
        bool runs;
    };
    // Both distances must reach 12, whatever their sign: 11 across fails in spite of 40 down, -11
    // fails likewise, and -12 with 12 is just enough.
    for (const Row& row : {Row{11, 40, false}, Row{40, -11, false}, Row{-12, 12, true}}) {
        g_commands.clear();
        drag.sourceX = 100, drag.sourceY = 100;
        drag.targetX = 100 + row.dx, drag.targetY = 100 + row.dy;
        EXPECT_EQ(EndAreaZoom(nullptr, &r, &drag), 0);
        EXPECT_EQ(g_commands.size(), row.runs ? 1u : 0u) << row.dx << "," << row.dy;
    }
    // The list is cleared for each row, so this is the command of the last row.
    ASSERT_EQ(g_commands.size(), 1u);
    AreaZoomRecord z;
    std::memcpy(&z, g_commands[0].operand.data(), sizeof z);
    EXPECT_EQ(z.size, 34);
    PagePoint corner{};
    // The last drag ran from (100, 100) to (88, 112). Its top left corner is therefore (88, 100),
    // a mix of both points, which shows that the corners are put in order.
    const POINT topLeft{88, 100};
    WindowToPage(view, &topLeft, &corner);
    const double left = z.left, top = z.top, right = z.right;
    EXPECT_DOUBLE_EQ(left, corner.x);
    EXPECT_DOUBLE_EQ(top, corner.y);
    EXPECT_GT(right, left);
    // The handler is registered by command id and not by view, so it is taken out again for the
    // tests that follow.
    SetCommandHandler(kCmdAreaZoom, nullptr);
}

TEST_F(ToolTest, ShapeMenuOpensOnPressOrOnReleaseByPlatformNeverWithCtrl) {
    MouseTrackState track{};
    track.button = kTrackButtonRight;
    struct Row {
        char platform;
        WORD keys;
        bool onPress, onRelease;
    };
    // Without Ctrl, 'n' opens the menu on the press and 'x' on the release, so one click never
    // opens it twice. With Ctrl neither does.
    for (const Row& r : {Row{'n', 0, true, false}, Row{'x', 0, false, true}, Row{'n', kTrackKeyCtrl, false, false},
                         Row{'x', kTrackKeyCtrl, false, false}}) {
        rsvd_appcb.PlatformKind = r.platform;
        track.keys = r.keys;
        EXPECT_EQ(ShowToolMenu(view, &track, true), r.onPress) << r.platform << r.keys;
        EXPECT_EQ(ShowToolMenu(view, &track, false), r.onRelease) << r.platform << r.keys;
    }
    track.button = 0;  // the left button has no menu
    // On 'n' a right press would open the menu, so the refusal below is due to the button.
    rsvd_appcb.PlatformKind = 'n';
    EXPECT_FALSE(ShowToolMenu(view, &track, true));
}

TEST_F(ToolTest, CtrlShiftClickRunsChangeZoomAtThePoint) {
    tool_test::RecordCommandRuns<kCmdChangeZoom, sizeof(ChangeZoomRecord)>();
    // Without an installed tool the click would go straight to the recording node and no command
    // would run.
    ASSERT_EQ(InstallTool(view), 0);
    // The next step in from 1.5 is 3.0, the zoom expected below.
    view->requestedZoom = 1.5;
    MouseTrackState track{};
    track.keys = kTrackKeyCtrl | kTrackKeyShift;
    track.x = track.pressX = 120, track.y = track.pressY = 80;
    SendObjectMessage(window, kTrackClick, &track);
    ASSERT_EQ(g_commands.size(), 1u);
    ChangeZoomRecord z;
    std::memcpy(&z, g_commands[0].operand.data(), sizeof z);
    EXPECT_EQ(z.size, 30);
    const double zoom = z.zoom, cx = z.centreX, cy = z.centreY;
    EXPECT_DOUBLE_EQ(zoom, 3.0);
    // The new centre is the clicked pixel converted to page units. The conversion is repeated here
    // with the view unchanged, as the recorded command doesn't zoom.
    PagePoint p{};
    const POINT at{120, 80};
    WindowToPage(view, &at, &p);
    EXPECT_DOUBLE_EQ(cx, p.x);
    EXPECT_DOUBLE_EQ(cy, p.y);
    const DWORD keep = z.keep;
    EXPECT_EQ(keep, 0u);
    SetCommandHandler(kCmdChangeZoom, nullptr);
}

}  // namespace
