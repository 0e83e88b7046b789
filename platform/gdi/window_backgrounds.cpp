// A window's background as its class gives it.
#include "platform/gdi/draw.h"
#include "platform/gdi/region.h"
#include "platform/gdi/window_places.h"
#include "platform/user/windows/window.h"

BOOL EraseWindowBackground(HWND hwnd, HDC dc) {
    char name[256] = {};
    WNDCLASSA wc{};
    // Without a class background brush nothing is painted and the result is FALSE.
    if (!GetClassNameA(hwnd, name, sizeof name) || !GetClassInfoA(0, name, &wc) || !wc.hbrBackground) return FALSE;
    RECT r{};
    // The fill covers the bounds of the DC's clip, not the whole client area.
    if (GetClipBox(dc, &r) == ERROR) return FALSE;
    FillRect(dc, &r, wc.hbrBackground);
    return TRUE;
}
