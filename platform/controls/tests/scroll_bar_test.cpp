// Scroll bar controls: their range, page and position kept in bounds, and
// what the mouse and the keys on them tell the parent.
#include <gtest/gtest.h>

#include "platform/controls/tests/control_fixture.h"

namespace {

using ScrollBarTest = ControlTest;

// The position defaults to 0 because only the two thumb codes are expected to carry one.
Notice Scroll(UINT code, int pos = 0) { return {WM_VSCROLL, 0, code, pos}; }

TEST_F(ScrollBarTest, TheValuesStayInBounds) {
    HWND bar = Make("ScrollBar", SBS_VERT, 1, 10, 10, 16, 100);
    ASSERT_NE(bar, 0u);
    EXPECT_EQ(SendMessageA(bar, SBM_SETRANGE, 0, 50), 0);
    // 70 lies past the range's end, so 50 is stored, while the return value is the old position,
    // 0.
    EXPECT_EQ(SendMessageA(bar, SBM_SETPOS, 70, TRUE), 0) << "the position before";
    EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 50);
    INT low = -1, high = -1;
    SendMessageA(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 50);
    // With a page of 20 in 0 to 99 the last position is 99 - 20 + 1 = 80, so the 95 asked for is
    // cut to 80.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 20, 95, 0};
    EXPECT_EQ(SendMessageA(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si)), 80) << "the page's last place";
    // Only SIF_PAGE is set, so the zero range here is not taken. The page of 500 is cut to the 100
    // places of 0 to 99, which leaves 99 - 100 + 1 = 0 as the last position and pulls it down from
    // 80.
    si = {sizeof si, SIF_PAGE, 0, 0, 500, 0, 0};
    SendMessageA(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
    SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(SendMessageA(bar, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&got)));
    EXPECT_EQ(got.nPage, 100u) << "no larger than the range";
    EXPECT_EQ(got.nPos, 0);
    SCROLLINFO wrong{sizeof wrong - 1, SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_FALSE(SendMessageA(bar, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&wrong)));
}

TEST_F(ScrollBarTest, TheMouseOnArrowsTrackAndThumb) {
    HWND bar = Make("ScrollBar", SBS_VERT | WS_TABSTOP, 2, 10, 10, 16, 100);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 99, 20, 0, 0};
    SendMessageA(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
    // Nothing sets the position in answer to the notices, so the thumb stays at the top
    // throughout. That is why y 70 is below it here and y 18 can grab it later.
    Click(bar, 5, 5);    // the upper arrow
    Click(bar, 5, 95);   // the lower arrow
    Click(bar, 5, 70);   // the track below the thumb
    EXPECT_EQ(Take(), (std::vector<Notice>{Scroll(SB_LINEUP), Scroll(SB_ENDSCROLL), Scroll(SB_LINEDOWN),
                                           Scroll(SB_ENDSCROLL), Scroll(SB_PAGEDOWN), Scroll(SB_ENDSCROLL)}));
    // Held, the arrow repeats; moved off it, it stops.
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The timer message is sent by hand, so the test waits for no clock. The first one repeats the
    // line; the second comes with the mouse off the arrow and adds nothing, yet the release still
    // ends the scroll.
    SendMessageA(bar, WM_TIMER, 1, 0);
    SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 60));
    SendMessageA(bar, WM_TIMER, 1, 0);
    SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(5, 60));
    EXPECT_EQ(Take(), (std::vector<Notice>{Scroll(SB_LINEUP), Scroll(SB_LINEUP), Scroll(SB_ENDSCROLL)}));
    // The thumb dragged to either end, then let go.
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 18));
    SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 300));
    SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 310));  // no further: nothing new
    // -50 travels as the 16-bit value 0xFFCE and has to be read back as signed. Read as 65486 it
    // would lie below the bar, and the expected 0 would not come.
    SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, static_cast<LPARAM>(MAKELONG(5, static_cast<WORD>(-50))));
    SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 300));
    SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(5, 300));
    EXPECT_EQ(Take(), (std::vector<Notice>{Scroll(SB_THUMBTRACK, 80), Scroll(SB_THUMBTRACK, 0),
                                           Scroll(SB_THUMBTRACK, 80), Scroll(SB_THUMBPOSITION, 80),
                                           Scroll(SB_ENDSCROLL)}));
    EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 0) << "the parent moves it";
    // The keys, and a horizontal bar's message.
    SendMessageA(bar, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Take(), (std::vector<Notice>{Scroll(SB_LINEDOWN), Scroll(SB_ENDSCROLL)}));
    HWND across = Make("ScrollBar", SBS_HORZ, 3, 10, 150, 100, 16);
    // x 95 of 100 is on the right arrow. SB_LINEDOWN and SB_LINERIGHT are the same number, so the
    // expected code holds for both directions.
    Click(across, 95, 5);
    EXPECT_EQ(Take(), (std::vector<Notice>{{WM_HSCROLL, 0, SB_LINEDOWN, 0}, {WM_HSCROLL, 0, SB_ENDSCROLL, 0}}));
    EXPECT_EQ(SendMessageA(across, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

}  // namespace
