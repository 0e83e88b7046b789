// The text tool in a drawing view: a click on an empty place shows the text
// caret, a drag makes a new text shape by command 1181 unless it is narrower
// than 12 pixels, and choosing another tool takes the caret away.
#include <gtest/gtest.h>

#include <cstring>

#include "drawwin/tools/tests/tool_fixture.h"
#include "platform/user/input/caret.h"
#include "shell/tracking/mouse_tracking.h"
#include "textedit/drawing_tools.h"
#include "textedit/text_caret.h"
#include "textedit/text_tool.h"

namespace {

// Drives the tool through window messages and records the runs of the new-shape command, so the
// tests can look at the operand that a drag produces. The caret is checked both in the view's own
// fields and in the system caret.
class TextToolView : public tool_test::ToolTest {
protected:
    void SetUp() override {
        ToolTest::SetUp();
        InstallTextTool();
        tool_test::RecordCommandRuns<kCmdNewShapeFromRect, sizeof(NewTextRecord)>();
        // InstallTool is given only the view, so the mode that names the tool is set before the
        // call.
        view->toolMode = kToolBitText;
        view->defaultTextStyle = 3;
        ASSERT_EQ(InstallTool(view), 0);
    }
    void TearDown() override {
        SetCommandHandler(kCmdNewShapeFromRect, nullptr);
        // The caret is taken away while the view still exists, before the base fixture tears down.
        RemoveTextCaret(view);
        ToolTest::TearDown();
    }
    MouseTrackState At(POINT w) {
        MouseTrackState t{};
        // Press point and current point are the same, which makes this a click without movement.
        t.x = t.pressX = w.x, t.y = t.pressY = w.y;
        t.window = t.pressWindow = window;
        return t;
    }
    // The end of a new-text drag between two window points.
    void DragEnd(POINT from, POINT to) {
        DragRecord d{};
        d.sourceX = from.x, d.sourceY = from.y, d.targetX = to.x, d.targetY = to.y;
        // The message for the finished drag is sent directly, so no mouse tracking runs in these
        // tests.
        SendObjectMessage(window, kMsgNewTextDragEnd, &d);
    }
};

TEST_F(TextToolView, AClickOnAnEmptyPlaceShowsTheCaretOnItsBaseline) {
    const POINT w = Window(2, 3);
    MouseTrackState t = At(w);
    SendObjectMessage(window, kTrackClick, &t);
    ASSERT_EQ(view->caretShown, 1u);
    EXPECT_EQ(view->caretCreated, 1u);
    // At 96 pixels an inch one pixel is about 0.0104, so the tolerance allows for rounding to
    // whole pixels.
    EXPECT_NEAR(view->caretX, 2, 0.02);
    EXPECT_NEAR(view->caretY, 3, 0.02);
    // Without a readable default style: 24 pixels, three quarters above.
    EXPECT_EQ(view->caretHeight, kDefaultTextCaretHeight);
    CaretState c{};
    ASSERT_TRUE(GetCaretState(&c));
    EXPECT_EQ(c.hwnd, window);
    EXPECT_EQ(c.height, 24);
    EXPECT_EQ(c.position.x, w.x);
    EXPECT_EQ(c.position.y, w.y - 18);
    EXPECT_TRUE(tool_test::g_commands.empty());

    // Another tool takes the caret away.
    ASSERT_EQ(ChooseTool(view, kToolPointer), 0);
    EXPECT_EQ(view->caretShown, 0u);
    EXPECT_EQ(view->caretCreated, 0u);
    EXPECT_FALSE(GetCaretState(&c));
}

TEST_F(TextToolView, ADragMakesTextUnlessNarrowerThanTwelvePixels) {
    struct Case {
        int width, height;
        bool made;
    };
    // Only the width counts, in either direction: 11 pixels fail even at a height of 40. Negative
    // sizes are drags to the left or upwards.
    const Case cases[] = {{11, 40, false}, {-11, 40, false}, {12, 40, true}, {-60, -30, true}};
    view->toolOptions = 4;  // a new shape is not opened
    for (const Case& k : cases) {
        tool_test::g_commands.clear();
        // Clears the caret of the case before, so that a caret found below was placed by this
        // drag.
        RemoveTextCaret(view);
        const POINT from = Window(2, 5), to{from.x + k.width, from.y + k.height};
        DragEnd(from, to);
        if (!k.made) {
            EXPECT_TRUE(tool_test::g_commands.empty()) << k.width;
            ASSERT_EQ(view->caretShown, 1u) << k.width;
            // A drag that is too narrow puts the caret at the middle of the dragged rectangle, not
            // at the press point: for 11 by 40 that is 5 right of the start and 20 below it.
            POINT device{}, mid{(from.x + to.x) / 2, (from.y + to.y) / 2};
            WindowToDevice(view, &mid, &device);
            EXPECT_EQ(view->caretDevice.x, device.x) << k.width;
            EXPECT_EQ(view->caretDevice.y, device.y - 18) << k.width;
            continue;
        }
        ASSERT_EQ(tool_test::g_commands.size(), 1u) << k.width;
        NewTextRecord r;
        std::memcpy(&r, tool_test::g_commands[0].operand.data(), sizeof r);
        EXPECT_EQ(WORD{r.size}, 41);
        EXPECT_EQ(WORD{r.style}, 3);
        EXPECT_EQ(WORD{r.one1}, 1);
        // The record is packed to 41 bytes, and the test macros take references, which cannot bind
        // to packed fields; hence the copies.
        const double left = r.left, right = r.right, top = r.top, bottom = r.bottom;
        EXPECT_LT(left, right);
        EXPECT_GT(top, bottom) << "top above bottom";
        // For the drag of -60 the left edge is 2 - 0.625 = 1.375 and the press point becomes the
        // right edge, so the edges come out in order whichever way the mouse went.
        EXPECT_NEAR(left, k.width > 0 ? 2.0 : 2.0 + k.width / 96.0, 0.02);
        EXPECT_NEAR(right - left, std::abs(k.width) / 96.0, 0.02);
        EXPECT_EQ(view->caretShown, 0u);
        EXPECT_EQ(view->textEditWindow, 0u) << "option 8 clear: the new shape stays closed";
    }
}

TEST_F(TextToolView, NewTextAtTheCaretNeedsTheDefaultStyle) {
    PlaceTextCaret(view, POINT{10, 10});
    // A drag brings its own rectangle, but at a caret the rectangle is worked out from the text
    // height, so here a missing style ends the attempt before any command runs.
    EXPECT_NE(NewTextAtCaret(view), 0) << "no style store: no shape";
    EXPECT_TRUE(tool_test::g_commands.empty());
    EXPECT_EQ(view->caretShown, 1u) << "the caret stays where it was";
}

}  // namespace
