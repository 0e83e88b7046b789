// The in-place border window: its handles and their hit codes, the
// smallest object a handle drag leaves (54 pixels with rulers, 38 without),
// the container's clip rectangle as the drag's limit, and what the view is
// told when a handle moved.
#include "shell/tracking/inplace_border.h"

#include <gtest/gtest.h>

#include "shell/internal_messages.h"
#include "shell/tests/border_windows_fixture.h"
#include "shell/tests/rect_checks.h"

namespace {

// The tests check how far a handle drag may resize an in-place object, first as plain arithmetic
// and then through a border window. The ResizeRect tests call the rectangle, minimum and packing
// functions with fixed numbers. The fixture then builds a border with a view inside it, and its
// tests resize it by BorderResizeEnded, by mouse input or by moving the window. There the outcome
// is read from the kMsgBorderHandleMoved messages the view received: wParam carries the handle,
// lParam the packed change of size.
TEST(ResizeRect, HandlesMoveTheirSidesWithinTheLimitAndTheMinimum) {
    const RECT outer{100, 100, 300, 300};
    const RECT limit{50, 60, 400, 380};
    // Starting at the origin makes each target point the distance dragged: handle 2 taken to (40,
    // -20) moves the top from 100 to 80 and ignores the 40.
    const POINT start{0, 0};
    struct Case {
        WORD handle;
        POINT to;
        int minimum;
        RECT want;
    } const cases[] = {
        // Shrunk as far as it goes: the minimum holds.
        {1, {500, 500}, 54, {246, 246, 300, 300}},
        {1, {500, 500}, 38, {262, 262, 300, 300}},
        {5, {-500, -500}, 54, {100, 100, 154, 154}},
        {5, {-500, -500}, 38, {100, 100, 138, 138}},
        {4, {-500, 30}, 38, {100, 100, 138, 300}},
        {6, {30, -500}, 54, {100, 100, 300, 154}},
        // Grown: no side passes the limit.
        {1, {-200, -200}, 54, {50, 60, 300, 300}},
        {5, {300, 300}, 54, {100, 100, 400, 380}},
        {3, {300, -300}, 54, {100, 60, 400, 300}},
        {7, {-300, 300}, 54, {50, 100, 300, 380}},
        // Middle handles move one side only.
        {2, {40, -20}, 54, {100, 80, 300, 300}},
        {8, {-20, 40}, 54, {80, 100, 300, 300}},
    };
    for (const Case& c : cases) {
        // Handle 1 dragged by 500 would put the left side at 600; the fixed right side at 300 less
        // the minimum of 54 stops it at 246.
        RECT r = ComputeResizeRect(outer, limit, c.handle, start, c.to, c.minimum);
        SCOPED_TRACE(c.handle);
        ExpectRect(r, c.want.left, c.want.top, c.want.right, c.want.bottom);
    }
}

TEST(ResizeRect, MinimumFollowsTheRulers) {
    WORD saved = rsvd_appcb.RulerDisplay;
    rsvd_appcb.RulerDisplay = 1;
    EXPECT_EQ(BorderMinimumSize(), 54);
    rsvd_appcb.RulerDisplay = 0;
    EXPECT_EQ(BorderMinimumSize(), 38);
    rsvd_appcb.RulerDisplay = saved;
}

TEST(ResizeRect, SizeChangesPackSigned) {
    // Width goes in the low word and height in the high one. LOWORD yields -3 as 65533, so a
    // reader must cast to short to get the sign back.
    LPARAM l = PackSizeChange(-3, 20);
    EXPECT_EQ(static_cast<short>(LOWORD(static_cast<DWORD>(l))), -3);
    EXPECT_EQ(static_cast<short>(HIWORD(static_cast<DWORD>(l))), 20);
}

class InPlaceBorder : public BorderWindows {
protected:
    void SetUp() override {
        BorderWindows::SetUp();
        border_ = CreateInPlaceBorderWindow(host_, 100, 100, 208, 158);
        ASSERT_NE(border_, 0u);
        // The view leaves a ring of 4 pixels all round, 200 + 8 by 150 + 8, and the handles lie in
        // that ring.
        view_ = MakeChild(border_, 4, 4, 200, 150);
        record_ = InPlaceBorderOf(border_);
        ASSERT_NE(record_, nullptr);
        ComputeHandleRects(record_);
    }
    void TearDown() override {
        RegisterInPlaceBorderServices(nullptr);
        DestroyWindow(border_);
        BorderWindows::TearDown();
    }
    // Reading does not empty the list: the mouse test calls this twice and finds the first drag's
    // message again.
    std::vector<SeenMessage> HandleMessages() {
        std::vector<SeenMessage> out;
        for (const SeenMessage& m : SeenByChild())
            if (m.message == kMsgBorderHandleMoved) out.push_back(m);
        return out;
    }
    HWND border_ = 0, view_ = 0;
    InPlaceBorderRecord* record_ = nullptr;
};

TEST_F(InPlaceBorder, EightHandlesAroundTheViewAnswerTheirSizingCodes) {
    ExpectRect(record_->outer, 0, 0, 208, 158);
    ExpectRect(record_->handles[0], 0, 0, 4, 4);
    ExpectRect(record_->handles[1], 102, 0, 106, 4);
    ExpectRect(record_->handles[3], 204, 77, 208, 81);
    ExpectRect(record_->handles[6], 0, 154, 4, 158);
    struct Case {
        POINT at;
        LRESULT hit;
        WORD handle;
    } const cases[] = {
        {{1, 1}, 13, 1},    {{103, 2}, 12, 2},  {{206, 1}, 14, 3}, {{206, 78}, 11, 4},
        {{206, 156}, 17, 5}, {{103, 156}, 15, 6}, {{1, 156}, 16, 7}, {{1, 78}, 10, 8},
        {{50, 2}, 1, 0},    {{100, 80}, 1, 0},
    };
    for (const Case& c : cases) {
        // The hit test also writes the handle number into the record, and writes 0 for a miss, so
        // every case checks both results.
        EXPECT_EQ(HitTestBorderHandle(record_, c.at), c.hit) << c.at.x << "," << c.at.y;
        EXPECT_EQ(record_->handle, c.handle);
    }
    // While another program is active no handle answers and no drag starts.
    App().applicationActive = false;
    EXPECT_EQ(HitTestBorderHandle(record_, POINT{1, 1}), 1);
    EXPECT_FALSE(BorderPressStartsDrag(border_, POINT{1, 1}));
    App().applicationActive = true;
    EXPECT_TRUE(BorderPressStartsDrag(border_, POINT{1, 1}));
    EXPECT_FALSE(BorderPressStartsDrag(border_, POINT{60, 60}));
}

TEST_F(InPlaceBorder, AHandleDragTellsTheViewWithinTheContainersClip) {
    // The border lies at (100, 100) of a host at the origin.
    BorderResizeEnded(border_, 5, POINT{300, 250}, POINT{330, 270});
    // Beyond the container's clip rectangle the side stops at it.
    static const InPlaceBorderServices clip{[](HWND, RECT* r) {
        *r = RECT{90, 90, 320, 400};
        return true;
    }};
    RegisterInPlaceBorderServices(&clip);
    // The border's right side is at 100 + 208 = 308, so the clip at 320 allows 12 of the 100
    // pixels; the bottom moves its full 20 to 278.
    BorderResizeEnded(border_, 5, POINT{300, 250}, POINT{400, 270});
    rsvd_appcb.RulerDisplay = 1;
    BorderResizeEnded(border_, 1, POINT{100, 100}, POINT{400, 400});
    auto seen = HandleMessages();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].wParam, 5u);
    EXPECT_EQ(seen[0].lParam, PackSizeChange(30, 20));
    EXPECT_EQ(seen[1].lParam, PackSizeChange(12, 20));
    EXPECT_EQ(seen[2].wParam, 1u);
    // The drag of 300 each way stops at the 54 pixel minimum, giving -154 and -104. It is counted
    // from 208 by 158, so the earlier drags told the view without resizing the border.
    EXPECT_EQ(seen[2].lParam, PackSizeChange(54 - 208, 54 - 158));
}

TEST_F(InPlaceBorder, DraggingAHandleWithTheMouseResizesTheView) {
    StartMouseTracking();
    auto nodes = [&] {
        int n = 0;
        for (HandlerNode* node = GetHandlerChain(border_); node; node = node->next) ++n;
        return n;
    };
    const int before = nodes();
    const RECT h = record_->handles[4];  // bottom-right
    const POINT start{(h.left + h.right) / 2, (h.top + h.bottom) / 2};
    Input(border_, Mouse::Press, start.x, start.y);
    EXPECT_EQ(record_->handle, 5u);
    EXPECT_EQ(GetFocus(), view_);
    Input(border_, Mouse::Drag, start.x + 10, start.y + 5);
    EXPECT_EQ(nodes(), before + 2);  // the drag's and its feedback's
    Input(border_, Mouse::Drag, start.x + 30, start.y + 20);
    // Moves between press and release send the view nothing; the one message comes with the
    // release and holds the whole distance from the press.
    Input(border_, Mouse::Release, start.x + 30, start.y + 20);
    auto seen = HandleMessages();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].wParam, 5u);
    EXPECT_EQ(seen[0].lParam, PackSizeChange(30, 20));
    // The drag's nodes are gone; a press away from the handles starts nothing.
    EXPECT_EQ(nodes(), before);
    Input(border_, Mouse::Press, 50, 50);
    Input(border_, Mouse::Drag, 90, 90);
    Input(border_, Mouse::Release, 90, 90);
    EXPECT_EQ(HandleMessages().size(), 1u);
}

TEST_F(InPlaceBorder, TheContainersResizeForAHandleIsPassedOn) {
    rsvd_appcb.RulerDisplay = 0;
    auto resize = [&](int w, int h) {
        // Both fields are set before every move because handling the new size clears them, as the
        // checks at the end show.
        record_->pendingResize = 1;
        record_->handle = 4;
        MoveWindow(border_, 100, 100, w, h, TRUE);
    };
    resize(250, 158);
    // 30 is below 38, so both shrinking directions are reported as -1 instead of -220 and -58.
    resize(30, 100);  // below the minimum: only the directions
    MoveWindow(border_, 100, 100, 260, 170, TRUE);  // no handle pending: nothing
    auto seen = HandleMessages();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].wParam, 4u);
    EXPECT_EQ(seen[0].lParam, PackSizeChange(42, 0));
    EXPECT_EQ(seen[1].lParam, PackSizeChange(-1, -1));
    EXPECT_EQ(record_->handle, kHandleNone);
    EXPECT_EQ(record_->pendingResize, 0u);
}

}  // namespace
