/*
 * Plays ruler drags against a test view by sending the enter, show, over and leave messages, and
 * checks what they commit. Guide and ruler commands are replaced by recorders, so the tests read
 * the operand each drag would have run with. On a shape's sheet no command is expected and the
 * view's fields are read instead.
 */
#include "drawwin/rulers/ruler_drag.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dialogs/view/ruler_grid_dialog.h"
#include "drawwin/commands/guide_commands.h"
#include "drawwin/rulers/rulers_join.h"
#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/tests/tool_fixture.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/view/view_record.h"

namespace {

// A packed field's number, copied out.
double Number(const FormatField& f) { return f.number; }

using tool_test::g_commands;

// Start enters the view at a point, MoveTo moves the pointer and Leave ends the drag, which is
// also what commits it. The same record must be passed through all of them.
class RulerDragTest : public tool_test::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        JoinRulers();
        // Snapping is off so that the committed position equals the page point under the pointer
        // exactly.
        view->snapFlags = 0;
        tool_test::RecordCommandRuns<kCmdAddGuide, sizeof(AddGuideParams)>();
        tool_test::RecordCommandRuns<kCmdRulerGrid, sizeof(RulerGridParams)>();
    }
    void TearDown() override {
        // The recorders are removed before the base fixture goes, so later tests do not run into
        // them.
        SetCommandHandler(kCmdAddGuide, nullptr);
        SetCommandHandler(kCmdRulerGrid, nullptr);
        ToolTest::TearDown();
    }
    RulerDragRecord Start(WORD kind, int x, int y) {
        RulerDragRecord d{};
        d.head.track.size = sizeof d;
        d.head.kind = kind;
        d.head.source = d.head.target = window;
        Enter(&d, x, y);
        return d;
    }
    // The pointer comes into the view at the window point.
    void Enter(RulerDragRecord* d, int x, int y) {
        // Starts as rejected, so the check for 0 below proves that the view accepted the drag.
        d->head.targetX = x, d->head.targetY = y, d->head.rejected = 1;
        MessageRecord r{window, kMsgDragEnter, nullptr};
        // Called directly because it is what puts the tracker on the window; the later messages
        // are sent to the window and reach that tracker.
        ASSERT_EQ(ViewDragEnter(nullptr, &r, d), 0);
        ASSERT_EQ(d->head.rejected, 0u);
        ASSERT_EQ(SendObjectMessage(window, kMsgDragShow, d), 0);
    }
    void MoveTo(RulerDragRecord* d, int x, int y) {
        d->head.targetX = x, d->head.targetY = y;
        ASSERT_EQ(SendObjectMessage(window, kMsgDragOver, d), 0);
    }
    // Leaving the view and releasing both send 2056.
    void Leave(RulerDragRecord* d) {
        ASSERT_EQ(SendObjectMessage(window, kMsgDragLeave, d), 0);
        EXPECT_EQ(CountHandlerNodes(window), 1);  // the tracker is gone
        EXPECT_EQ(view->dragDC, 0u);
    }
    // Converts with the view's own mapping, so expected values hold at whatever zoom the fixture
    // has.
    PagePoint Page(int x, int y) {
        const POINT w{x, y};
        PagePoint p{};
        WindowToPage(view, &w, &p);
        return p;
    }
    AddGuideParams Guide(size_t i) {
        AddGuideParams g{};
        // The recorded operand is plain bytes, so it is copied into a record instead of being
        // cast; at() throws if no such command was recorded.
        std::memcpy(&g, g_commands.at(i).operand.data(), sizeof g);
        return g;
    }
};

// Ctrl selects a zero-point drag even with guides hidden, while without Ctrl hidden guides give 0.
// The last row uses a window kind that is no ruler.
TEST(RulerDragKind, WindowKeysAndGuides) {
    struct Row {
        WORD window, keys;
        bool guides;
        WORD kind;
    } rows[] = {
        {kKindRulerCorner, kTrackKeyCtrl, false, kDragZeroBoth}, {kKindVertRuler, kTrackKeyCtrl, true, kDragZeroX},
        {kKindHorzRuler, kTrackKeyCtrl, true, kDragZeroY},       {kKindRulerCorner, 0, true, kDragGuidePoint},
        {kKindHorzRuler, 0, true, kDragGuideHorizontal},         {kKindVertRuler, 0, true, kDragGuideVertical},
        {kKindHorzRuler, 0, false, 0},                           {7, kTrackKeyCtrl, true, 0},
    };
    for (const Row& r : rows) EXPECT_EQ(RulerDragKind(r.window, r.keys, r.guides), r.kind) << r.window << " " << r.keys;
    // A Ctrl drag out of the horizontal ruler draws a horizontal line only.
    EXPECT_TRUE(DrawsHorizontalLine(kDragZeroY));
    // The vertical ruler's Ctrl drag is the one for x, so the zero moved from here has no vertical
    // line.
    EXPECT_FALSE(DrawsVerticalLine(kDragZeroY));
}

TEST_F(RulerDragTest, AGuideFromEachRuler) {
    struct Row {
        WORD kind, guideKind;
        SHORT position;
    } rows[] = {{kDragGuidePoint, 1, -2}, {kDragGuideHorizontal, 2, 0}, {kDragGuideVertical, 3, 0}};
    for (const Row& r : rows) {
        // Cleared for each row so that the count of 1 and Guide(0) refer to this drag alone.
        g_commands.clear();
        RulerDragRecord d = Start(r.kind, 100, 200);
        MoveTo(&d, 150, 250);
        Leave(&d);
        ASSERT_EQ(g_commands.size(), 1u) << r.kind;
        const AddGuideParams g = Guide(0);
        EXPECT_EQ(g.size, 80);
        EXPECT_EQ(g.kind, r.guideKind);
        EXPECT_EQ(g.position, r.position);
        EXPECT_EQ(g.newId, 0xFFFF);
        EXPECT_DOUBLE_EQ(g.x, Page(150, 250).x);
        EXPECT_DOUBLE_EQ(g.y, Page(150, 250).y);
    }
}

// Each leave could commit, so the record must remember that it already has: the second leave,
// after re-entering, adds nothing.
TEST_F(RulerDragTest, LeavingReenteringAndReleasingAddsOneGuide) {
    RulerDragRecord d = Start(kDragGuideHorizontal, 100, 200);
    MoveTo(&d, 100, 220);
    Leave(&d);  // out of the view: the drag commits here
    ASSERT_EQ(g_commands.size(), 1u);
    Enter(&d, 100, 300);
    MoveTo(&d, 100, 320);
    Leave(&d);  // the release
    ASSERT_EQ(g_commands.size(), 1u);
    // The guide keeps y 220 from the first leave, not 320 from the release.
    EXPECT_DOUBLE_EQ(Guide(0).y, Page(100, 220).y);
}

TEST_F(RulerDragTest, ACtrlDragFromTheHorizontalRulerMovesOnlyY) {
    RulerDragRecord d = Start(kDragZeroY, 100, 200);
    MoveTo(&d, 150, 250);
    Leave(&d);
    ASSERT_EQ(g_commands.size(), 1u);
    ASSERT_EQ(g_commands[0].id, kCmdRulerGrid);
    RulerGridParams p{};
    std::memcpy(&p, g_commands[0].operand.data(), sizeof p);
    EXPECT_EQ(p.size, sizeof p);
    EXPECT_TRUE(p.yRulerOrigin.state & kFieldTouched);
    EXPECT_DOUBLE_EQ(Number(p.yRulerOrigin), Page(150, 250).y);
    // An untouched field tells the command to leave x alone, which matters because the pointer
    // moved in x as well, from 100 to 150.
    EXPECT_FALSE(p.xRulerOrigin.state & kFieldTouched);
    // The grid origin was the ruler's (both 0): it follows.
    EXPECT_TRUE(p.yGridOrigin.state & kFieldTouched);
    EXPECT_DOUBLE_EQ(Number(p.yGridOrigin), Page(150, 250).y);
}

TEST_F(RulerDragTest, OnAShapesSheetTheViewFieldsMove) {
    view->shownSheetId = 1;
    // Set apart from the ruler's zero to show that on a sheet the grid origin takes the new zero
    // even when the two differed before.
    view->gridOriginX = 7;
    RulerDragRecord d = Start(kDragZeroBoth, 100, 200);
    MoveTo(&d, 150, 250);
    Leave(&d);
    // The change is made in the view itself, so no ruler and grid command may be recorded.
    EXPECT_TRUE(g_commands.empty());
    EXPECT_DOUBLE_EQ(view->rulerZeroX, Page(150, 250).x);
    EXPECT_DOUBLE_EQ(view->rulerZeroY, Page(150, 250).y);
    EXPECT_EQ(view->gridOriginX, view->rulerZeroX);
}

}  // namespace
