/*
 * Runs shape drags on the fixture's view by sending a tracker the messages of a drag, then reads
 * the results from the record's tail. Start enters and shows the drag, MoveTo sends pointer
 * positions and End sends the leave, in that order and on one record, which carries the state from
 * message to message. The outline fields stay readable after the tracker is gone, so the tests
 * look at them after End. A last test needs no window: it checks the validation of a tail on its
 * own.
 */
#include "drawwin/tools/shape_drag_tracker.h"

#include <cmath>
#include <cstring>

#include "drawwin/tools/drag_trackers.h"
#include "drawwin/tools/tests/tool_fixture.h"
#include "drawwin/tools/tool_handlers.h"
#include "drawwin/view/view_record.h"

namespace {

using tool_test::ToolTest;

class ShapeDragTest : public ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        // With no snap or glue flags set, the expected positions follow from the pointer offset
        // alone.
        view->snapFlags = 0;
        view->glueFlags = 0;
    }
    // A 2 x 1 inch box pressed at its middle, dragged in the view's window.
    ShapeDragRecord Start(WORD kind, WORD shapeKind, DWORD baseXLock = 0) {
        ShapeDragRecord d{};
        d.head.track.size = sizeof d;
        d.head.kind = kind;
        // Starts as rejected, so that the 0 expected below proves that ViewDragEnter accepted the
        // kind.
        d.head.rejected = 1;
        d.head.source = d.head.target = window;
        DragInfo& i = d.tail.info;
        i.shapeKind = shapeKind;
        i.baseXLock = baseXLock;
        // Left 1, right 3, top 3, bottom 2: page y grows upward, so the top is the larger number.
        i.startBox = PageRect{1, 3, 3, 2};
        i.pressX = 2, i.pressY = 2.5;
        i.lineBeginX = 1, i.lineBeginY = 2, i.lineEndX = 3, i.lineEndY = 3;
        i.sourceScale = 1;
        // The first target is the press itself, so the drag is shown with no offset yet.
        const POINT press = Window(2, 2.5);
        d.head.targetX = press.x, d.head.targetY = press.y;
        MessageRecord r{window, kMsgDragEnter, nullptr};
        EXPECT_EQ(ViewDragEnter(nullptr, &r, &d), 0);
        EXPECT_EQ(d.head.rejected, 0u);
        EXPECT_EQ(SendObjectMessage(window, kMsgDragShow, &d), 0);
        return d;
    }
    void MoveTo(ShapeDragRecord* d, double x, double y, WORD keys = 0) {
        const POINT p = Window(x, y);
        d->head.targetX = p.x, d->head.targetY = p.y, d->head.targetKeys = keys;
        EXPECT_EQ(SendObjectMessage(window, kMsgDragOver, d), 0);
    }
    void End(ShapeDragRecord* d) {
        EXPECT_EQ(SendObjectMessage(window, kMsgDragLeave, d), 0);
        // The one node left is the view's own. A tracker left behind would also receive the
        // messages of the next drag, as in the loop of the Shift test.
        EXPECT_EQ(CountHandlerNodes(window), 1);  // the tracker is gone
        EXPECT_EQ(view->dragDC, 0u);
    }
    // One pixel in page units, the tolerance of positions that went through the window.
    double Pixel() {
        // Converts two window points one pixel apart and takes their distance in x. The extra 1%
        // keeps a difference of exactly one pixel from failing through floating-point rounding.
        PagePoint a{}, b{};
        const POINT p0{0, 0}, p1{1, 1};
        WindowToPage(view, &p0, &a);
        WindowToPage(view, &p1, &b);
        return std::fabs(b.x - a.x) * 1.01;
    }
};

TEST_F(ShapeDragTest, TheBoxFollowsThePointer) {
    ShapeDragRecord d = Start(kDragMoveShapes, kDragKindTwoD);
    ASSERT_NE(view->dragDC, 0u);
    MoveTo(&d, 3, 2);  // one inch right, half an inch down
    End(&d);
    const PageRect b = d.tail.currentBox;
    EXPECT_NEAR(b.left, 2, Pixel());
    EXPECT_NEAR(b.right, 4, Pixel());
    EXPECT_NEAR(b.top, 2.5, Pixel());
    EXPECT_NEAR(b.bottom, 1.5, Pixel());
}

TEST_F(ShapeDragTest, ShiftKeepsTheAxisMovedLess) {
    struct Row {
        double x, y;
        bool yKept;
    };
    // From the press at (2, 2.5) the first row moves 1.5 across and 0.2 down, so y is kept and
    // left becomes 1 + 1.5 = 2.5. The second moves 0.2 across and 2 down, so x is kept and top
    // becomes 3 - 2 = 1.
    for (const Row& r : {Row{3.5, 2.3, true}, Row{2.2, 0.5, false}}) {
        ShapeDragRecord d = Start(kDragMoveShapes, kDragKindTwoD);
        MoveTo(&d, r.x, r.y, 4);
        End(&d);
        const PageRect b = d.tail.currentBox;
        if (r.yKept) {
            EXPECT_EQ(DWORD{d.tail.yLock}, 1u);
            // The kept axis is compared exactly: its edges must be the starting numbers, with no
            // rounding through window pixels.
            EXPECT_EQ(b.top, 3);
            EXPECT_EQ(b.bottom, 2);
            EXPECT_NEAR(b.left, 2.5, Pixel());
        } else {
            EXPECT_EQ(DWORD{d.tail.xLock}, 1u);
            EXPECT_EQ(b.left, 1);
            EXPECT_EQ(b.right, 3);
            EXPECT_NEAR(b.top, 1, Pixel());
        }
    }
}

TEST_F(ShapeDragTest, ABaseLockKeepsItsAxis) {
    ShapeDragRecord d = Start(kDragCopyShapes, kDragKindTwoD, 1);
    // No Shift here: the lock comes from the record. The 2 inches across are dropped and the 1
    // inch down is applied, so top goes from 3 to 2.
    MoveTo(&d, 4, 1.5);
    End(&d);
    const PageRect b = d.tail.currentBox;
    EXPECT_EQ(b.left, 1);
    EXPECT_EQ(b.right, 3);
    EXPECT_NEAR(b.top, 2, Pixel());
}

TEST_F(ShapeDragTest, AOneDOutlineMovesBothEnds) {
    ShapeDragRecord d = Start(kDragMoveShapes, kDragKindOneD);
    // The offset is +0.5 and +1, so the line from (1, 2) to (3, 3) becomes (1.5, 3) to (3.5, 4).
    MoveTo(&d, 2.5, 3.5);
    End(&d);
    double l[4];
    std::memcpy(l, d.tail.currentLine, sizeof l);
    EXPECT_NEAR(l[0], 1.5, Pixel());
    EXPECT_NEAR(l[1], 3, Pixel());
    EXPECT_NEAR(l[2], 3.5, Pixel());
    EXPECT_NEAR(l[3], 4, Pixel());
    EXPECT_DOUBLE_EQ(l[2] - l[0], 2);  // the length is kept exactly
    EXPECT_DOUBLE_EQ(l[3] - l[1], 1);
}

TEST_F(ShapeDragTest, AShortRecordIsRefused) {
    DragRecord head{};
    // The size covers the head without a shape tail. Entering still succeeds, as the tracker is
    // chosen by kind; the tracker itself refuses when it is shown.
    head.track.size = sizeof head;
    head.kind = kDragMoveShapes;
    head.source = head.target = window;
    MessageRecord r{window, kMsgDragEnter, nullptr};
    ASSERT_EQ(ViewDragEnter(nullptr, &r, &head), 0);
    EXPECT_NE(SendObjectMessage(window, kMsgDragShow, &head), 0);
    EXPECT_NE(SendObjectMessage(window, kMsgDragLeave, &head), 0);
    // The leave reports an error and yet has to unlink the tracker, or the chain would keep it
    // after the drag.
    EXPECT_EQ(CountHandlerNodes(window), 1);
    CloseDragDC(view);
}

}  // namespace

namespace {

TEST(ShapeDragTail, ForeignTailsAreCheckedWithinTheirSize) {
    // The smallest tail that passes: a known kind and two scales of 1, the rest zero. One spoiled
    // field is then enough to explain a refusal.
    ShapeDragTail good{};
    good.info.shapeKind = kDragKindTwoD;
    good.info.sourceScale = 1;
    good.scale = 1;
    EXPECT_TRUE(IsShapeDragTailSound(&good, sizeof good));
    // One byte short is refused even though the fields themselves are good.
    EXPECT_FALSE(IsShapeDragTailSound(&good, sizeof good - 1));
    EXPECT_FALSE(IsShapeDragTailSound(nullptr, sizeof good));
    struct Row {
        const char* what;
        void (*spoil)(ShapeDragTail*);
    };
    const Row rows[] = {
        {"unknown kind", [](ShapeDragTail* t) { t->info.shapeKind = 3; }},
        {"NaN press", [](ShapeDragTail* t) { t->info.pressX = std::nan(""); }},
        {"infinite box", [](ShapeDragTail* t) { t->currentBox.top = INFINITY; }},
        {"zero source scale", [](ShapeDragTail* t) { t->info.sourceScale = 0; }},
        {"NaN glue", [](ShapeDragTail* t) { t->endGlue.part[1].reference = std::nan(""); }},
    };
    for (const Row& r : rows) {
        // A fresh copy for each row, so that one row's damage can't cause the next row's refusal.
        ShapeDragTail t = good;
        r.spoil(&t);
        EXPECT_FALSE(IsShapeDragTailSound(&t, sizeof t)) << r.what;
    }
}

}  // namespace
