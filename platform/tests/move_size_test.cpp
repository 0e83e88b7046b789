// Moving and sizing windows by their caption and frame, and by the keys of
// SC_MOVE and SC_SIZE, as scripted input gives them.
#include "platform/user/windows/move_size.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/user/input/input.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/headless_clock.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/timers.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/capture.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/nonclient.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_drawing.h"
#include "platform/user/windows/window_pos.h"

// Rectangles compared and printed by the checks.
static bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
static std::ostream& operator<<(std::ostream& o, const RECT& r) {
    return o << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

std::vector<std::string> g_log;
UINT g_cursor = 0;      // the id of the built-in cursor shown last
int g_snapWidth = 0;    // WM_SIZING makes the width a multiple of this

LRESULT MovedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ENTERSIZEMOVE: g_log.push_back("enter"); break;
    case WM_EXITSIZEMOVE: g_log.push_back("exit"); break;
    case WM_GETMINMAXINFO: g_log.push_back("minmax"); break;
    case WM_MOVING: g_log.push_back("moving"); return TRUE;
    case WM_SIZING: {
        g_log.push_back("sizing " + std::to_string(wParam));
        RECT* r = reinterpret_cast<RECT*>(lParam);
        if (g_snapWidth) r->right = r->left + (r->right - r->left) / g_snapWidth * g_snapWidth;
        return TRUE;
    }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class MoveSizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallHeadlessClock(100000);
        WindowDrawing().SystemCursor = [](UINT id) { return static_cast<HCURSOR>(id); };
        WindowDrawing().SetCursor = [](HCURSOR c) {
            g_cursor = static_cast<UINT>(c);
            return HCURSOR{0};
        };
        WNDCLASSA wc{};
        wc.lpfnWndProc = &MovedProc;
        wc.lpszClassName = "Moved";
        ASSERT_NE(RegisterClassA(&wc), 0);
        // A frame of 4, a caption from y 4 to 23.
        w = CreateWindowExA(0, "Moved", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, 0, 0, 0, nullptr);
        ActivateWindow(w, WA_ACTIVE);
        Pump();
        g_log.clear();
        g_snapWidth = 0;
    }
    void TearDown() override {
        DestroyWindow(w);
        UnregisterClassA("Moved", 0);
        WindowDrawing() = WindowDrawingServices{};
        NoteDesktopKey(VK_LBUTTON, false);
        RemoveHeadlessClock();
    }
    static void Pump() {
        MSG m;
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    // A press at (x, y), then, once the press has begun its loop (the
    // capture taken), the pointer moved by (dx, dy) and released there.
    // Later presses are no double click of this one.
    static void Drag(int x, int y, int dx, int dy) {
        InjectMouseMove(x, y);
        InjectMouseButton(MouseButton::Left, true, x, y);
        g_drag = POINT{x + dx, y + dy};
        g_dragHalf = POINT{x + dx / 2, y + dy / 2};
        SetTimer(0, 0, 10, &GoOn);
        Pump();
        AdvanceHeadlessClock(20);  // the press began no loop: the timer is due now
        Pump();
        AdvanceHeadlessClock(2000);
    }
    static void GoOn(HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(0, id);
        InjectMouseMove(g_dragHalf.x, g_dragHalf.y);
        InjectMouseMove(g_drag.x, g_drag.y);
        InjectMouseButton(MouseButton::Left, false, g_drag.x, g_drag.y);
    }
    static inline POINT g_drag{}, g_dragHalf{};
    static void Key(UINT vk) {
        InjectKey(vk, 0, true, false, 1);
        InjectKey(vk, 0, false, false, 1);
    }
    RECT Rect() const {
        RECT r{};
        GetWindowRect(w, &r);
        return r;
    }
    HWND w = 0;
};

TEST_F(MoveSizeTest, TheCaptionMovesTheWholeWindowAsThePointerGoes) {
    InjectMouseMove(200, 110);
    EXPECT_EQ(g_cursor, 32512u);  // the arrow over the caption
    Drag(200, 110, 40, 30);
    EXPECT_EQ(Rect(), (RECT{140, 130, 440, 330}));
    EXPECT_EQ(g_log, (std::vector<std::string>{"enter", "moving", "moving", "exit"}));
    EXPECT_EQ(GetCapture(), 0u);
    // A click that does not move asks nothing and moves nothing.
    g_log.clear();
    Drag(200, 140, 0, 0);
    EXPECT_EQ(Rect(), (RECT{140, 130, 440, 330}));
}

TEST_F(MoveSizeTest, EachEdgeAndCornerSizesWithItsCursorWithinTheTrackingLimits) {
    const struct {
        int x, y, dx, dy;
        UINT cursor;
        WPARAM edge;
        RECT want;
    } cases[] = {
        {101, 200, 20, 10, 32644, WMSZ_LEFT, {120, 100, 400, 300}},
        {398, 200, 20, 10, 32644, WMSZ_RIGHT, {100, 100, 420, 300}},
        {250, 101, 20, 10, 32645, WMSZ_TOP, {100, 110, 400, 300}},
        {250, 298, 20, 10, 32645, WMSZ_BOTTOM, {100, 100, 400, 310}},
        {101, 101, 20, 10, 32642, WMSZ_TOPLEFT, {120, 110, 400, 300}},
        {398, 101, 20, 10, 32643, WMSZ_TOPRIGHT, {100, 110, 420, 300}},
        {101, 298, 20, 10, 32643, WMSZ_BOTTOMLEFT, {120, 100, 400, 310}},
        {398, 298, 20, 10, 32642, WMSZ_BOTTOMRIGHT, {100, 100, 420, 310}},
        // Past the smallest size (112 x 27): it stops there.
        {101, 200, 250, 0, 32644, WMSZ_LEFT, {288, 100, 400, 300}},
        {250, 298, 0, -190, 32645, WMSZ_BOTTOM, {100, 100, 400, 127}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        SetWindowPos(w, 0, 100, 100, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
        g_log.clear();
        g_cursor = 0;
        InjectMouseMove(c.x, c.y);
        EXPECT_EQ(g_cursor, c.cursor);
        Drag(c.x, c.y, c.dx, c.dy);
        EXPECT_EQ(Rect(), c.want);
        const std::string sizing = "sizing " + std::to_string(c.edge);
        EXPECT_EQ(g_log, (std::vector<std::string>{"enter", "minmax", sizing, sizing, "exit"}));
    }
}

TEST_F(MoveSizeTest, TheWindowMayChangeTheRectangleItIsSizedTo) {
    g_snapWidth = 50;
    Drag(398, 200, 37, 0);
    EXPECT_EQ(Rect(), (RECT{100, 100, 400, 300}));  // 337 snapped back to 300
    Drag(398, 200, 60, 0);
    EXPECT_EQ(Rect(), (RECT{100, 100, 450, 300}));
}

TEST_F(MoveSizeTest, EscapePutsTheWindowBackAndTheKeysMoveAndSize) {
    InjectMouseButton(MouseButton::Left, true, 200, 110);
    InjectMouseMove(260, 170);
    Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(Rect(), (RECT{100, 100, 400, 300}));
    EXPECT_EQ(GetCapture(), 0u);
    InjectMouseButton(MouseButton::Left, false, 260, 170);
    Pump();
    AdvanceHeadlessClock(2000);

    // SC_MOVE from the system menu: each arrow a step, Enter keeps it.
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    Key(VK_DOWN);
    Key(VK_RETURN);
    SendMessageA(w, WM_SYSCOMMAND, SC_MOVE, 0);
    EXPECT_EQ(Rect(), (RECT{100 + 2 * kMoveSizeKeyStep, 100 + kMoveSizeKeyStep, 400 + 2 * kMoveSizeKeyStep,
                            300 + kMoveSizeKeyStep}));
    // SC_SIZE: the first arrow picks the edge it moves.
    SetWindowPos(w, 0, 100, 100, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    g_log.clear();
    Key(VK_LEFT);
    Key(VK_LEFT);
    Key(VK_RETURN);
    SendMessageA(w, WM_SYSCOMMAND, SC_SIZE, 0);
    EXPECT_EQ(Rect(), (RECT{100 - 2 * kMoveSizeKeyStep, 100, 400, 300}));
    EXPECT_EQ(g_log, (std::vector<std::string>{"enter", "minmax", "sizing 1", "sizing 1", "exit"}));
    EXPECT_EQ(g_cursor, 32644u);
}

TEST_F(MoveSizeTest, ADoubleClickOnTheCaptionMaximisesAndRestores) {
    for (const bool zoomed : {true, false}) {
        SCOPED_TRACE(zoomed);
        RECT r = Rect();
        const int x = (r.left + r.right) / 2, y = r.top + 10;
        InjectMouseButton(MouseButton::Left, true, x, y);
        InjectMouseButton(MouseButton::Left, false, x, y);
        InjectMouseButton(MouseButton::Left, true, x, y);
        InjectMouseButton(MouseButton::Left, false, x, y);
        Pump();
        EXPECT_EQ(IsZoomed(w) != FALSE, zoomed);
        AdvanceHeadlessClock(2000);
    }
    EXPECT_EQ(Rect(), (RECT{100, 100, 400, 300}));
    // Maximised, the caption does not move it.
    ShowWindow(w, SW_SHOWMAXIMIZED);
    const RECT zoomed = Rect();
    g_log.clear();
    Drag(zoomed.left + 200, zoomed.top + 10, 40, 30);
    EXPECT_EQ(Rect(), zoomed);
    EXPECT_TRUE(g_log.empty());
}

TEST_F(MoveSizeTest, AChildMovesInItsParentsCoordinatesWithThePointerKeptInside) {
    HWND child = CreateWindowExA(0, "Moved", "", WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE, 10, 10, 120, 80,
                                 w, 0, 0, nullptr);
    RECT client{};
    GetClientRect(w, &client);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    // The caption of the child, 20 pixels in.
    const int x = origin.x + 30, y = origin.y + 10 + 4 + 8;
    Drag(x, y, 15, 5);
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(0, w, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r, (RECT{25, 15, 145, 95}));
    // Dragged far beyond the parent: the pointer stops at its client edge.
    Drag(x + 15, y + 5, 2000, 0);
    GetWindowRect(child, &r);
    MapWindowPoints(0, w, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 25 + (client.right - 1 - (x + 15 - origin.x)));
    DestroyWindow(child);
}

}  // namespace
