// A window shown with its children and painted by its messages: the parent
// paints before its children, siblings from the top of the z-order down, and
// a child's frame is drawn again after its parent's background.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/paint.h"
#include "platform/gdi/tests/window_pixels_util.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/window.h"

namespace {

constexpr DWORD kExClientEdge = 0x200;

std::vector<HWND> g_painted;

// Paints by the default (which erases with the class brush), noting the order.
LRESULT NotingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) g_painted.push_back(hwnd);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

uint32_t Sys(int index) {
    const COLORREF c = GetSysColor(index);
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

void Register(const char* name, int brush) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &NotingProc;
    wc.lpszClassName = name;
    wc.hbrBackground = static_cast<HBRUSH>(brush + 1);
    RegisterClassA(&wc);
}

TEST(PaintOrder, AShownParentErasesUnderItsChildrenAndTheirFramesBeforeThey) {
    InstallWindowDrawing();
    Register("OrderParent", COLOR_WINDOW);
    Register("OrderChild", COLOR_HIGHLIGHT);
    MadeWindows windows;
    HWND parent = windows.Make(0, "OrderParent", "", WS_POPUP, 0, 0, 120, 80, 0);
    // Children overlapping, neither clipping the other; the first made is on top.
    HWND upper = windows.Make(kExClientEdge, "OrderChild", "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 30, parent);
    HWND lower = windows.Make(kExClientEdge, "OrderChild", "", WS_CHILD | WS_VISIBLE, 30, 20, 40, 30, parent);
    // Asked to paint before the parent was: still painted after it.
    InvalidateRect(lower, nullptr, TRUE);
    ShowWindow(parent, SW_SHOWNA);
    g_painted.clear();
    for (MSG msg; PeekMessageA(&msg, 0, 0, 0, PM_REMOVE);) DispatchMessageA(&msg);
    EXPECT_EQ(g_painted, (std::vector<HWND>{parent, upper, lower}));
    // The parent's background around the children, each child's sunken edge
    // and class background over it, the lower one over the upper.
    EXPECT_EQ(BufferPixel(parent, 100, 70), Sys(COLOR_WINDOW));
    for (const POINT at : {POINT{10, 10}, POINT{30, 20}}) {
        SCOPED_TRACE(at.x);
        EXPECT_EQ(BufferPixel(parent, at.x, at.y), Sys(COLOR_BTNSHADOW));
        EXPECT_EQ(BufferPixel(parent, at.x + 1, at.y + 1), Sys(COLOR_3DDKSHADOW));
        EXPECT_EQ(BufferPixel(parent, at.x + 5, at.y + 5), Sys(COLOR_HIGHLIGHT));
    }
    EXPECT_EQ(BufferPixel(parent, 49, 39), Sys(COLOR_HIGHLIGHT));  // the upper's corner under the lower
}

// A parent invalidated over a child it does not clip erases over it; the
// child paints again after it, frame and all, and only there. A parent that
// clips its children paints alone.
TEST(PaintOrder, AnInvalidatedParentThatDoesNotClipRepaintsTheChildrenUnderTheUpdate) {
    InstallWindowDrawing();
    Register("OrderParent", COLOR_WINDOW);
    Register("OrderChild", COLOR_HIGHLIGHT);
    for (const bool clips : {false, true}) {
        SCOPED_TRACE(clips);
        MadeWindows windows;
        HWND parent = windows.Make(0, "OrderParent", "", WS_POPUP | (clips ? WS_CLIPCHILDREN : 0), 0, 0, 120, 80, 0);
        HWND under = windows.Make(kExClientEdge, "OrderChild", "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 30, parent);
        windows.Make(kExClientEdge, "OrderChild", "", WS_CHILD | WS_VISIBLE, 70, 10, 40, 30, parent);
        ShowWindow(parent, SW_SHOWNA);
        for (MSG msg; PeekMessageA(&msg, 0, 0, 0, PM_REMOVE);) DispatchMessageA(&msg);
        g_painted.clear();
        const RECT corner{0, 0, 20, 20};
        InvalidateRect(parent, &corner, TRUE);
        for (MSG msg; PeekMessageA(&msg, 0, 0, 0, PM_REMOVE);) DispatchMessageA(&msg);
        const std::vector<HWND> want = clips ? std::vector<HWND>{parent} : std::vector<HWND>{parent, under};
        EXPECT_EQ(g_painted, want);
        EXPECT_EQ(BufferPixel(parent, 10, 10), Sys(COLOR_BTNSHADOW));
        EXPECT_EQ(BufferPixel(parent, 15, 15), Sys(COLOR_HIGHLIGHT));
        EXPECT_EQ(BufferPixel(parent, 5, 5), Sys(COLOR_WINDOW));
    }
}

// The update is one rectangle: two invalidations on either side of a child
// the parent does not clip make the parent paint the span between them, so
// the child under that span paints again too.
TEST(PaintOrder, AChildBetweenTwoInvalidatedPlacesOfItsParentPaintsAfterIt) {
    InstallWindowDrawing();
    Register("OrderParent", COLOR_WINDOW);
    Register("OrderChild", COLOR_HIGHLIGHT);
    MadeWindows windows;
    HWND parent = windows.Make(0, "OrderParent", "", WS_POPUP, 0, 0, 120, 80, 0);
    HWND between = windows.Make(kExClientEdge, "OrderChild", "", WS_CHILD | WS_VISIBLE, 40, 10, 40, 30, parent);
    ShowWindow(parent, SW_SHOWNA);
    for (MSG msg; PeekMessageA(&msg, 0, 0, 0, PM_REMOVE);) DispatchMessageA(&msg);
    g_painted.clear();
    const RECT left{0, 0, 20, 60}, right{100, 0, 120, 60};
    InvalidateRect(parent, &left, TRUE);
    InvalidateRect(parent, &right, TRUE);
    for (MSG msg; PeekMessageA(&msg, 0, 0, 0, PM_REMOVE);) DispatchMessageA(&msg);
    EXPECT_EQ(g_painted, (std::vector<HWND>{parent, between}));
    EXPECT_EQ(BufferPixel(parent, 40, 10), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(BufferPixel(parent, 60, 25), Sys(COLOR_HIGHLIGHT));
}

}  // namespace
