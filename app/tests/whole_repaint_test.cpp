// The screen tells the truth after each thing a user does to the sample
// drawing in the started program (headless, driven only by input): a box
// selected, moved, resized by a handle, rotated from the Shape menu, its
// text typed and the edit ended, a dialog opened over the page and closed,
// the box deselected and another deleted. After each step the screen equals
// a repaint of every window from scratch.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/scripted_drawing.h"
#include "app/tests/user_input.h"
#include "app/tests/whole_repaint.h"
#include "controlbars/control_bar.h"
#include "core/base/app_control_block.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "platform/user/system/metrics.h"
#include "sheet/section_map.h"

namespace {

using namespace user_input;

constexpr WORD kKindBox = 5;

class WholeRepaint : public started_drawing::ScriptedDrawing {
protected:
    double Cell(WORD shape, int cell) { return started_drawing::TransformCellIn(view, shape, cell); }
    PagePoint Pin(WORD shape) { return {Cell(shape, 0), Cell(shape, 1)}; }
    // The top right corner of the box's frame, where a size handle sits.
    PagePoint Corner(WORD shape) {
        return {Cell(shape, 0) + Cell(shape, 2) / 2, Cell(shape, 1) + Cell(shape, 3) / 2};
    }
    // A left-button drag: the press, then the moves and the release queued
    // together, as the drag loops that follow a press read their input.
    void DragPage(PagePoint from, PagePoint to) {
        const POINT a = Screen(from), b = Screen(to);
        InjectMouseMove(a.x, a.y);
        InjectMouseButton(MouseButton::Left, true, a.x, a.y);
        Idle();
        for (int i = 1; i <= 4; ++i) InjectMouseMove(a.x + (b.x - a.x) * i / 4, a.y + (b.y - a.y) * i / 4);
        InjectMouseButton(MouseButton::Left, false, b.x, b.y);
        Idle();
    }
    // The text of a status pane (500 + N), or "(none)" when the bar has no such pane.
    static std::string Pane(WORD id) {
        ControlBar* bar = ControlBarOf(rsvd_appcb.StatusBarWindow);
        const BarItem* item = bar ? FindBarItemById(bar, kMaskAllItems, id, nullptr) : nullptr;
        return item ? std::string(item->text) : "(none)";
    }
    void ClickPage(PagePoint p) {
        ClickAt(Screen(p));
        Idle();
    }
};

struct Step {
    const char* name;
    std::function<void()> act;
};

TEST_F(WholeRepaint, EachStepLeavesTheScreenAsAFullRepaintShowsIt) {
    const std::vector<WORD> boxes = ShapesOfKind(kKindBox);
    ASSERT_GE(boxes.size(), 2u) << "the sample has boxes";
    const WORD box = boxes[0], other = boxes[1];
    const PagePoint pin = Pin(box);
    const double width = Cell(box, 2), angle = Cell(box, 6);
    Idle();
    ASSERT_TRUE(whole_repaint::ScreenIsWholeRepaint("the start"));
    const PagePoint empty{0.3, 0.3};  // the page's corner, away from the shapes
    const Step steps[] = {
        {"a click that selects a box", [&] { ClickPage(Pin(box)); }},
        {"a move of the box by a drag",
         [&] {
             const PagePoint from = Pin(box);
             DragPage(from, {from.x - 1.0, from.y - 0.5});
         }},
        {"a resize by its corner handle",
         [&] {
             const PagePoint c = Corner(box);
             DragPage(c, {c.x + 0.75, c.y + 0.5});
         }},
        {"a rotation from the Shape menu",
         [&] {
             Menu('S', 'L');
             Idle();
         }},
        {"typing into the selected box",
         [&] {
             Type("Checked");
             Idle();
         }},
        {"the end of the text's edit by Escape",
         [&] {
             Press(VK_ESCAPE);
             Idle();
         }},
        {"a dialog opened over the page and closed",
         [&] {
             WhenOpen(script, "Line", [](HWND) { Press(VK_ESCAPE); });
             Menu('O', 'L');
             Idle();
         }},
        {"a click on empty page that deselects", [&] { ClickPage(empty); }},
        {"another box selected and deleted",
         [&] {
             ClickPage(Pin(other));
             Press(VK_DELETE);
             Idle();
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_TRUE(whole_repaint::ScreenIsWholeRepaint(s.name));
        EXPECT_NE(Pane(500), "Wait") << "the work is done";
        if (&s == &steps[2]) {
            // The resized box's readout: each prompt with its value after it.
            EXPECT_EQ(Pane(502), "Width = ");
            EXPECT_EQ(Pane(504), "Height = ");
            EXPECT_EQ(Pane(506), "Angle = ");
            for (WORD value : {503, 505, 507}) EXPECT_NE(Pane(value).find_first_of("0123456789"), std::string::npos) << value;
        }
    }
    // The steps did what they say.
    EXPECT_GT(std::fabs(Pin(box).x - pin.x), 0.25) << "moved";
    EXPECT_GT(Cell(box, 2), width + 0.25) << "resized";
    EXPECT_NEAR(std::fabs(Cell(box, 6) - angle), M_PI / 2, 1e-6) << "rotated a quarter turn";
    EXPECT_EQ(ShapesOfKind(kKindBox).size(), boxes.size() - 1) << "one box deleted";
    EXPECT_EQ(SelectionHeaderOf(view->selectionRef)->shapes, 0) << "nothing left selected";
    EXPECT_EQ(view->textEditWindow, 0u) << "the edit ended";
}

// Windows opened and closed by the Window menu and Ctrl+F4: a closed
// second window leaves nothing of its frame, bars and buttons painted, and
// the last one closed leaves no drawing behind.
TEST_F(WholeRepaint, WindowsOpenedAndClosedLeaveNothingOfThemPainted) {
    Idle();
    ASSERT_TRUE(whole_repaint::ScreenIsWholeRepaint("the start"));
    const Step steps[] = {
        {"a new window from the Window menu", [] { Menu('W', 'N'); }},
        {"the windows tiled", [] { Menu('W', 'T'); }},
        {"the second window closed by Ctrl+F4", [] { Ctrl(VK_F4); }},
        {"the last window closed by Ctrl+F4", [] { Ctrl(VK_F4); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        Idle();
        EXPECT_TRUE(whole_repaint::ScreenIsWholeRepaint(s.name));
    }
    EXPECT_FALSE(IsOpenDocument(doc)) << "the last window took the document along";
}

// The view scrolled by clicks on its scroll bars' arrows and troughs and by
// the wheel over the page: each scroll leaves the screen as a full repaint
// shows it, no band of the old picture or of the grid where the scroll
// uncovered the page, rulers and bars following.
TEST_F(WholeRepaint, ScrollingByTheBarsAndTheWheelLeavesNoBand) {
    Idle();
    ASSERT_TRUE(whole_repaint::ScreenIsWholeRepaint("the start"));
    RECT client{};
    GetClientRect(window, &client);
    POINT corner{client.right, client.bottom};  // where the two bars meet
    ClientToScreen(window, &corner);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const int across = GetSystemMetrics(SM_CXVSCROLL), down = GetSystemMetrics(SM_CYHSCROLL);
    const int arrowHigh = GetSystemMetrics(SM_CYVSCROLL), arrowWide = GetSystemMetrics(SM_CXHSCROLL);
    const int vx = corner.x + across / 2, hy = corner.y + down / 2;
    const POINT page = Screen(PagePoint{2, 5});
    struct Scroll {
        const char* name;
        POINT at;
        int wheel;  // 0: a click at the point
    };
    const Scroll scrolls[] = {
        {"the vertical bar's down arrow", {vx, corner.y - arrowHigh / 2}, 0},
        {"the vertical bar's trough above its down arrow", {vx, corner.y - 2 * arrowHigh - 2}, 0},
        {"the vertical bar's up arrow", {vx, origin.y + arrowHigh / 2}, 0},
        {"the horizontal bar's right arrow", {corner.x - arrowWide / 2, hy}, 0},
        {"the horizontal bar's trough before its right arrow", {corner.x - arrowWide - 2, hy}, 0},
        {"the horizontal bar's left arrow", {origin.x + arrowWide / 2, hy}, 0},
        {"the wheel down", page, -120},
        {"the wheel up", page, 120},
    };
    for (const Scroll& s : scrolls) {
        SCOPED_TRACE(s.name);
        const POINT before{view->scrollPosX, view->scrollPosY};
        InjectMouseMove(s.at.x, s.at.y);
        Idle();
        if (s.wheel) {
            InjectMouseWheel(s.wheel, s.at.x, s.at.y);
        } else {
            InjectMouseButton(MouseButton::Left, true, s.at.x, s.at.y);
            InjectMouseButton(MouseButton::Left, false, s.at.x, s.at.y);
        }
        Idle();
        EXPECT_TRUE(view->scrollPosX != before.x || view->scrollPosY != before.y) << "the view scrolled";
        EXPECT_TRUE(whole_repaint::ScreenIsWholeRepaint(s.name));
    }
}

}  // namespace
