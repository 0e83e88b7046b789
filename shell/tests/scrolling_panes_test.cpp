// The scrolling panes of the drawing view, the icon editor and the Formgrid
// window: their extents, their line steps, the drawing view's range that
// grows to take a step past it, and attaching and releasing.
#include "shell/windows/scrolling_panes.h"

#include <gtest/gtest.h>

#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "shell/tests/rect_checks.h"

namespace {

TEST(ScrollExtents, FollowEachViewsRules) {
    ScrollPaneView grid;
    grid.gridWidth = 5;
    grid.gridHeight = 5;
    const RECT tiny{0, 0, 1, 1};
    ExpectRect(FormgridScrollExtent(grid, tiny), 0, 0, 8, 12);  // 5 x 5 is 8 x 12
    grid.gridWidth = 4;
    EXPECT_EQ(FormgridScrollExtent(grid, tiny).right, 6);
    grid.originX = -20;
    ExpectRect(FormgridScrollExtent(grid, RECT{0, 0, 100, 100}), -20, 0, 100, 100);  // the client wins

    // The drawing: the page with the client around it, rounded up to 8 and 8 more.
    ScrollPaneView drawing;
    drawing.page = RECT{10, 10, 101, 51};
    ExpectRect(DrawingScrollExtent(drawing, RECT{0, 0, 50, 50}), 0, 0, 112, 64);
    drawing.originX = -30;  // scrolled right: the page lies further left
    ExpectRect(DrawingScrollExtent(drawing, RECT{0, 0, 50, 50}), -20, 0, 84, 64);

    ScrollPaneView icon;
    icon.page = RECT{5, 5, 40, 300};
    ExpectRect(IconEditorScrollExtent(icon, RECT{0, 0, 100, 100}), 5, 5, 100, 300);
}

constexpr char kClass[] = "ScrollPaneTest";
LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

class Panes : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &Proc;
        wc.lpszClassName = kClass;
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, kClass, nullptr, WS_HSCROLL | WS_VSCROLL, 0, 0, 200, 100, 0, 0, 0, nullptr);
        view_.window = window_;
    }
    void TearDown() override {
        DestroyWindow(window_);
        UnregisterClassA(kClass, 0);
    }
    HWND window_ = 0;
    ScrollPaneView view_;
};

TEST_F(Panes, EachViewGetsItsWindowAndLineSteps) {
    const struct {
        int (*attach)(ScrollPaneView*);
        void (*release)(ScrollPaneView*);
        LONG horizontal, vertical;
        bool cellsMove;  // the pixels that move are the cell window's, not the pane's
    } kCases[] = {{&AttachDrawingScroll, &ReleaseDrawingScroll, 32, 32, false},
                  {&AttachIconEditorScroll, &ReleaseIconEditorScroll, 30, 30, false},
                  {&AttachFormgridScroll, &ReleaseFormgridScroll, 48, 32, true}};
    HWND cells = CreateWindowExA(0, kClass, nullptr, WS_POPUP, 0, 0, 50, 50, 0, 0, 0, nullptr);
    view_.cellWindow = cells;
    for (const auto& c : kCases) {
        ValidateRect(window_, nullptr);
        ValidateRect(cells, nullptr);
        ASSERT_EQ(c.attach(&view_), 1);
        ASSERT_NE(view_.controller, nullptr);
        SetScrollRange(window_, SB_HORZ, -1000, 1000, FALSE);
        SetScrollRange(window_, SB_VERT, -1000, 1000, FALSE);
        SetScrollPos(window_, SB_HORZ, 0, FALSE);
        SetScrollPos(window_, SB_VERT, 0, FALSE);
        view_.originX = view_.originY = 0;
        // A line down or right moves the contents back by one step.
        EXPECT_EQ(view_.controller->LineScroll(SB_HORZ, FALSE), S_OK);
        EXPECT_EQ(view_.controller->LineScroll(SB_VERT, FALSE), S_OK);
        EXPECT_EQ(view_.originX, -c.horizontal);
        EXPECT_EQ(view_.originY, -c.vertical);
        EXPECT_EQ(GetUpdateRect(window_, nullptr, FALSE) != FALSE, !c.cellsMove);
        EXPECT_EQ(GetUpdateRect(cells, nullptr, FALSE) != FALSE, c.cellsMove);
        c.release(&view_);
        EXPECT_EQ(view_.controller, nullptr);
    }
    DestroyWindow(cells);
}

TEST_F(Panes, TheDrawingsRangeGrowsStepByStepUpTo32767) {
    ASSERT_EQ(AttachDrawingScroll(&view_), 1);
    // Ranges as the framework keeps them: the page is 10.
    SetScrollRangeInfo(window_, SB_HORZ, 0, 100, 10, FALSE);
    SetScrollPos(window_, SB_HORZ, 90, FALSE);
    ASSERT_EQ(view_.controller->LineScroll(SB_HORZ, FALSE), S_OK);
    int minimum = 0, maximum = 0;
    EXPECT_EQ(GetScrollPos(window_, SB_HORZ), 122);  // 90 + 32: past the old end
    EXPECT_EQ(view_.originX, -32);
    SetScrollRangeInfo(window_, SB_HORZ, 0, 32760, 10, FALSE);
    SetScrollPos(window_, SB_HORZ, 32760, FALSE);
    ASSERT_EQ(view_.controller->LineScroll(SB_HORZ, FALSE), S_OK);
    EXPECT_EQ(GetScrollPos(window_, SB_HORZ), 32767);
    ASSERT_EQ(view_.controller->LineScroll(SB_HORZ, FALSE), S_OK);
    EXPECT_EQ(GetScrollPos(window_, SB_HORZ), 32767);  // no further
    // Backwards past the minimum the range grows the other way.
    SetScrollRangeInfo(window_, SB_VERT, 0, 10, 10, FALSE);
    SetScrollPos(window_, SB_VERT, 0, FALSE);
    ASSERT_EQ(view_.controller->LineScroll(SB_VERT, TRUE), S_OK);
    GetScrollRange(window_, SB_VERT, &minimum, &maximum);
    EXPECT_EQ(minimum, -32);
    EXPECT_EQ(GetScrollPos(window_, SB_VERT), -32);
    DetachDrawingScroll(&view_);
    EXPECT_NE(ForwardDrawingScroll(&view_, WM_VSCROLL, SB_LINEDOWN), S_OK);  // detached: no target
    ReleaseDrawingScroll(&view_);
    EXPECT_EQ(ForwardDrawingScroll(&view_, WM_VSCROLL, SB_LINEDOWN), E_UNEXPECTED);
}

}  // namespace
