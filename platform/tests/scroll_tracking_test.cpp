// Scroll bars by mouse and ScrollWindowEx.
#include "platform/user/scrolling/scroll_tracking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/user/messages/headless_clock.h"
#include "platform/user/input/input.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/scrolling/scroll_window.h"
#include "platform/user/messages/timers.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_drawing.h"

namespace {

// Filled by BarProc in order of arrival and never emptied by it, so a test clears it between
// steps.
std::vector<std::string> g_scrolls;

LRESULT BarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_VSCROLL) {
        const WORD code = static_cast<WORD>(wParam & 0xFFFF);
        std::string s = std::to_string(code);
        // The high word carries a position only for the two thumb codes. Thumb tracking at 23 is
        // recorded as "5@23", an arrow press as plain "1".
        if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) s += "@" + std::to_string(wParam >> 16);
        g_scrolls.push_back(s);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class ScrollByMouse : public ::testing::Test {
protected:
    void SetUp() override {
        InstallHeadlessClock(50000);
        WNDCLASSA wc{};
        wc.lpfnWndProc = &BarProc;
        wc.lpszClassName = "BarTest";
        ASSERT_NE(RegisterClassA(&wc), 0);
        // The bar: x 84 to 100, arrows y 0-16 and 184-200, shaft 16-184.
        w = CreateWindowExA(0, "BarTest", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 100, 200, 0, 0, 0, nullptr);
        SetScrollRange(w, SB_VERT, 0, 100, FALSE);
        // With a page of 10 the positions run from 0 to 100 - 10 + 1 = 91.
        SCROLLINFO si{sizeof si, SIF_PAGE, 0, 0, 10, 0, 0};
        SetScrollInfo(w, SB_VERT, &si, FALSE);
        // Messages from creating the window are delivered here and their record dropped, so each
        // test starts with an empty list.
        Pump();
        g_scrolls.clear();
    }
    void TearDown() override {
        DestroyWindow(w);
        UnregisterClassA("BarTest", 0);
        RemoveHeadlessClock();
        // The drawing hooks are global. Resetting them keeps a hook set by one test from running
        // in the next.
        WindowDrawing() = WindowDrawingServices{};
    }
    static void Pump() {
        MSG m;
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    void Click(int y) {
        // Both halves of the click are queued before the pump, so the release is already waiting
        // when the press is handled. The x of 90 lies inside the bar.
        InjectMouseButton(MouseButton::Left, true, 90, y);
        InjectMouseButton(MouseButton::Left, false, 90, y);
        Pump();
    }
    HWND w = 0;
};

TEST_F(ScrollByMouse, ArrowsShaftAndThumb) {
    ScrollBarParts parts;
    ASSERT_TRUE(GetScrollBarParts(w, SB_VERT, &parts));
    EXPECT_EQ(parts.lineUpEnd, 16);
    EXPECT_EQ(parts.lineDownStart, 184);
    // 168 x 10 / 101 is 16.6, cut to 16 pixels, so at position 0 the thumb covers 16 to 32.
    EXPECT_EQ(parts.thumbStart, 16);
    EXPECT_EQ(parts.thumbEnd, 32);  // 168 x 10 / 101
    Click(5);
    EXPECT_EQ(g_scrolls, (std::vector<std::string>{"0", "8"}));  // SB_LINEUP, SB_ENDSCROLL
    g_scrolls.clear();
    Click(195);
    EXPECT_EQ(g_scrolls, (std::vector<std::string>{"1", "8"}));
    g_scrolls.clear();
    // BarProc only records and sets no position, so the thumb has not moved in spite of the clicks
    // before.
    Click(100);  // below the thumb
    EXPECT_EQ(g_scrolls, (std::vector<std::string>{"3", "8"}));
    g_scrolls.clear();
    SetScrollPos(w, SB_VERT, 50, FALSE);
    ASSERT_TRUE(GetScrollBarParts(w, SB_VERT, &parts));
    Click(parts.thumbStart - 2);  // above it
    EXPECT_EQ(g_scrolls, (std::vector<std::string>{"2", "8"}));
    g_scrolls.clear();

    // The thumb: grabbed 4 pixels into it, dragged down 40.
    SetScrollPos(w, SB_VERT, 0, FALSE);
    InjectMouseButton(MouseButton::Left, true, 90, 20);
    InjectMouseMove(90, 60);
    InjectMouseButton(MouseButton::Left, false, 90, 60);
    Pump();
    // 40 of the 152 pixels the thumb moves over, of positions 0 to 91.
    EXPECT_EQ(g_scrolls, (std::vector<std::string>{"5@23", "4@23", "8"}));
    SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
    GetScrollInfo(w, SB_VERT, &si);
    EXPECT_EQ(si.nTrackPos, 23);
}

void ReleaseLater(HWND, UINT, UINT_PTR id, DWORD) {
    // Killing the timer first makes this a single release.
    KillTimer(0, id);
    InjectMouseButton(MouseButton::Left, false, 90, 195);
}

TEST_F(ScrollByMouse, AHeldArrowRepeatsByTimer) {
    // The release is set up before the press, as nothing else ends the hold. It falls 20 ms after
    // the third repeat is due.
    SetTimer(0, 0, kScrollFirstRepeatMs + 2 * kScrollRepeatMs + 20, &ReleaseLater);
    InjectMouseButton(MouseButton::Left, true, 90, 195);
    Pump();
    // The press, then after the delay and twice at the repeat interval.
    EXPECT_EQ(g_scrolls, (std::vector<std::string>{"1", "1", "1", "1", "8"}));
}

struct Moved {
    HWND hwnd;
    int dx, dy;
    RECT scroll, clip;
};
std::vector<Moved> g_moved;

TEST_F(ScrollByMouse, ScrollWindowMovesPixelsAndChildrenAndInvalidatesWhatItUncovers) {
    WindowDrawing().ScrollPixels = [](HWND h, int dx, int dy, const RECT* s, const RECT* c) {
        // The rectangles are copied, since the pointers need not outlive the call.
        g_moved.push_back(Moved{h, dx, dy, *s, *c});
    };
    g_moved.clear();
    HWND child = CreateWindowExA(0, "BarTest", "", WS_CHILD | WS_VISIBLE, 10, 50, 20, 20, w, 0, 0, nullptr);
    Pump();
    RECT update{};
    // Moving up by 10 uncovers one strip, 190 to 200, hence a simple region. The child moves
    // along, from 50 to 40.
    EXPECT_EQ(ScrollWindowEx(w, 0, -10, nullptr, nullptr, 0, &update, SW_INVALIDATE | SW_SCROLLCHILDREN), SIMPLEREGION);
    ASSERT_EQ(g_moved.size(), 1u);
    EXPECT_EQ(g_moved[0].dy, -10);
    EXPECT_EQ(g_moved[0].scroll.right, 84);  // the client area, beside the bar
    EXPECT_EQ(update.top, 190);
    EXPECT_EQ(update.bottom, 200);
    RECT pending{};
    ASSERT_TRUE(GetUpdateRect(w, &pending, FALSE));
    EXPECT_EQ(pending.top, 190);
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.top, 40);
    // Emptying the update region here lets the next check show that the second scroll adds nothing
    // to it.
    ValidateRect(w, nullptr);
    // A part of the client area, both ways, without the children.
    RECT part{0, 0, 50, 50};
    // Moving right and down uncovers a column and a row, an L shape that is more than one
    // rectangle.
    EXPECT_EQ(ScrollWindowEx(w, 5, 5, &part, nullptr, 0, &update, 0), COMPLEXREGION);
    EXPECT_FALSE(GetUpdateRect(w, &pending, FALSE));  // not invalidated without SW_INVALIDATE
    GetWindowRect(child, &r);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(ScrollWindowEx(w, 0, 0, nullptr, nullptr, 0, &update, SW_INVALIDATE), NULLREGION);
    // ScrollWindow takes no flags and invalidates what it uncovers, here the top 100 rows.
    EXPECT_TRUE(ScrollWindow(w, 0, 100, nullptr, nullptr));
    ASSERT_TRUE(GetUpdateRect(w, &pending, FALSE));
    EXPECT_EQ(pending.top, 0);
    EXPECT_EQ(pending.bottom, 100);
    DestroyWindow(child);
    DestroyWindow(w);
    EXPECT_EQ(ScrollWindowEx(w, 0, 1, nullptr, nullptr, 0, nullptr, 0), SCROLL_ERROR);
}

}  // namespace
