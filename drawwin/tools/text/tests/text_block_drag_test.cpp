// The text block tool's trackers in a drawing view: the resize rectangle
// follows the handle and never turns inside out, inverted on the view and
// off again at the end; the move outline follows the pointer; a finished
// move is one Modify Text Block with the offset in the shape's units.
#include "drawwin/tools/text/text_block_drag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/pointer/resize_drag.h"
#include "drawwin/tools/tests/tool_fixture.h"
#include "drawwin/tools/text/text_block_change.h"
#include "drawwin/tools/text/text_block_resize.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "shell/tracking/mouse_tracking.h"

namespace {

// Holds shape 1, a box from (1, 1) to (3, 2) on the page, and runs the trackers on it. The helpers
// are templates because the resize and move records differ in their tails but share the head that
// they fill in.
class TextBlockDragTest : public tool_test::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        view->snapFlags = 0;
        view->glueFlags = 0;
        ShowWindow(window, SW_SHOW);  // a surface to draw on
        JoinTextBlockCommands();
        Box(1, 1, 1, 2, 1);
        Cache();
    }
    template <class Record>
    void Begin(WORD kind, Record* r, POINT from, POINT to) {
        // The size of the whole record, tail included, not of the head alone.
        r->head.track.size = sizeof *r;
        r->head.kind = kind;
        r->head.source = r->head.target = window;
        r->head.sourceX = from.x, r->head.sourceY = from.y;
        r->head.targetX = to.x, r->head.targetY = to.y;
        // Does by hand what entering the view does for a drag: the drawing context is opened
        // first, then the tracker is linked, and only then is it shown. The target may already
        // differ from the source, so the first outline can be a moved one.
        ASSERT_EQ(OpenDragDC(view), 0);
        ASSERT_EQ(CreateDragTracker(window, kind), 0);
        ASSERT_EQ(SendObjectMessage(window, kMsgDragShow, r), 0);
    }
    template <class Record>
    void MoveTo(Record* r, POINT to) {
        r->head.targetX = to.x, r->head.targetY = to.y;
        EXPECT_EQ(SendObjectMessage(window, kMsgDragOver, r), 0);
    }
    template <class Record>
    void End(Record* r) {
        EXPECT_EQ(SendObjectMessage(window, kMsgDragLeave, r), 0);
        EXPECT_EQ(CountHandlerNodes(window), 1);  // the tracker is gone
        // The leave also closes the context that Begin opened.
        EXPECT_EQ(view->dragDC, 0u);
    }
    COLORREF Pixel(POINT at) {
        // Reads the window through a context of its own, so it sees what the tracker has really
        // put on the surface.
        HDC dc = GetDC(window);
        const COLORREF c = GetPixel(dc, at.x, at.y);
        ReleaseDC(window, dc);
        return c;
    }
    double PixelLength() {
        PagePoint a{}, b{};
        const POINT p0{0, 0}, p1{1, 1};
        WindowToPage(view, &p0, &a);
        WindowToPage(view, &p1, &b);
        // One pixel in page units with 1% to spare, for positions rounded to whole pixels on their
        // way through the window.
        return std::fabs(b.x - a.x) * 1.01;
    }
};

TEST_F(TextBlockDragTest, TheLeftEdgeDraggedPastTheRightStopsThereAndTheOutlineGoesAtTheEnd) {
    TextBlockResizeRecord r{};
    // With this value the tracker works from the rectangle given in the record. The next test
    // passes 0, and the rectangle then comes from the edit window.
    r.tail.snapFlag = 0xFFFF;
    r.tail.handle = 4;
    // Left, bottom, right, top. Handle 4 moves the first of them.
    const double start[4] = {1, 1, 3, 2};
    std::memcpy(r.tail.start, start, sizeof start);
    std::memcpy(r.tail.rect, start, sizeof start);
    const POINT left = Window(1, 1.5);
    // Taken before anything is drawn, at a place outside the box that the new left edge will
    // cross.
    const COLORREF before = Pixel(Window(0.5, 1.5));
    Begin(kDragTextBlockResize, &r, left, Window(0.5, 1.5));
    double rect[4];
    std::memcpy(rect, r.tail.rect, sizeof rect);
    EXPECT_NEAR(rect[0], 0.5, PixelLength());
    EXPECT_EQ(rect[2], 3);
    EXPECT_NE(Pixel(Window(0.5, 1.5)), before) << "the new left edge is drawn inverted";
    // The pointer is now 4 inches right of the press, which would put the left edge at 5. It is
    // held at the right edge, 3, so the rectangle becomes a line and doesn't turn over.
    MoveTo(&r, Window(5, 1.5));
    std::memcpy(rect, r.tail.rect, sizeof rect);
    EXPECT_EQ(rect[0], 3);
    EXPECT_EQ(rect[2], 3);
    EXPECT_EQ(rect[1], 1);
    EXPECT_EQ(rect[3], 2);
    EXPECT_EQ(r.tail.window[0], r.tail.window[2]) << "no width: one line";
    EXPECT_EQ(Pixel(Window(0.5, 1.5)), before) << "the old outline is taken off";
    End(&r);
    EXPECT_EQ(Pixel(Window(3, 1.5)), before) << "and the last one at the end";
}

TEST_F(TextBlockDragTest, ASnapFlagTakesTheRectangleFromTheTextEditWindow) {
    // The edit window covers 1 to 2 across and 2 to 3 up, unlike the shape's own box, so the
    // numbers expected below can only come from the window.
    const POINT a = Window(1, 3), b = Window(2, 2);  // top left and bottom right
    HWND edit = CreateWindowExA(0, "PLEXAG", "", WS_CHILD | WS_VISIBLE, a.x, a.y, b.x - a.x, b.y - a.y, window, 0, 0,
                                nullptr);
    ASSERT_NE(edit, 0u);
    view->textEditWindow = edit;
    TextBlockResizeRecord r{};
    // The start and current rectangles are left at zero here; showing the drag has to fill them
    // in.
    r.tail.snapFlag = 0;
    r.tail.handle = 5;
    Begin(kDragTextBlockResize, &r, b, Window(2.5, 2.5));
    double rect[4], start[4];
    std::memcpy(rect, r.tail.rect, sizeof rect);
    std::memcpy(start, r.tail.start, sizeof start);
    // Left, bottom, right, top again, within a pixel because a window's edges lie on whole pixels.
    const double expected[4] = {1, 2, 2, 3};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(start[i], expected[i], PixelLength()) << i;
    EXPECT_NEAR(rect[2], 2.5, PixelLength()) << "the right edge follows the pointer";
    EXPECT_NEAR(rect[0], 1, PixelLength());
    End(&r);
    // Cleared before the window is destroyed, so that the view doesn't keep a dead handle.
    view->textEditWindow = 0;
    DestroyWindow(edit);
}

TEST_F(TextBlockDragTest, TheMovedOutlineFollowsThePointerAndItsEndIsOneModifyTextBlock) {
    tool_test::RecordCommandRuns<kCmdModifyTextBlock, sizeof(TextBlockChange)>();
    TextBlockMoveRecord r{};
    // The shape's id is enough: the corners are worked out from the shape when the drag is shown.
    r.tail.shapeId = 1;
    Begin(kDragTextBlockMove, &r, Window(2, 1.5), Window(2, 1.5));
    ASSERT_EQ(r.tail.shown, 1u);
    EXPECT_EQ(r.tail.degenerate, 0u);
    // Runs round the box from its lower left corner. These don't pass through window pixels, hence
    // the much finer tolerance.
    const double corners[4][2] = {{1, 1}, {3, 1}, {3, 2}, {1, 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(r.tail.corners[i][0], corners[i][0], 1e-9) << i;
        EXPECT_NEAR(r.tail.corners[i][1], corners[i][1], 1e-9) << i;
    }
    EXPECT_EQ(r.tail.minX, 0);
    EXPECT_EQ(r.tail.maxY, 2);
    // Half an inch right and a quarter down, so the corner (1, 1) goes to (1.5, 0.75).
    MoveTo(&r, Window(2.5, 1.25));
    EXPECT_NEAR(r.tail.moved[0][0], 1.5, PixelLength());
    EXPECT_NEAR(r.tail.moved[0][1], 0.75, PixelLength());
    End(&r);

    MessageRecord m{window, kMsgTextBlockMoveEnd, nullptr};
    // The end is handled after the tracker is gone. It works from the corners and moved corners
    // left in the record, which must therefore outlive the drag.
    ASSERT_EQ(TextBlockMoveDone(nullptr, &m, &r), 0);
    ASSERT_EQ(tool_test::g_commands.size(), 1u);
    TextBlockChange c;
    std::memcpy(&c, tool_test::g_commands[0].operand.data(), sizeof c);
    EXPECT_EQ(c.length, 46);
    EXPECT_EQ(c.shape, 1);
    // Just the offset is marked as changed; a move leaves the block's size alone.
    EXPECT_EQ(c.flags, kTextBlockOffset);
    EXPECT_NEAR(double(c.dx), 0.5, PixelLength());
    EXPECT_NEAR(double(c.dy), -0.25, PixelLength());
    // A move that ends where it began changes nothing.
    std::memcpy(r.tail.moved, r.tail.corners, sizeof r.tail.moved);
    tool_test::g_commands.clear();
    ASSERT_EQ(TextBlockMoveDone(nullptr, &m, &r), 0);
    EXPECT_TRUE(tool_test::g_commands.empty());
    SetCommandHandler(kCmdModifyTextBlock, nullptr);
}

TEST_F(TextBlockDragTest, AMoveEndReadsOnlyAMoveRecordAndNeedsAView) {
    TextBlockMoveRecord r{};
    r.head.track.size = sizeof r;
    // The size and the shown flag fit a move, so the wrong kind is the reason for the refusal.
    r.head.kind = kDragTextBlockResize;
    r.tail.shown = 1;
    MessageRecord m{window, kMsgTextBlockMoveEnd, nullptr};
    EXPECT_NE(TextBlockMoveDone(nullptr, &m, &r), 0);
    ClearErrorTrace();
    // With the kind put right, the missing window is what remains to refuse, and it has an error
    // code of its own.
    MessageRecord none{0, kMsgTextBlockMoveEnd, nullptr};
    r.head.kind = kDragTextBlockMove;
    EXPECT_EQ(TextBlockMoveDone(nullptr, &none, &r), 0x2070);
}

// A side handle of a text block turned a quarter against its shape: the
// resize works in the block's own frame, so the block's width follows the
// pointer up the page, and its end is one Modify Text Block.
TEST_F(TextBlockDragTest, ATurnedBlocksSideDragsItsWidthInItsOwnFrame) {
    // The block is 1 by 0.5, pinned by its middle to the shape's middle, which is (2, 1.5) on the
    // page. Turned a quarter, its width runs up the page from y = 1 to y = 2.
    GiveTextTransform(1, {1, 0.5, 1, 0.5, 0.5, 0.25, 3.141592653589793 / 2});
    JoinResizeDrags();
    tool_test::RecordCommandRuns<kCmdModifyTextBlock, sizeof(TextBlockChange)>();
    ResizeDragRecord d{};
    d.head.track.size = sizeof d;
    d.head.kind = kDragTextBlockSize;
    d.tail.shapeId = 1;
    d.tail.handle = 5;  // the side x = width, at the page's (2, 2)
    // Half an inch up the page is half an inch along the block's width, so 1 becomes 1.5.
    RunTrackerDrag(&d.head, Window(2, 2), Window(2, 2.5));
    EXPECT_NEAR(d.tail.startWidth, 1, 1e-12);
    EXPECT_NEAR(d.tail.startHeight, 0.5, 1e-12);
    EXPECT_NEAR(d.tail.newWidth, 1.5, PixelLength());
    EXPECT_NEAR(d.tail.newHeight, 0.5, 1e-9) << "a side never keeps proportions";
    EXPECT_EQ(view->dragDC, 0u);
    MessageRecord m{window, kMsgTextBlockSizeEnd, nullptr};
    ASSERT_EQ(ApplyTextBlockResize(nullptr, &m, &d), 0);
    // Taken out before the assertions, which would leave the handler in place if one of them ended
    // the test.
    SetCommandHandler(kCmdModifyTextBlock, nullptr);
    ASSERT_EQ(tool_test::g_commands.size(), 1u);
    TextBlockChange change;
    std::memcpy(&change, tool_test::g_commands[0].operand.data(), sizeof change);
    // The side opposite the handle stays at y = 1 while the block grows to y = 2.5. Its middle
    // moves from 1.5 to 1.75, so a new width alone isn't enough and the pin needs an offset too.
    EXPECT_EQ(change.flags, kTextBlockWidth | kTextBlockOffset);
    EXPECT_NEAR(double(change.width), 1.5, PixelLength());
    // Half the growth, turned with the block: up the shape.
    EXPECT_NEAR(double(change.dx), 0, 1e-9);
    EXPECT_NEAR(double(change.dy), 0.25, PixelLength());
}

}  // namespace
