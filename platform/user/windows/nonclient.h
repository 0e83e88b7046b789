// Non-client areas: the frame, caption, caption buttons, menu bar, edges and
// scroll bars that a window's styles give it around its client area; the
// default WM_NCCALCSIZE and WM_NCHITTEST, and AdjustWindowRectEx.
#pragma once

#include "platform/types.h"
#include "platform/user/messages/messages.h"

constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
constexpr UINT WM_NCMBUTTONUP = 0x00A8;
constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;

// Hit codes (WM_NCHITTEST's answers).
constexpr LRESULT HTERROR = -2;
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTGROWBOX = 4;
constexpr LRESULT HTSIZE = HTGROWBOX;
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;
constexpr LRESULT HTMINBUTTON = 8;
constexpr LRESULT HTREDUCE = HTMINBUTTON;
constexpr LRESULT HTMAXBUTTON = 9;
constexpr LRESULT HTZOOM = HTMAXBUTTON;
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;
constexpr LRESULT HTBORDER = 18;
constexpr LRESULT HTCLOSE = 20;
constexpr LRESULT HTHELP = 21;

// WM_NCCALCSIZE with wParam TRUE: rgrc[0] is the new window rectangle on the
// way in and the client rectangle on the way out (parent's coordinates).
struct WINDOWPOS;
struct NCCALCSIZE_PARAMS {
    RECT rgrc[3];
    WINDOWPOS* lppos;
};

// The parts of a window's non-client area in window coordinates (0, 0 the
// window's top-left); an empty rectangle for a part it has not. The drawing
// library paints what the window manager hit-tests from the same layout.
struct NonClientLayout {
    int border = 0;  // the frame's thickness on each side
    bool sizing = false;  // a thick (sizing) frame
    RECT caption{};       // the caption bar, without its bottom line
    RECT sysMenu{};
    RECT minButton{};
    RECT maxButton{};
    RECT closeButton{};
    RECT menuBar{};
    RECT hScroll{};
    RECT vScroll{};
    RECT sizeBox{};  // the corner between the two scroll bars
    RECT client{};
};
// The layout for a window of that size and style, with a menu bar of that
// height (0: none).
NonClientLayout LayoutNonClient(int width, int height, DWORD style, DWORD exStyle, int menuBarHeight);
// The layout of a live window (FALSE for any other handle).
BOOL GetNonClientLayout(HWND hwnd, NonClientLayout* out);

// The window rectangle whose client area is *rect (a menu bar of one line
// when menu is set; scroll bars are not counted).
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);

// DefWindowProc's hit test of a screen point.
LRESULT DefaultHitTest(HWND hwnd, POINT screen);
