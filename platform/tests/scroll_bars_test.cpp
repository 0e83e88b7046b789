/*
 * Checks the range, page and position kept for a window's scroll bars, and the search for
 * top-level windows by class and title. The fixture registers one window class before each test
 * and removes it afterwards, so a test must destroy its windows before it ends. The scroll test
 * builds on its own earlier calls: each setting is clamped against the values stored before it, so
 * its steps cannot be reordered.
 */
#include "platform/user/scrolling/scroll_bars.h"

#include <gtest/gtest.h>

#include "platform/kernel/atoms.h"
#include "platform/user/windows/window.h"

namespace {

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "ScrollTest";
        atom_ = RegisterClassA(&wc);
        ASSERT_NE(atom_, 0);
    }
    void TearDown() override { UnregisterClassA("ScrollTest", 0); }
    ATOM atom_ = 0;
};

TEST_F(Windows, ScrollInfoKeepsPageAndPositionInRange) {
    HWND plain = CreateWindowExA(0, "ScrollTest", "", 0, 0, 0, 100, 50, 0, 0, 0, nullptr);
    HWND bars = CreateWindowExA(0, "ScrollTest", "", WS_HSCROLL, 0, 0, 100, 50, 0, 0, 0, nullptr);
    SCROLLINFO si{sizeof si, SIF_ALL};
    // Without the style and before any setting there is nothing to report. The same call succeeds
    // further down, once SetScrollInfo has stored values for this bar.
    EXPECT_FALSE(GetScrollInfo(plain, SB_HORZ, &si));
    EXPECT_TRUE(GetScrollInfo(bars, SB_HORZ, &si));
    EXPECT_FALSE(GetScrollInfo(bars, SB_VERT, &si));
    int lo = 1, hi = 1;
    EXPECT_TRUE(GetScrollRange(plain, SB_VERT, &lo, &hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);

    // Range -50..149 with a page of 100: positions run to 50.
    SCROLLINFO set{sizeof set, SIF_RANGE | SIF_PAGE | SIF_POS, -50, 149, 100, 80, 0};
    // The last position is max - page + 1 = 149 - 100 + 1 = 50, so the 80 asked for becomes 50.
    EXPECT_EQ(SetScrollInfo(plain, SB_HORZ, &set, FALSE), 50);
    si = SCROLLINFO{sizeof si, SIF_ALL};
    ASSERT_TRUE(GetScrollInfo(plain, SB_HORZ, &si));
    EXPECT_EQ(si.nMin, -50);
    EXPECT_EQ(si.nMax, 149);
    EXPECT_EQ(si.nPage, 100u);
    EXPECT_EQ(si.nPos, 50);
    // The return value is the old position, while -70 is raised to the minimum, -50.
    EXPECT_EQ(SetScrollPos(plain, SB_HORZ, -70, TRUE), 50);
    EXPECT_EQ(GetScrollPos(plain, SB_HORZ), -50);
    EXPECT_EQ(GetScrollBarRedrawCount(plain, SB_HORZ), 1u);
    // A page larger than the range shrinks to it.
    set = SCROLLINFO{sizeof set, SIF_PAGE, 0, 0, 1000, 0, 0};
    // Only the page is set, so the range stays: 149 + 50 + 1 = 200 positions. A page that large
    // leaves -50 as the one valid position.
    SetScrollInfo(plain, SB_HORZ, &set, TRUE);
    GetScrollInfo(plain, SB_HORZ, &si);
    EXPECT_EQ(si.nPage, 200u);
    EXPECT_EQ(si.nPos, -50);
    SCROLLINFO wrong{0, SIF_ALL};
    EXPECT_FALSE(GetScrollInfo(plain, SB_HORZ, &wrong));
    DestroyWindow(plain);
    DestroyWindow(bars);
}

TEST_F(Windows, FindWindowByClassAndTitle) {
    EXPECT_EQ(FindWindowA("ScrollTest", nullptr), 0u);
    HWND a = CreateWindowExA(0, "ScrollTest", "Viewer", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    HWND child = CreateWindowExA(0, "ScrollTest", "Inner", WS_CHILD, 0, 0, 10, 10, a, 0, 0, nullptr);
    EXPECT_EQ(FindWindowA("scrolltest", nullptr), a);
    EXPECT_EQ(FindWindowA(MAKEINTATOM(atom_), "VIEWER"), a);
    EXPECT_EQ(FindWindowA(nullptr, "Viewer"), a);
    EXPECT_EQ(FindWindowA("ScrollTest", "Other"), 0u);
    EXPECT_EQ(FindWindowA("ScrollTest", "Inner"), 0u);  // child windows are not top-level
    EXPECT_EQ(FindWindowA("NoSuchClass", nullptr), 0u);
    RECT r{};
    ASSERT_TRUE(GetClientRect(a, &r));
    EXPECT_EQ(r.right, 10);
    char title[4];
    // Four bytes hold three characters and the terminator.
    EXPECT_EQ(GetWindowTextA(a, title, sizeof title), 3);
    EXPECT_STREQ(title, "Vie");
    // This destroys the child window as well.
    DestroyWindow(a);
    EXPECT_EQ(FindWindowA("ScrollTest", nullptr), 0u);
    (void)child;
}

}  // namespace
