// A window class for the tests and benchmarks of windows on screen:
// "FilledPane" paints its client area in the colour (COLORREF) of its
// user data.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"
#include "platform/user/windows/window.h"

inline LRESULT FilledPaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongA(hwnd, GWL_USERDATA)));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
}

inline void RegisterFilledPane() {
    WNDCLASSA cls{};
    cls.lpfnWndProc = &FilledPaneProc;
    cls.lpszClassName = "FilledPane";
    RegisterClassA(&cls);
}

// A filled pane: a child when a parent is given.
inline HWND CreateFilledPane(HWND parent, const char* title, DWORD style, RECT place, COLORREF colour, int id = 0) {
    const HWND h = CreateWindowExA(0, "FilledPane", title, style, place.left, place.top, place.right - place.left,
                                   place.bottom - place.top, parent, HMENU(static_cast<UINT_PTR>(id)), 0, nullptr);
    if (h) SetWindowLongA(h, GWL_USERDATA, static_cast<LONG>(colour));
    return h;
}
