// What the window manager asks of the drawing library (gdi floor): it draws
// the non-client parts of windows, erases backgrounds with the class brush,
// moves pixels when a window scrolls and keeps each top-level window's pixel
// buffer the size of the window. The drawing library fills the table when it
// is installed (InstallWindowDrawing); with nothing filled windows have no
// pixels and the calls do nothing.
#pragma once

#include "platform/types.h"

struct WindowDrawingServices {
    // WM_NCPAINT's default: frame, caption, menu bar and scroll bars.
    void (*PaintNonClient)(HWND hwnd) = nullptr;
    // WM_ERASEBKGND's default: the class background brush; TRUE when erased.
    BOOL (*EraseBackground)(HWND hwnd, HDC dc) = nullptr;
    // ScrollWindowEx's pixels: the part of scroll (client coordinates) within
    // clip moves by dx, dy.
    void (*ScrollPixels)(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) = nullptr;
    // A window was made, moved, sized, shown, hidden, restacked or destroyed.
    void (*WindowChanged)(HWND hwnd) = nullptr;
    // A popup menu's window: its items, the highlighted one (-1: none).
    // dc 0: the popup's own WM_PAINT (the window layer has no DCs), where
    // the drawing library begins and ends the paint itself.
    void (*PaintPopupMenu)(HWND popup, HDC dc, HMENU menu, int highlighted) = nullptr;
    // The width of a menu item's text in the menu font (the menus lay out
    // with 6 pixels a character while nothing is filled).
    int (*MenuTextWidth)(LPCSTR text, int length) = nullptr;
    // The caret of the thread changed (shown, hidden, moved, blink).
    void (*CaretChanged)(HWND hwnd) = nullptr;
    // WM_SETCURSOR's default shows the class cursor through this (the
    // cursors are the drawing library's).
    HCURSOR (*SetCursor)(HCURSOR cursor) = nullptr;
    // A built-in cursor by its id (the arrow, the sizing cursors).
    HCURSOR (*SystemCursor)(UINT id) = nullptr;
    // WM_PAINT's default: begins and ends the paint, erasing the background
    // as the update asks (nothing filled: the update is only validated).
    void (*PaintDefault)(HWND hwnd) = nullptr;
};

WindowDrawingServices& WindowDrawing();
