// Scrolling a window's client area: its pixels move (the drawing library
// moves them), the part uncovered is to be painted, and children may move
// along.
#pragma once

#include "platform/region_kinds.h"
#include "platform/types.h"

constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;

// Region kinds ScrollWindowEx answers.
constexpr int SCROLL_ERROR = 0;

// Moves the part of scroll (null: the client area) within clip (null: the
// client area) by dx, dy; *update gets the bounding rectangle of the part
// uncovered, which SW_INVALIDATE invalidates (erased with SW_ERASE); what
// was left to paint moves along. SW_SCROLLCHILDREN moves the children that
// lie in scroll (every child when scroll is null). The update region handle
// is not filled (the regions are the drawing library's): pass 0.
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HANDLE updateRegion,
                   RECT* update, UINT flags);
// ScrollWindowEx with SW_INVALIDATE | SW_ERASE, and the children moved too
// when scroll is null.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
