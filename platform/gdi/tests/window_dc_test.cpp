// Window DCs draw into their top-level window's buffer at the window's
// place, only where the window shows; the screen is the windows composed
// in their stacking over the desktop colour.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/tests/window_pixels_util.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/user/windows/painting.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_drawing.h"
#include "platform/user/windows/window_pos.h"

namespace {

constexpr UINT kOwnDc = 0x0020;     // CS_OWNDC
constexpr UINT kParentDc = 0x0080;  // CS_PARENTDC

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class WindowDcTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InstallWindowDrawing();
        WNDCLASSA wc{};
        wc.lpfnWndProc = &PlainProc;
        wc.lpszClassName = "PixPlain";
        RegisterClassA(&wc);
        wc.style = kOwnDc;
        wc.lpszClassName = "PixOwn";
        RegisterClassA(&wc);
        wc.style = kParentDc;
        wc.lpszClassName = "PixParentDc";
        RegisterClassA(&wc);
    }
    HWND Make(DWORD style, int x, int y, int w, int h, HWND parent = 0, const char* cls = "PixPlain") {
        return windows.Make(0, cls, "", style, x, y, w, h, parent);
    }
    static uint32_t Pixel(HWND top, int x, int y) { return BufferPixel(top, x, y); }
    static void Fill(HWND hwnd, COLORREF color) { FillWindow(hwnd, color); }
    MadeWindows windows;
};

constexpr DWORD kVisible = WS_VISIBLE;
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

TEST_F(WindowDcTest, AChildDrawsAtItsPlaceWithinItsParent) {
    HWND top = Make(kVisible, 100, 50, 200, 150);
    HWND child = Make(WS_CHILD | kVisible, 20, 30, 50, 40, top);
    HWND grand = Make(WS_CHILD | kVisible, 40, 30, 100, 100, child);  // runs out of its parent
    Fill(top, RGB(0, 0, 255));
    Fill(child, RGB(255, 0, 0));
    HDC dc = GetDC(grand);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 10);  // what of it is inside the child
    EXPECT_EQ(box.bottom, 10);
    SetPixel(dc, 5, 5, RGB(0, 255, 0));
    SetPixel(dc, 20, 5, RGB(0, 255, 0));  // outside the child: nowhere
    ReleaseDC(grand, dc);
    EXPECT_EQ(Pixel(top, 20, 30), kRed);
    EXPECT_EQ(Pixel(top, 69, 69), kRed);
    EXPECT_EQ(Pixel(top, 70, 70), kBlue);
    EXPECT_EQ(Pixel(top, 65, 65), kGreen);
    EXPECT_EQ(Pixel(top, 80, 65), kBlue);
    // The screen has the window at its place over the desktop.
    std::vector<uint32_t> screen;
    int w = 0, h = 0;
    ASSERT_TRUE(ComposeScreen(&screen, &w, &h));
    ASSERT_EQ(w, 1024);
    ASSERT_EQ(h, 768);
    EXPECT_EQ(screen[(50 + 65) * w + 100 + 65], kGreen);
    EXPECT_EQ(screen[(50 + 35) * w + 100 + 25], kRed);
    const COLORREF desk = GetSysColor(COLOR_BACKGROUND);
    EXPECT_EQ(screen[10 * w + 10], (desk & 0xFF) << 16 | (desk & 0xFF00) | (desk >> 16 & 0xFF));
}

TEST_F(WindowDcTest, ClipChildrenAndClipSiblingsCutWhatIsDrawn) {
    for (bool clip : {false, true}) {
        SCOPED_TRACE(clip);
        HWND top = Make(kVisible | (clip ? WS_CLIPCHILDREN : 0), 0, 0, 100, 100);
        HWND upper = Make(WS_CHILD | kVisible, 10, 10, 40, 40, top);  // made first: above
        HWND lower = Make(WS_CHILD | kVisible | (clip ? WS_CLIPSIBLINGS : 0), 30, 30, 40, 40, top);
        Fill(upper, RGB(255, 0, 0));
        Fill(lower, RGB(0, 255, 0));
        Fill(top, RGB(0, 0, 255));
        EXPECT_EQ(Pixel(top, 5, 5), kBlue);
        EXPECT_EQ(Pixel(top, 15, 15), clip ? kRed : kBlue);
        EXPECT_EQ(Pixel(top, 40, 40), clip ? kRed : kBlue);  // the overlap: upper's
        EXPECT_EQ(Pixel(top, 60, 60), clip ? kGreen : kBlue);
    }
}

// A parent's siblings cut what its child draws, at their places within
// the grandparent, however deep the windows sit.
TEST_F(WindowDcTest, AParentsSiblingsCutWhatItsChildDraws) {
    HWND top = Make(kVisible, 0, 0, 120, 120);
    HWND holder = Make(WS_CHILD | kVisible, 10, 10, 100, 100, top);
    Make(WS_CHILD | kVisible, 10, 10, 40, 40, holder);  // a sibling made first: above
    HWND lower = Make(WS_CHILD | kVisible | WS_CLIPSIBLINGS, 30, 30, 40, 40, holder);
    HWND inner = Make(WS_CHILD | kVisible, 0, 0, 40, 40, lower);
    Fill(top, RGB(255, 255, 255));
    Fill(inner, RGB(255, 0, 0));
    EXPECT_EQ(Pixel(top, 45, 45), kWhite);  // under upper (buffer 20-60)
    EXPECT_EQ(Pixel(top, 59, 59), kWhite);
    EXPECT_EQ(Pixel(top, 60, 60), kRed);
    EXPECT_EQ(Pixel(top, 79, 79), kRed);
    EXPECT_EQ(Pixel(top, 45, 75), kRed);
}

TEST_F(WindowDcTest, HiddenWindowsDrawNowhere) {
    HWND top = Make(kVisible, 0, 0, 100, 100);
    HWND shown = Make(WS_CHILD | kVisible, 0, 0, 50, 50, top);
    HWND hidden = Make(WS_CHILD, 50, 50, 50, 50, top);
    HWND underHidden = Make(WS_CHILD | kVisible, 0, 0, 20, 20, hidden);
    Fill(top, RGB(255, 255, 255));
    for (HWND h : {hidden, underHidden}) {
        HDC dc = GetDC(h);
        RECT box{};
        EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
        ReleaseDC(h, dc);
        Fill(h, RGB(255, 0, 0));
    }
    EXPECT_EQ(Pixel(top, 60, 60), kWhite);
    Fill(shown, RGB(0, 255, 0));
    EXPECT_EQ(Pixel(top, 10, 10), kGreen);
    EXPECT_EQ(GetDC(HWND{0x7FFFFF}), HDC{0});
}

TEST_F(WindowDcTest, BeginPaintDrawsOnlyInTheUpdateRectangle) {
    HWND top = Make(kVisible, 0, 0, 100, 100);
    HWND child = Make(WS_CHILD | kVisible, 10, 10, 80, 80, top);
    Fill(top, RGB(255, 255, 255));
    ValidateRect(child, nullptr);
    RECT update{20, 20, 30, 30};
    InvalidateRect(child, &update, FALSE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(child, &ps);
    ASSERT_NE(dc, HDC{0});
    HRGN r = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(GetClipRgn(dc, r), 0);  // no clip region of its own
    DeleteObject(r);
    RECT all{0, 0, 80, 80};
    HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, b);
    DeleteObject(b);
    EndPaint(child, &ps);
    EXPECT_EQ(Pixel(top, 35, 35), kRed);
    EXPECT_EQ(Pixel(top, 29, 29), kWhite);
    EXPECT_EQ(Pixel(top, 40, 40), kWhite);
    RECT changed = TakeChangedRect(top);
    EXPECT_EQ(changed.left, 0);  // the fill of the whole window came first
    changed = TakeChangedRect(top);
    EXPECT_EQ(changed.right, 0);  // nothing since
}

// A window moved while it paints: its DC draws at the new place, still cut
// to the update; once the paint ends its own DC reaches all of it there.
TEST_F(WindowDcTest, APaintFollowsAWindowMovedMeanwhile) {
    HWND top = Make(kVisible, 0, 0, 100, 100);
    HWND child = Make(WS_CHILD | kVisible, 10, 10, 40, 40, top, "PixOwn");
    Fill(top, RGB(255, 255, 255));
    ValidateRect(child, nullptr);
    RECT update{0, 0, 10, 10};
    InvalidateRect(child, &update, FALSE);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(child, &ps);
    ASSERT_NE(dc, HDC{0});
    SetWindowPos(child, 0, 50, 50, 40, 40, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    RECT all{0, 0, 40, 40};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    EndPaint(child, &ps);
    EXPECT_EQ(Pixel(top, 55, 55), kRed);
    EXPECT_EQ(Pixel(top, 65, 65), kWhite);  // outside the update
    EXPECT_EQ(Pixel(top, 15, 15), kWhite);  // the old place
    HDC own = GetDC(child);
    EXPECT_EQ(own, dc);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(own, &all, blue);
    DeleteObject(blue);
    ReleaseDC(child, own);
    EXPECT_EQ(Pixel(top, 89, 89), kBlue);
    EXPECT_EQ(Pixel(top, 49, 49), kWhite);
}

TEST_F(WindowDcTest, AResizeKeepsWhatStillFits) {
    HWND top = Make(kVisible, 0, 0, 60, 40);
    Fill(top, RGB(255, 0, 0));
    TakeChangedRect(top);
    MoveWindow(top, 0, 0, 100, 30, FALSE);
    WindowDrawing().WindowChanged(top);
    WindowPixels p;
    ASSERT_TRUE(GetWindowPixels(top, &p));
    EXPECT_EQ(p.width, 100);
    EXPECT_EQ(p.height, 30);
    EXPECT_EQ(Pixel(top, 59, 29), kRed);
    EXPECT_EQ(Pixel(top, 60, 0), kWhite);
    RECT changed = TakeChangedRect(top);
    EXPECT_EQ(changed.right, 100);
    EXPECT_EQ(changed.bottom, 30);
    DestroyWindow(top);
    WindowDrawing().WindowChanged(top);
    EXPECT_FALSE(GetWindowPixels(top, &p));
}

TEST_F(WindowDcTest, TheScreenStacksTheWindowsAndKeepsWhatIsDrawnOverThem) {
    HWND below = Make(kVisible, 100, 100, 100, 100);
    HWND above = Make(kVisible, 150, 150, 100, 100);
    HWND hidden = Make(0, 0, 0, 300, 300);
    Fill(below, RGB(255, 0, 0));
    Fill(above, RGB(0, 0, 255));
    Fill(hidden, RGB(0, 255, 0));
    std::vector<uint32_t> s;
    int w = 0, h = 0;
    ComposeScreen(&s, &w, &h);
    EXPECT_EQ(s[120 * w + 120], kRed);
    EXPECT_EQ(s[160 * w + 160], kBlue);
    // An outline inverted on the screen shows over the windows until it is
    // inverted again, whatever they drew meanwhile.
    HDC screen = GetDC(0);
    SetROP2(screen, R2_NOT);
    SelectObject(screen, GetStockObject(NULL_BRUSH));
    Rectangle(screen, 110, 110, 170, 170);
    ReleaseDC(0, screen);
    ComposeScreen(&s, &w, &h);
    EXPECT_EQ(s[110 * w + 110], ~kRed & 0xFFFFFF);
    RECT over{};
    std::vector<uint32_t> mask;
    ASSERT_TRUE(ScreenOverlay(&over, &mask));
    EXPECT_EQ(over.left, 110);
    EXPECT_EQ(over.bottom, 170);
    ASSERT_EQ(mask.size(), 60u * 60u);
    EXPECT_EQ(mask[0], 0xFFFFFFu);  // the outline inverts
    EXPECT_EQ(mask[61], 0u);        // inside it nothing changes
    Fill(below, RGB(0, 255, 0));
    ComposeScreen(&s, &w, &h);
    EXPECT_EQ(s[110 * w + 110], ~kGreen & 0xFFFFFF);
    EXPECT_EQ(s[169 * w + 160], ~kBlue & 0xFFFFFF);
    screen = GetDC(0);
    SetROP2(screen, R2_NOT);
    SelectObject(screen, GetStockObject(NULL_BRUSH));
    Rectangle(screen, 110, 110, 170, 170);
    ReleaseDC(0, screen);
    ComposeScreen(&s, &w, &h);
    EXPECT_EQ(s[110 * w + 110], kGreen);
    EXPECT_EQ(s[169 * w + 160], kBlue);
    EXPECT_FALSE(ScreenOverlay(nullptr));
}

// The screen is composed when a screen DC's pixels are read or drawn, not
// when one is taken: a DC held while a window paints reads the new pixels,
// and one taken only to measure composes nothing.
TEST_F(WindowDcTest, TheScreenIsComposedWhenItsPixelsAreReadOrDrawn) {
    HWND top = Make(kVisible, 300, 200, 80, 60);
    Fill(top, RGB(255, 0, 0));
    ComposeScreen(nullptr, nullptr, nullptr);
    Fill(top, RGB(0, 0, 255));  // painted since: the screen is stale
    const uint64_t before = ScreenCompositions();
    HDC measure = GetDC(0);
    EXPECT_EQ(GetDeviceCaps(measure, LOGPIXELSY), 96);
    TEXTMETRICA tm{};
    EXPECT_TRUE(GetTextMetricsA(measure, &tm));
    SIZE extent{};
    EXPECT_TRUE(GetTextExtentPoint32A(measure, "Wg", 2, &extent));
    RECT box{};
    EXPECT_NE(GetClipBox(measure, &box), ERROR);
    ReleaseDC(0, measure);
    EXPECT_EQ(ScreenCompositions(), before);

    struct Reader {
        const char* name;
        uint32_t (*read)(HDC screen, int x, int y);
    };
    const Reader readers[] = {
        {"GetPixel", [](HDC screen, int x, int y) { return static_cast<uint32_t>(GetPixel(screen, x, y)); }},
        {"BitBlt from the screen", [](HDC screen, int x, int y) {
             HDC mem = CreateCompatibleDC(screen);
             HBITMAP bm = CreateCompatibleBitmap(screen, 1, 1);
             HGDIOBJ old = SelectObject(mem, bm);
             BitBlt(mem, 0, 0, 1, 1, screen, x, y, SRCCOPY);
             const uint32_t c = GetPixel(mem, 0, 0);
             SelectObject(mem, old);
             DeleteObject(bm);
             DeleteDC(mem);
             return c;
         }},
    };
    const COLORREF colours[] = {RGB(0, 255, 0), RGB(255, 255, 0)};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(readers[i].name);
        HDC screen = GetDC(0);  // held while the window paints
        Fill(top, colours[i]);
        const uint64_t was = ScreenCompositions();
        EXPECT_EQ(readers[i].read(screen, 310, 210), colours[i]);
        EXPECT_EQ(ScreenCompositions(), was + 1);
        EXPECT_EQ(readers[i].read(screen, 311, 210), colours[i]);
        EXPECT_EQ(ScreenCompositions(), was + 1);  // nothing changed since
        ReleaseDC(0, screen);
    }

    // Drawn on after the window painted: the drawing lands on the new pixels.
    Fill(top, RGB(255, 0, 0));
    HDC screen = GetDC(0);
    SetROP2(screen, R2_NOT);
    MoveToEx(screen, 305, 205, nullptr);
    LineTo(screen, 306, 205);
    ReleaseDC(0, screen);
    std::vector<uint32_t> s;
    int w = 0, h = 0;
    ASSERT_TRUE(ComposeScreen(&s, &w, &h));
    EXPECT_EQ(s[205 * w + 305], ~kRed & 0xFFFFFF);
    EXPECT_EQ(s[206 * w + 305], kRed);
    screen = GetDC(0);
    SetROP2(screen, R2_NOT);
    MoveToEx(screen, 305, 205, nullptr);
    LineTo(screen, 306, 205);
    ReleaseDC(0, screen);
    ASSERT_TRUE(ComposeScreen(&s, &w, &h));
    EXPECT_EQ(s[205 * w + 305], kRed);
}

TEST_F(WindowDcTest, AParentDcDrawsWithinTheParent) {
    HWND top = Make(kVisible, 0, 0, 100, 100);
    HWND child = Make(WS_CHILD | kVisible, 10, 10, 20, 20, top, "PixParentDc");
    Fill(top, RGB(255, 255, 255));
    Fill(child, RGB(255, 0, 0));  // its origin is its own; its clip the parent's
    EXPECT_EQ(Pixel(top, 10, 10), kRed);
    EXPECT_EQ(Pixel(top, 50, 50), kRed);
    EXPECT_EQ(Pixel(top, 99, 99), kRed);
    EXPECT_EQ(Pixel(top, 9, 9), kWhite);  // DCs draw at no negative device coordinates
}

TEST_F(WindowDcTest, AnOwnDcKeepsItsState) {
    HWND top = Make(kVisible, 0, 0, 50, 50, 0, "PixOwn");
    HDC a = GetDC(top);
    SetTextColor(a, RGB(1, 2, 3));
    SetViewportOrgEx(a, 5, 5, nullptr);
    EXPECT_EQ(ReleaseDC(top, a), 1);
    HDC b = GetDC(top);
    EXPECT_EQ(a, b);
    EXPECT_EQ(GetTextColor(b), RGB(1, 2, 3));
    SetPixel(b, 0, 0, RGB(255, 0, 0));
    ReleaseDC(top, b);
    EXPECT_EQ(Pixel(top, 5, 5), kRed);
}

}  // namespace
