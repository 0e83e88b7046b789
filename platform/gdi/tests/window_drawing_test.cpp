// What the drawing library paints for the window manager: frames, captions,
// scroll bars, popup menus, class backgrounds, scrolled pixels and the caret.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/carets.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/nonclient_paint.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/tests/window_pixels_util.h"
#include "platform/gdi/window_places.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/user/windows/activation.h"
#include "platform/user/input/caret.h"
#include "platform/user/messages/headless_clock.h"
#include "platform/user/menus/menu_bar.h"
#include "platform/user/menus/menus.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/scrolling/scroll_tracking.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_drawing.h"

namespace {

constexpr DWORD kThickFrame = 0x00040000, kCaption = 0x00C00000, kSysMenu = 0x00080000, kBorder = 0x00800000;
constexpr DWORD kMinMax = 0x00030000, kExToolWindow = 0x80, kExClientEdge = 0x200;

uint32_t Sys(int index) {
    const COLORREF c = GetSysColor(index);
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

LRESULT ErasingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return WindowDrawing().EraseBackground(hwnd, static_cast<HDC>(wParam));
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class WindowDrawingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InstallWindowDrawing();
        WNDCLASSA wc{};
        wc.lpfnWndProc = &ErasingProc;
        wc.lpszClassName = "PixDrawn";
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_HIGHLIGHT + 1);
        RegisterClassA(&wc);
    }
    void TearDown() override { SetFocus(0); }
    HWND Make(DWORD style, DWORD exStyle, int w, int h, const char* title = "", HWND parent = 0) {
        return windows.Make(exStyle, "PixDrawn", title, style | WS_VISIBLE, 0, 0, w, h, parent);
    }
    static uint32_t Pixel(HWND top, int x, int y) { return BufferPixel(top, x, y); }
    static int Count(HWND top, RECT r, uint32_t color) { return CountPixels(top, r, color); }
    static void Fill(HWND hwnd, COLORREF color) { FillWindow(hwnd, color); }
    MadeWindows windows;
};

TEST_F(WindowDrawingTest, ACaptionedSizingFrameHasItsEdgesCaptionAndButtons) {
    const int w = 300, h = 200;
    HWND frame = Make(kCaption | kSysMenu | kThickFrame | kMinMax, 0, w, h, "Plan");
    ASSERT_TRUE(IsCaptionActive(frame));  // shown, it was activated
    WindowDrawing().PaintNonClient(frame);
    // The 4-pixel sizing frame: the raised edge, then the border colour.
    EXPECT_EQ(Pixel(frame, 0, 100), Sys(COLOR_3DLIGHT));
    EXPECT_EQ(Pixel(frame, 1, 100), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Pixel(frame, 2, 100), Sys(COLOR_ACTIVEBORDER));
    EXPECT_EQ(Pixel(frame, w - 1, 100), Sys(COLOR_3DDKSHADOW));
    EXPECT_EQ(Pixel(frame, w - 2, 100), Sys(COLOR_BTNSHADOW));
    // The caption: rows 4 to 21, the line under it at 22, the client area from 23.
    EXPECT_EQ(Pixel(frame, 200, 4), Sys(COLOR_ACTIVECAPTION));
    EXPECT_EQ(Pixel(frame, 200, 21), Sys(COLOR_ACTIVECAPTION));
    EXPECT_EQ(Pixel(frame, 200, 22), Sys(COLOR_BTNFACE));
    EXPECT_EQ(Pixel(frame, 200, 23), 0xFFFFFFu);  // the client area is left alone
    // The title in white bold after the icon's place.
    EXPECT_GT(Count(frame, RECT{22, 5, 80, 21}, Sys(COLOR_CAPTIONTEXT)), 20);
    EXPECT_EQ(Count(frame, RECT{4, 5, 20, 21}, Sys(COLOR_CAPTIONTEXT)), 0);
    // Buttons of 16 x 14 from row 6: close 2 from the right, maximise 2 left
    // of it, minimise against maximise; each raised with a black glyph.
    struct Button {
        int left;
    } buttons[] = {{w - 4 - 2 - 16}, {w - 4 - 2 - 16 - 2 - 16}, {w - 4 - 2 - 16 - 2 - 32}};
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.left);
        EXPECT_EQ(Pixel(frame, b.left, 6), Sys(COLOR_BTNHIGHLIGHT));
        EXPECT_EQ(Pixel(frame, b.left + 15, 19), Sys(COLOR_3DDKSHADOW));
        EXPECT_EQ(Pixel(frame, b.left + 15, 20), Sys(COLOR_ACTIVECAPTION));
        EXPECT_GT(Count(frame, RECT{b.left + 2, 8, b.left + 14, 18}, Sys(COLOR_BTNTEXT)), 5);
    }
    EXPECT_EQ(Pixel(frame, w - 4 - 2 - 16 - 1, 10), Sys(COLOR_ACTIVECAPTION));  // the gap before close
    // Another window activated: the frame is drawn inactive.
    HWND other = Make(WS_POPUP, 0, 10, 10);
    ASSERT_EQ(GetActiveWindow(), other);
    WindowDrawing().PaintNonClient(frame);
    EXPECT_EQ(Pixel(frame, 200, 4), Sys(COLOR_INACTIVECAPTION));
    EXPECT_EQ(Count(frame, RECT{22, 5, 80, 21}, Sys(COLOR_CAPTIONTEXT)), 0);
    EXPECT_GT(Count(frame, RECT{22, 5, 80, 21}, Sys(COLOR_INACTIVECAPTIONTEXT)), 20);
}

TEST_F(WindowDrawingTest, ATopLevelWindowsBufferGoesWithTheWindow) {
    HWND top = CreateWindowExA(0, "PixDrawn", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, nullptr);
    HWND child = CreateWindowExA(0, "PixDrawn", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, 0, 0, nullptr);
    HDC held = GetDC(child);  // a DC still held does not keep it either
    HDC heldTop = GetWindowDC(top);
    std::weak_ptr<Surface> buffer = TopBufferOf(top);
    ASSERT_FALSE(buffer.expired());
    DestroyWindow(top);
    EXPECT_TRUE(buffer.expired());
    WindowPixels p;
    EXPECT_FALSE(GetWindowPixels(top, &p));
    EXPECT_EQ(SetPixel(held, 1, 1, RGB(1, 2, 3)), static_cast<COLORREF>(-1)) << "it draws nowhere";
    ReleaseDC(child, held);
    ReleaseDC(top, heldTop);
}

TEST_F(WindowDrawingTest, ToolWindowsBordersAndClientEdges) {
    // A tool window, active as shown: a small caption of 15 and only the
    // close button, 10 wide.
    HWND tool = Make(WS_POPUP | kCaption | kSysMenu, kExToolWindow, 120, 80, "Tools");
    ASSERT_TRUE(IsCaptionActive(tool));
    WindowDrawing().PaintNonClient(tool);
    EXPECT_EQ(Pixel(tool, 60, 3), Sys(COLOR_ACTIVECAPTION));
    EXPECT_EQ(Pixel(tool, 60, 16), Sys(COLOR_ACTIVECAPTION));
    EXPECT_EQ(Pixel(tool, 60, 17), Sys(COLOR_BTNFACE));
    EXPECT_EQ(Pixel(tool, 120 - 3 - 2 - 10, 5), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Pixel(tool, 120 - 3 - 2 - 10 - 12, 8), Sys(COLOR_ACTIVECAPTION));  // no second button
    // A plain border is one black line; a client edge is sunk 2 pixels inside it.
    HWND edged = Make(WS_POPUP | kBorder, kExClientEdge, 50, 40);
    WindowDrawing().PaintNonClient(edged);
    EXPECT_EQ(Pixel(edged, 0, 20), Sys(COLOR_WINDOWFRAME));
    EXPECT_EQ(Pixel(edged, 1, 20), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(edged, 2, 20), Sys(COLOR_3DDKSHADOW));
    EXPECT_EQ(Pixel(edged, 48, 20), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Pixel(edged, 47, 20), Sys(COLOR_3DLIGHT));
    EXPECT_EQ(Pixel(edged, 3, 20), 0xFFFFFFu);
}

// The thumb the tracking finds, and the painting draws.
TEST_F(WindowDrawingTest, TheThumbFollowsThePageAndPosition) {
    struct Case {
        int shaft, min, max;
        UINT page;
        int pos;
        bool shown;
        int offset, length;
    } cases[] = {
        {100, 0, 99, 10, 0, true, 0, 10},    // a tenth of the range: a tenth of the shaft
        {100, 0, 99, 10, 90, true, 90, 10},  // the last page: at the end
        {100, 0, 99, 10, 45, true, 45, 10},
        {100, 0, 99, 50, 25, true, 25, 50},
        {100, 0, 999, 1, 0, true, 0, 8},     // never thinner than 8
        {100, 0, 10, 0, 5, true, 42, 16},    // no page: a square thumb
        {100, 0, 99, 100, 0, false, 0, 0},   // the page covers the range
        {100, 5, 5, 0, 5, false, 0, 0},      // an empty range
        {6, 0, 99, 0, 0, false, 0, 0},       // no room
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos + 1000 * c.page);
        // A bar with arrows of 16 at either end of the shaft.
        HWND w = Make(WS_POPUP | WS_VSCROLL, 0, 40, c.shaft + 32);
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, c.min, c.max, c.page, c.pos, 0};
        SetScrollInfo(w, SB_VERT, &si, FALSE);
        ScrollBarParts parts;
        ASSERT_TRUE(GetScrollBarParts(w, SB_VERT, &parts));
        ASSERT_EQ(parts.thumbEnd > parts.thumbStart, c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(parts.thumbStart - parts.lineUpEnd, c.offset);
        EXPECT_EQ(parts.thumbEnd - parts.thumbStart, c.length);
    }
}

TEST_F(WindowDrawingTest, ScrollBarsShowArrowsShaftThumbAndTheSizeBox) {
    // A 1-pixel border, a vertical bar of 16 at the right, a horizontal one of
    // 16 at the bottom and the size box where they meet.
    HWND w = Make(WS_POPUP | kBorder | WS_VSCROLL | WS_HSCROLL, 0, 200, 150);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 45, 0};
    SetScrollInfo(w, SB_VERT, &si, FALSE);
    WindowDrawing().PaintNonClient(w);
    const int barLeft = 200 - 1 - 16, barTop = 1, barBottom = 150 - 1 - 16;  // 132 high
    const int shaftTop = barTop + 16, shaft = barBottom - barTop - 32;      // 100
    // The up arrow: a raised button with a black triangle.
    EXPECT_EQ(Pixel(w, barLeft, barTop), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_GT(Count(w, RECT{barLeft + 2, barTop + 2, barLeft + 14, barTop + 14}, Sys(COLOR_BTNTEXT)), 8);
    // The thumb from 45 to 55 of the shaft, the checked shaft around it.
    const int thumbTop = shaftTop + 45 * (shaft - 10) / 90;
    EXPECT_EQ(Pixel(w, barLeft, thumbTop), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Pixel(w, barLeft + 15, thumbTop + 9), Sys(COLOR_3DDKSHADOW));
    EXPECT_EQ(Pixel(w, barLeft + 8, thumbTop + 5), Sys(COLOR_BTNFACE));
    const uint32_t a = Pixel(w, barLeft + 4, shaftTop + 10), b = Pixel(w, barLeft + 5, shaftTop + 10);
    EXPECT_NE(a, b);
    EXPECT_TRUE((a == Sys(COLOR_SCROLLBAR) && b == Sys(COLOR_BTNHIGHLIGHT)) ||
                (b == Sys(COLOR_SCROLLBAR) && a == Sys(COLOR_BTNHIGHLIGHT)));
    // The horizontal bar has no range: grey arrows and no thumb.
    EXPECT_EQ(Count(w, RECT{1 + 2, barBottom + 2, 1 + 14, barBottom + 14}, Sys(COLOR_BTNTEXT)), 0);
    EXPECT_GT(Count(w, RECT{1 + 2, barBottom + 2, 1 + 14, barBottom + 14}, Sys(COLOR_GRAYTEXT)), 8);
    EXPECT_EQ(Count(w, RECT{20, barBottom + 1, barLeft - 20, barBottom + 15}, Sys(COLOR_3DDKSHADOW)), 0);
    // The size box.
    EXPECT_EQ(Count(w, RECT{barLeft, barBottom, barLeft + 16, barBottom + 16}, Sys(COLOR_BTNFACE)), 256);
}

// A caption shows a new title as soon as it is set; the same title again
// draws nothing.
TEST_F(WindowDrawingTest, ACaptionShowsItsNewTitleAtOnce) {
    HWND frame = Make(kCaption | kSysMenu | kThickFrame | kMinMax, 0, 400, 200, "A");
    WindowDrawing().PaintNonClient(frame);
    const RECT title{22, 5, 300, 21};
    const int before = Count(frame, title, Sys(COLOR_CAPTIONTEXT));
    SetWindowTextA(frame, "A title much longer than the first");
    const int after = Count(frame, title, Sys(COLOR_CAPTIONTEXT));
    EXPECT_GT(after, before + 50);
    TakeChangedRect(frame);  // forgets what the new title changed
    SetWindowTextA(frame, "A title much longer than the first");
    const RECT again = TakeChangedRect(frame);
    EXPECT_GE(again.left, again.right) << "drawn again for the same title";
}

// A shown bar set with redraw shows its new thumb at once; without redraw,
// or with nothing changed, the frame is left as it was.
TEST_F(WindowDrawingTest, AScrollBarSetWithRedrawShowsItsThumbWhereItNowIs) {
    HWND w = Make(WS_POPUP | kBorder | WS_VSCROLL, 0, 60, 150);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
    SetScrollInfo(w, SB_VERT, &si, FALSE);
    WindowDrawing().PaintNonClient(w);
    const int barLeft = 60 - 1 - 16, shaftTop = 1 + 16;
    auto thumbAt = [&](int y) { return Pixel(w, barLeft + 8, y) == Sys(COLOR_BTNFACE); };
    ASSERT_TRUE(thumbAt(shaftTop + 4));
    si.fMask = SIF_POS;
    si.nPos = 90;  // the end of the shaft
    SetScrollInfo(w, SB_VERT, &si, FALSE);
    EXPECT_TRUE(thumbAt(shaftTop + 4)) << "drawn without being asked";
    const int shaftEnd = 150 - 1 - 16;
    EXPECT_EQ(SetScrollPos(w, SB_VERT, 91, TRUE), 90);  // kept at 90: nothing to draw
    EXPECT_TRUE(thumbAt(shaftTop + 4));
    EXPECT_EQ(SetScrollPos(w, SB_VERT, 89, TRUE), 90);
    EXPECT_FALSE(thumbAt(shaftTop + 4));
    EXPECT_TRUE(thumbAt(shaftEnd - 6));
}

TEST_F(WindowDrawingTest, APopupMenuShowsItsItems) {
    HMENU sub = CreatePopupMenu();
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING | MF_CHECKED, 1, "&Open\tCtrl+O");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 2, "Disabled");
    AppendMenuA(menu, MF_POPUP, static_cast<UINT_PTR>(sub), "More");
    HWND popup = Make(WS_POPUP, 0, 150, 68);
    InvalidateRect(popup, nullptr, FALSE);
    WindowDrawing().PaintPopupMenu(popup, 0, menu, 0);  // the menus leave the paint to the drawing
    DestroyMenu(menu);
    // A raised frame of 3, then the items from row 3: item 0 (rows 3-20)
    // highlighted with its tick, text and the accelerator at the right.
    EXPECT_EQ(Pixel(popup, 0, 30), Sys(COLOR_3DLIGHT));
    EXPECT_EQ(Pixel(popup, 1, 30), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Pixel(popup, 149, 30), Sys(COLOR_3DDKSHADOW));
    EXPECT_EQ(Pixel(popup, 4, 4), Sys(COLOR_HIGHLIGHT));
    EXPECT_EQ(Pixel(popup, 2, 4), Sys(COLOR_MENU));
    EXPECT_GT(Count(popup, RECT{6, 3, 18, 21}, Sys(COLOR_HIGHLIGHTTEXT)), 5);     // the tick
    EXPECT_GT(Count(popup, RECT{20, 3, 60, 21}, Sys(COLOR_HIGHLIGHTTEXT)), 10);   // "Open"
    EXPECT_GT(Count(popup, RECT{90, 3, 130, 21}, Sys(COLOR_HIGHLIGHTTEXT)), 10);  // "Ctrl+O"
    EXPECT_EQ(Count(popup, RECT{131, 3, 147, 21}, Sys(COLOR_HIGHLIGHTTEXT)), 0);
    // The separator (rows 21-28): an etched line.
    EXPECT_EQ(Pixel(popup, 50, 24), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(popup, 50, 25), Sys(COLOR_BTNHIGHLIGHT));
    // The disabled item in grey; the submenu's arrow at the right.
    EXPECT_GT(Count(popup, RECT{20, 29, 80, 47}, Sys(COLOR_GRAYTEXT)), 10);
    EXPECT_EQ(Count(popup, RECT{20, 29, 80, 47}, Sys(COLOR_MENUTEXT)), 0);
    EXPECT_GT(Count(popup, RECT{130, 47, 147, 65}, Sys(COLOR_MENUTEXT)), 8);
    // The menu font's widths leave the mnemonic marks out.
    EXPECT_EQ(WindowDrawing().MenuTextWidth("&File", 5), WindowDrawing().MenuTextWidth("File", 4));
    EXPECT_EQ(WindowDrawing().MenuTextWidth("A&B", 3), WindowDrawing().MenuTextWidth("AB", 2));
    EXPECT_GT(WindowDrawing().MenuTextWidth("A&&B", 4), WindowDrawing().MenuTextWidth("AB", 2));  // "A&B"
    EXPECT_GT(WindowDrawing().MenuTextWidth("File", 4), 12);
}

TEST_F(WindowDrawingTest, TheMenuBarShowsItsItemsWhereTheMenusPutThem) {
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_STRING, 1, "&File");
    AppendMenuA(bar, MF_STRING | MF_GRAYED, 2, "&Edit");
    HWND frame = Make(kCaption | kSysMenu | kThickFrame, 0, 300, 200, "Plan");
    ASSERT_TRUE(SetMenu(frame, bar));
    WindowDrawing().PaintNonClient(frame);
    RECT file{}, edit{};
    ASSERT_TRUE(GetMenuItemRect(frame, bar, 0, &file));  // on the screen, where the frame's corner is 0, 0
    ASSERT_TRUE(GetMenuItemRect(frame, bar, 1, &edit));
    EXPECT_EQ(file.top, 4 + 19);
    EXPECT_EQ(Pixel(frame, 250, file.top + 5), Sys(COLOR_MENU));
    EXPECT_GT(Count(frame, file, Sys(COLOR_MENUTEXT)), 10);
    EXPECT_EQ(Count(frame, edit, Sys(COLOR_MENUTEXT)), 0);
    EXPECT_GT(Count(frame, edit, Sys(COLOR_GRAYTEXT)), 10);
    // The F underlined: the same label without its mnemonic has fewer pixels.
    const int underlined = Count(frame, file, Sys(COLOR_MENUTEXT));
    ModifyMenuA(bar, 0, MF_BYPOSITION | MF_STRING, 1, "File");
    WindowDrawing().PaintNonClient(frame);
    EXPECT_GE(underlined - Count(frame, file, Sys(COLOR_MENUTEXT)), 4);
    HiliteMenuItem(frame, bar, 0, MF_BYPOSITION | MF_HILITE);
    WindowDrawing().PaintNonClient(frame);
    EXPECT_EQ(Pixel(frame, file.left + 1, file.top + 1), Sys(COLOR_HIGHLIGHT));
    EXPECT_GT(Count(frame, file, Sys(COLOR_HIGHLIGHTTEXT)), 10);
    // DrawMenuBar draws the bar again as it now stands, as a menu loop
    // ending calls it.
    HiliteMenuItem(frame, bar, 0, MF_BYPOSITION);  // no MF_HILITE: taken off
    DrawMenuBar(frame);
    EXPECT_EQ(Pixel(frame, file.left + 1, file.top + 1), Sys(COLOR_MENU));
}

TEST_F(WindowDrawingTest, TheClassBackgroundErasesTheUpdateArea) {
    HWND w = Make(WS_POPUP, 0, 100, 100);
    Fill(w, RGB(0, 0, 0));
    ValidateRect(w, nullptr);
    RECT r{10, 10, 30, 20};
    InvalidateRect(w, &r, TRUE);
    UpdateWindow(w);
    EXPECT_EQ(Pixel(w, 10, 10), Sys(COLOR_HIGHLIGHT));
    EXPECT_EQ(Pixel(w, 29, 19), Sys(COLOR_HIGHLIGHT));
    EXPECT_EQ(Pixel(w, 30, 19), 0u);
    EXPECT_EQ(Pixel(w, 9, 10), 0u);
}

TEST_F(WindowDrawingTest, ScrolledPixelsMoveWithinTheScrolledAndClipRectangles) {
    HWND top = Make(WS_POPUP, 0, 100, 100);
    Fill(top, RGB(255, 255, 255));
    HDC dc = GetDC(top);
    for (int y = 0; y < 100; ++y) SetPixel(dc, 50, y, RGB(y, 0, 0));
    ReleaseDC(top, dc);
    RECT scroll{0, 0, 100, 80}, clip{0, 0, 100, 70};
    WindowDrawing().ScrollPixels(top, 0, -10, &scroll, &clip);
    EXPECT_EQ(Pixel(top, 50, 0), 10u << 16);
    EXPECT_EQ(Pixel(top, 50, 59), 69u << 16);
    EXPECT_EQ(Pixel(top, 50, 69), 79u << 16);
    EXPECT_EQ(Pixel(top, 50, 70), 70u << 16);  // outside the clip: as it was
    EXPECT_EQ(Pixel(top, 50, 85), 85u << 16);  // outside the scrolled part
}

CaretView g_caret;
bool ReadStubCaret(CaretView* out) {
    if (!g_caret.hwnd) return false;
    *out = g_caret;
    return true;
}

TEST_F(WindowDrawingTest, TheCaretInvertsItsPixelsAndGivesThemBack) {
    InstallHeadlessClock(1000);
    CaretReader().ReadCaret = &ReadStubCaret;
    HWND top = Make(WS_POPUP, 0, 100, 100);
    HWND child = Make(WS_CHILD, 0, 80, 80, "", top);
    MoveWindow(child, 10, 10, 80, 80, FALSE);
    WindowDrawing().WindowChanged(child);
    // Shown windows are due a paint: had first, so that only the caret's
    // timer is left in the queue.
    UpdateWindow(top);
    UpdateWindow(child);
    Fill(child, RGB(255, 255, 255));
    TakeChangedRect(top);
    g_caret = CaretView{child, 0, 2, 12, POINT{5, 5}, true, 530};
    WindowDrawing().CaretChanged(child);
    const RECT changed = TakeChangedRect(top);  // the caret's pixels alone
    EXPECT_EQ(changed.left, 15);
    EXPECT_EQ(changed.top, 15);
    EXPECT_EQ(changed.right, 17);
    EXPECT_EQ(changed.bottom, 27);
    EXPECT_EQ(Pixel(top, 15, 15), 0u);
    EXPECT_EQ(Pixel(top, 16, 26), 0u);
    EXPECT_EQ(Pixel(top, 17, 15), 0xFFFFFFu);
    // It blinks with the blink time.
    AdvanceHeadlessClock(530);
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    EXPECT_EQ(Pixel(top, 15, 15), 0xFFFFFFu);
    AdvanceHeadlessClock(530);
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    EXPECT_EQ(Pixel(top, 15, 15), 0u);
    // Moved: the old place comes back and the new one is inverted.
    g_caret.position = POINT{30, 5};
    WindowDrawing().CaretChanged(child);
    EXPECT_EQ(Pixel(top, 15, 15), 0xFFFFFFu);
    EXPECT_EQ(Pixel(top, 40, 15), 0u);
    // Painting under the caret takes it off and puts it back over the paint.
    InvalidateRect(child, nullptr, TRUE);
    UpdateWindow(child);
    const uint32_t paint = Sys(COLOR_HIGHLIGHT);
    EXPECT_EQ(Pixel(top, 40, 15), ~paint & 0xFFFFFF);
    EXPECT_EQ(Pixel(top, 42, 15), paint);
    // A grey caret inverts every other pixel; hiding gives all back.
    g_caret.bitmap = 1;
    WindowDrawing().CaretChanged(child);
    EXPECT_NE(Pixel(top, 40, 15), Pixel(top, 41, 15));
    g_caret.shown = false;
    WindowDrawing().CaretChanged(child);
    EXPECT_EQ(Count(top, RECT{10, 10, 90, 90}, paint), 80 * 80);
    EXPECT_FALSE(CaretDrawn(nullptr));
    g_caret = CaretView{};
    CaretReader().ReadCaret = &ReadThreadCaret;
    RemoveHeadlessClock();
}

TEST_F(WindowDrawingTest, TheWindowManagersCaretIsTheOneDrawn) {
    HWND top = Make(WS_POPUP, 0, 60, 40);
    UpdateWindow(top);
    Fill(top, RGB(255, 255, 255));
    ASSERT_TRUE(CreateCaret(top, 0, 3, 10));
    SetCaretPos(4, 6);
    ShowCaret(top);
    EXPECT_EQ(Pixel(top, 4, 6), 0u);
    EXPECT_EQ(Pixel(top, 6, 15), 0u);
    EXPECT_EQ(Pixel(top, 7, 6), 0xFFFFFFu);
    HideCaret(top);
    EXPECT_EQ(Pixel(top, 4, 6), 0xFFFFFFu);
    DestroyCaret();
}

}  // namespace
