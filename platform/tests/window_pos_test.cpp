/*
 * Creates real windows of one logging class and checks what the window manager reports about them:
 * frame and client sizes, stacking order, placement, parents and hit codes. The window procedure
 * writes the position messages it gets into a shared log as short strings, and then passes them on
 * to default handling. A test clears that log just before the call it measures, so creation
 * messages do not mix in, and then compares the strings in order. The fixture registers the class
 * before each test, and afterwards destroys the parentless windows before it unregisters the
 * class.
 */
#include "platform/user/windows/window_pos.h"
#include "platform/user/dialogs/control_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/nonclient.h"
#include "platform/user/windows/window.h"

namespace {

// Shared by the window procedure and the tests, because a window procedure has no access to the
// fixture object. SetUp empties it for each test.
std::vector<std::string> g_log;
// Answers WM_NCHITTEST with HTTRANSPARENT for windows whose extra long is 1.
LRESULT LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_WINDOWPOSCHANGING: g_log.push_back("changing"); break;
    case WM_WINDOWPOSCHANGED: g_log.push_back("changed"); break;
    case WM_NCCALCSIZE: g_log.push_back("nccalcsize"); break;
    case WM_MOVE:
        // Both halves go through SHORT so that a negative coordinate prints as such: a low word of
        // 0xFFFC gives -4, not 65532. WM_SIZE below needs no such cast for its sizes.
        g_log.push_back("move " + std::to_string(static_cast<SHORT>(lParam & 0xFFFF)) + "," +
                        std::to_string(static_cast<SHORT>(lParam >> 16)));
        break;
    case WM_SIZE:
        g_log.push_back("size " + std::to_string(wParam) + " " + std::to_string(lParam & 0xFFFF) + "x" +
                        std::to_string(lParam >> 16));
        break;
    case WM_NCHITTEST:
        // A test turns this on with SetWindowLongA(hwnd, 0, 1). Other windows keep 0 there and get
        // the default hit test.
        if (GetWindowLongA(hwnd, 0) == 1) return HTTRANSPARENT;
        break;
    }
    // Logged messages still get their default handling, so the log observes the window without
    // changing how it behaves.
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class WindowPosTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &LoggingProc;
        // Room for the one 32-bit long at offset 0 that the hit test reads.
        wc.cbWndExtra = 4;
        wc.lpszClassName = "PosTest";
        ASSERT_NE(RegisterClassA(&wc), 0);
        g_log.clear();
    }
    void TearDown() override {
        // Children are not in the list, since they go with their parent. A window the test has
        // already destroyed may still be listed; destroying it again just fails. This must come
        // before UnregisterClassA, which refuses while a window of the class lives.
        for (HWND h : made_) DestroyWindow(h);
        UnregisterClassA("PosTest", 0);
    }
    HWND Make(DWORD style, int x, int y, int w, int h, HWND parent = 0, DWORD exStyle = 0) {
        HWND hwnd = CreateWindowExA(exStyle, "PosTest", "", style, x, y, w, h, parent, 0, 0, nullptr);
        if (!parent) made_.push_back(hwnd);
        return hwnd;
    }
    std::vector<HWND> made_;
};

std::vector<HWND> Siblings(HWND first) {
    std::vector<HWND> v;
    // Starts from the first sibling, so any window of the group may be passed and the list still
    // runs from top to bottom.
    for (HWND h = GetWindow(first, GW_HWNDFIRST); h; h = GetWindow(h, GW_HWNDNEXT)) v.push_back(h);
    return v;
}

TEST_F(WindowPosTest, TheClientAreaIsWhatTheFrameLeavesAndAdjustGivesTheFrameBack) {
    // The windows are 200 x 100, so each rectangle shows what the frame takes. WS_CAPTION alone
    // has a frame of 3 and a caption of 19, so the client starts at 3 + 19 = 22. A sizing frame is
    // 4, which gives 23, and the tool window's smaller caption of 15 gives 4 + 15 = 19. Scroll
    // bars take 16 from the right and bottom: 200 - 16 = 184.
    const struct {
        DWORD style, exStyle;
        RECT client;  // in window coordinates
    } cases[] = {
        {WS_CHILD, 0, {0, 0, 200, 100}},
        {WS_CHILD | WS_BORDER, 0, {1, 1, 199, 99}},
        {WS_CHILD, WS_EX_CLIENTEDGE, {2, 2, 198, 98}},
        {WS_POPUP | WS_CAPTION, 0, {3, 22, 197, 97}},
        {WS_OVERLAPPEDWINDOW, 0, {4, 23, 196, 96}},
        {WS_POPUP | WS_CAPTION | WS_THICKFRAME, WS_EX_TOOLWINDOW, {4, 19, 196, 96}},
        {WS_CHILD | WS_VSCROLL | WS_HSCROLL, 0, {0, 0, 184, 84}},
    };
    HWND parent = Make(WS_POPUP, 0, 0, 400, 400);
    for (const auto& c : cases) {
        // Child styles need a parent; the others are made without one, which also puts them on the
        // list for TearDown.
        HWND h = Make(c.style, 10, 20, 200, 100, (c.style & WS_CHILD) ? parent : 0, c.exStyle);
        RECT client, window;
        GetClientRect(h, &client);
        GetWindowRect(h, &window);
        POINT origin{0, 0};
        ClientToScreen(h, &origin);
        // The client's origin in screen coordinates less the window's corner gives the client's
        // offset inside the window, wherever the window lies.
        EXPECT_EQ(origin.x - window.left, c.client.left) << std::hex << c.style;
        EXPECT_EQ(origin.y - window.top, c.client.top) << std::hex << c.style;
        EXPECT_EQ(client.right, c.client.right - c.client.left);
        EXPECT_EQ(client.bottom, c.client.bottom - c.client.top);
        // AdjustWindowRectEx does not count scroll bars, so for that case the way back from the
        // client size would come out 16 short in each direction.
        if (!(c.style & (WS_VSCROLL | WS_HSCROLL))) {
            RECT back{0, 0, client.right, client.bottom};
            AdjustWindowRectEx(&back, c.style, FALSE, c.exStyle);
            EXPECT_EQ(back.right - back.left, 200);
            EXPECT_EQ(back.bottom - back.top, 100);
        }
    }
    RECT menu{0, 0, 100, 100};
    AdjustWindowRect(&menu, WS_OVERLAPPEDWINDOW, TRUE);
    // Above the client lie the frame (4), the caption (19) and one menu row, hence -23 less the
    // menu height.
    EXPECT_EQ(menu.top, -23 - GetSystemMetrics(SM_CYMENU));
}

TEST_F(WindowPosTest, SetWindowPosSendsItsMessagesAndMovesTheClient) {
    HWND top = Make(WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, top);
    g_log.clear();
    ASSERT_TRUE(SetWindowPos(child, 0, 10, 12, 60, 40, SWP_NOZORDER | SWP_NOACTIVATE));
    // Position and size both change, so both WM_MOVE and WM_SIZE follow "changed". The child has
    // no frame, so its client size equals the 60 x 40 asked for; the 0 is the restored state.
    EXPECT_EQ(g_log, (std::vector<std::string>{"changing", "nccalcsize", "changed", "move 10,12", "size 0 60x40"}));
    g_log.clear();
    SetWindowPos(child, 0, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // With SWP_NOSIZE the zero width and height are ignored: the client area is not computed again
    // and no WM_SIZE comes.
    EXPECT_EQ(g_log, (std::vector<std::string>{"changing", "changed", "move 20,30"}));
    g_log.clear();
    MoveWindow(child, 20, 30, 70, 40, FALSE);
    // The position is the one the child already has, so only the width changes from 60 to 70 and
    // no WM_MOVE is sent.
    EXPECT_EQ(g_log, (std::vector<std::string>{"changing", "nccalcsize", "changed", "size 0 70x40"}));
    // A stale window fails.
    HWND gone = Make(WS_POPUP, 0, 0, 10, 10);
    DestroyWindow(gone);
    // Cleared first, so that the code read below can only come from the failing call.
    SetLastError(0);
    EXPECT_FALSE(SetWindowPos(gone, 0, 0, 0, 1, 1, SWP_NOZORDER));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowPosTest, ZOrderFollowsRestackingAndTopmostWindowsStayAbove) {
    HWND parent = Make(WS_POPUP, 0, 0, 100, 100);
    HWND a = Make(WS_CHILD, 0, 0, 10, 10, parent);
    HWND b = Make(WS_CHILD, 0, 0, 10, 10, parent);
    HWND c = Make(WS_CHILD, 0, 0, 10, 10, parent);
    EXPECT_EQ(Siblings(a), (std::vector<HWND>{a, b, c}));  // children: creation order
    // SWP_NOMOVE and SWP_NOSIZE make the zero coordinates ignored, so these calls change the
    // stacking order alone.
    SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(Siblings(a), (std::vector<HWND>{c, a, b}));
    SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(Siblings(a), (std::vector<HWND>{a, b, c}));
    // A window handle as the second argument puts the moved window directly behind that one: a
    // leaves the front and lands between b and c.
    SetWindowPos(a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(Siblings(a), (std::vector<HWND>{b, a, c}));
    EXPECT_EQ(GetTopWindow(parent), b);

    // Top-level windows: a new one goes on top, below the topmost ones.
    HWND t1 = Make(WS_POPUP, 0, 0, 10, 10);
    SetWindowPos(t1, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(GetWindowLongA(t1, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Created after t1, yet placed behind it, because a topmost window stays above ordinary ones.
    HWND t2 = Make(WS_POPUP, 0, 0, 10, 10);
    EXPECT_EQ(GetTopWindow(0), t1);
    EXPECT_EQ(GetWindow(t1, GW_HWNDNEXT), t2);
    // Raises t2 only to the top of the ordinary windows, so t1 is still first.
    BringWindowToTop(t2);
    EXPECT_EQ(GetTopWindow(0), t1);
    // Once t1 has lost its topmost bit, the same BringWindowToTop call can put t2 above it.
    SetWindowPos(t1, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_FALSE(GetWindowLongA(t1, GWL_EXSTYLE) & WS_EX_TOPMOST);
    BringWindowToTop(t2);
    EXPECT_EQ(GetTopWindow(0), t2);
}

TEST_F(WindowPosTest, ABatchMovesItsWindowsAndAStaleOneFailsIt) {
    HWND parent = Make(WS_POPUP, 0, 0, 300, 300);
    HWND a = Make(WS_CHILD, 0, 0, 10, 10, parent);
    HWND b = Make(WS_CHILD, 0, 0, 10, 10, parent);
    HDWP batch = BeginDeferWindowPos(2);
    // The returned handle replaces the old one at each step, since 0 reports a failure and the
    // handle may change.
    batch = DeferWindowPos(batch, a, 0, 10, 10, 50, 50, SWP_NOZORDER | SWP_NOACTIVATE);
    batch = DeferWindowPos(batch, b, 0, 60, 10, 50, 50, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_NE(batch, 0u);
    EXPECT_TRUE(EndDeferWindowPos(batch));
    RECT r;
    GetClientRect(b, &r);
    EXPECT_EQ(r.right, 50);
    POINT p{0, 0};
    // Maps b's client origin into the parent's client area; b has no frame, so this is its
    // position, 60.
    MapWindowPoints(b, parent, &p, 1);
    EXPECT_EQ(p.x, 60);

    HWND gone = Make(WS_CHILD, 0, 0, 10, 10, parent);
    DestroyWindow(gone);
    batch = BeginDeferWindowPos(2);
    batch = DeferWindowPos(batch, a, 0, 1, 1, 5, 5, SWP_NOZORDER);
    SetLastError(0);
    // The result is not stored, so batch still holds the old handle and the next call can show
    // that it no longer works.
    EXPECT_EQ(DeferWindowPos(batch, gone, 0, 0, 0, 5, 5, SWP_NOZORDER), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(EndDeferWindowPos(batch));  // the batch ended with the failure
    GetClientRect(a, &r);
    // Still 50 from the first batch: the 5 x 5 queued for a before the failure was dropped with
    // the batch.
    EXPECT_EQ(r.right, 50);

    // A window that dies inside a batch is left out; the others move.
    HWND c = Make(WS_CHILD, 0, 0, 10, 10, parent);
    batch = BeginDeferWindowPos(2);
    batch = DeferWindowPos(batch, c, 0, 0, 0, 5, 5, SWP_NOZORDER);
    batch = DeferWindowPos(batch, a, 0, 0, 0, 7, 7, SWP_NOZORDER);
    // Here the window was valid when queued and dies before the batch runs. That differs from the
    // case above: the call reports failure, but a still gets its new size of 7.
    DestroyWindow(c);
    SetLastError(0);
    EXPECT_FALSE(EndDeferWindowPos(batch));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    GetClientRect(a, &r);
    EXPECT_EQ(r.right, 7);
}

TEST_F(WindowPosTest, MaximiseMinimiseAndRestoreMoveTheWindowAndKeepThePlacement) {
    HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 60, 300, 200);
    g_log.clear();
    ShowWindow(top, SW_SHOWMAXIMIZED);
    RECT r;
    GetWindowRect(top, &r);
    // A maximised window hangs its sizing frame of 4 over each screen edge, so it starts at -4 and
    // ends at the screen width plus 4.
    EXPECT_EQ(r.left, -4);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN) + 4);
    EXPECT_TRUE(IsZoomed(top));
    // State 2 is maximised. The client is as wide as the screen, since the frame lies outside it,
    // and the caption takes 19 from its height.
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "size 2 " + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" +
                                                        std::to_string(GetSystemMetrics(SM_CYSCREEN) - 19)),
              g_log.end());
    ShowWindow(top, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(top));
    GetClientRect(top, &r);
    EXPECT_EQ(r.right, 0);
    WINDOWPLACEMENT wp{};
    ASSERT_TRUE(GetWindowPlacement(top, &wp));
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    // The window was maximised when it was minimised, and this flag remembers it; the first
    // SW_RESTORE below therefore goes back to maximised and only the second to the normal
    // rectangle.
    EXPECT_TRUE(wp.flags & WPF_RESTORETOMAXIMIZED);
    EXPECT_EQ(wp.rcNormalPosition.left, 50);
    // The normal rectangle survives both state changes: top 60 plus height 200 is 260.
    EXPECT_EQ(wp.rcNormalPosition.bottom, 260);
    ShowWindow(top, SW_RESTORE);  // back to maximised
    EXPECT_TRUE(IsZoomed(top));
    ShowWindow(top, SW_RESTORE);
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.bottom, 260);
    // A length that does not match the structure is refused.
    wp.length = 12;
    EXPECT_FALSE(SetWindowPlacement(top, &wp));
}

TEST_F(WindowPosTest, ReparentingKeepsThePositionNumbers) {
    HWND a = Make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
    HWND b = Make(WS_POPUP | WS_VISIBLE, 400, 100, 200, 200);
    HWND child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, a);
    // SetParent returns the previous parent.
    EXPECT_EQ(SetParent(child, b), a);
    EXPECT_EQ(GetParent(child), b);
    RECT r;
    GetWindowRect(child, &r);
    // The child keeps its 10 relative to the parent, so under b it appears on screen at 400 + 10.
    EXPECT_EQ(r.left, 410);
    EXPECT_EQ(GetTopWindow(a), 0u);
    EXPECT_EQ(SetParent(child, a), b);
}

TEST_F(WindowPosTest, WindowFromPointTakesTheTopVisibleWindowAndSkipsTransparentOnes) {
    HWND top = Make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 200);
    HWND below = Make(WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, top);
    HWND above = Make(WS_CHILD | WS_VISIBLE, 50, 50, 100, 100, top);
    // Children stack in creation order, so without this call the later child would lie beneath the
    // earlier one where they overlap.
    SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    HWND hidden = Make(WS_CHILD, 0, 0, 30, 30, below);
    // On screen, top covers 100 to 300, below 100 to 200 and above 150 to 250 in both directions.
    // So 160,160 lies in both children and goes to the upper one, 280,120 meets only the parent,
    // and 90,90 lies outside all of them.
    const struct {
        POINT p;
        HWND want;
    } cases[] = {
        {{110, 110}, below}, {{160, 160}, above}, {{280, 120}, top}, {{90, 90}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(WindowFromPoint(c.p), c.want) << c.p.x << "," << c.p.y;
    // Showing the grandchild, which covers 100 to 130 on screen, makes it win over its own parent
    // at 110,110.
    ShowWindow(hidden, SW_SHOWNA);
    EXPECT_EQ(WindowFromPoint(POINT{110, 110}), hidden);
    SetWindowLongA(above, 0, 1);  // transparent to hit tests
    EXPECT_EQ(WindowFromPoint(POINT{160, 160}), below);
    // This search takes client coordinates and does not ask for a hit code, so the transparent
    // window is still found. A point in the parent but in no child gives the parent, and one
    // outside the parent gives 0.
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{60, 60}), above);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{190, 10}), top);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{250, 10}), 0u);
}

TEST_F(WindowPosTest, HitCodesOfACaptionedSizingWindow) {
    HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE, 100, 100, 300, 200);
    // Window coordinates: frame 4, caption 19 (buttons 16 x 14 from the right), scroll bars 16.
    const struct {
        int x, y;
        LRESULT hit;
    } cases[] = {
        {150, 100, HTCLIENT},    {1, 1, HTTOPLEFT},      {150, 1, HTTOP},          {298, 1, HTTOPRIGHT},
        {1, 100, HTLEFT},        {298, 100, HTRIGHT},    {1, 198, HTBOTTOMLEFT},   {150, 198, HTBOTTOM},
        {298, 198, HTBOTTOMRIGHT}, {150, 10, HTCAPTION}, {10, 10, HTSYSMENU},     {285, 10, HTCLOSE},
        {265, 10, HTMAXBUTTON},  {250, 10, HTMINBUTTON}, {288, 100, HTVSCROLL},   {150, 188, HTHSCROLL},
        {288, 188, HTGROWBOX},   {400, 10, HTNOWHERE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SendMessageA(top, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(100 + c.x), static_cast<WORD>(100 + c.y))),
                  c.hit)
            << c.x << "," << c.y;
    HWND bordered = Make(WS_POPUP | WS_BORDER | WS_VISIBLE, 0, 0, 50, 50);
    // A thin border cannot size the window, so its left edge answers HTBORDER and not HTLEFT.
    EXPECT_EQ(SendMessageA(bordered, WM_NCHITTEST, 0, MAKELPARAM(0, 20)), HTBORDER);
}

}  // namespace
