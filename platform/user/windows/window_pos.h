// Positions, sizes and stacking of windows: SetWindowPos and its batches,
// re-parenting, placement (the restored, minimised and maximised places).
#pragma once

#include "platform/types.h"
#include "platform/user/messages/messages.h"

constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;

// WM_SIZE's wParam.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

constexpr HWND HWND_TOP = 0;
constexpr HWND HWND_BOTTOM = 1;
constexpr HWND HWND_TOPMOST = 0xFFFFFFFFu;
constexpr HWND HWND_NOTOPMOST = 0xFFFFFFFEu;

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_DRAWFRAME = SWP_FRAMECHANGED;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOREPOSITION = SWP_NOOWNERZORDER;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
// Set in WM_WINDOWPOSCHANGED when the client area kept its size / place.
constexpr UINT SWP_NOCLIENTSIZE = 0x0800;
constexpr UINT SWP_NOCLIENTMOVE = 0x1000;

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

// MINMAXINFO is with the messages (messages.h).

// Sends WM_WINDOWPOSCHANGING (the window may change the WINDOWPOS), moves,
// sizes (WM_NCCALCSIZE), restacks, shows or hides the window, sends
// WM_WINDOWPOSCHANGED (whose default gives WM_MOVE and WM_SIZE) and redraws
// what changed unless SWP_NOREDRAW. A shown or raised top-level window is
// activated unless SWP_NOACTIVATE. HWND_TOPMOST and HWND_NOTOPMOST set and
// clear WS_EX_TOPMOST of a top-level window.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL BringWindowToTop(HWND hwnd);

// A batch of positions applied together by EndDeferWindowPos. A window that
// is not live fails DeferWindowPos with ERROR_INVALID_WINDOW_HANDLE and ends
// the batch (its handle is then no longer valid), as does a window that died
// before EndDeferWindowPos, which still applies the others.
using HDWP = HANDLE;
HDWP BeginDeferWindowPos(int count);
HDWP DeferWindowPos(HDWP batch, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL EndDeferWindowPos(HDWP batch);

// Moves the window under another parent (0: the desktop), keeping its
// position numbers; the previous parent (the desktop's handle for a
// top-level window), 0 on failure.
HWND SetParent(HWND hwnd, HWND parent);

constexpr UINT WPF_SETMINPOSITION = 0x0001;
constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;
struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
static_assert(sizeof(WINDOWPLACEMENT) == 44);
// The rectangles are in the parent's client coordinates (the screen's for a
// top-level window). Set needs length 44 (ERROR_INVALID_PARAMETER).
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);

// The window's maximised place and tracking limits: the defaults, then what
// its WM_GETMINMAXINFO says (empty for a window that is not live).
MINMAXINFO WindowMinMaxInfo(HWND hwnd);
