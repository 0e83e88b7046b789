// The scroll bars of a window: bar 0 (SB_HORZ) and bar 1 (SB_VERT), each a
// range, a page and a position. A window has a bar when its style asks for
// it or once a range, page or position was set for it.
#pragma once

#include "platform/types.h"

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;

constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// The scroll messages and the codes in the low word of their wParam.
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_BOTTOM = 7;
// The same codes as a horizontal bar names them.
constexpr WORD SB_LINELEFT = 0, SB_LINERIGHT = 1, SB_PAGELEFT = 2, SB_PAGERIGHT = 3, SB_LEFT = 6, SB_RIGHT = 7;
constexpr WORD SB_ENDSCROLL = 8;

struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};
static_assert(sizeof(SCROLLINFO) == 28);

// FALSE when the window has no such bar (or cbSize is wrong).
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
// Sets what the mask names, then keeps the page within the range's size and
// the position within [min, max - page + 1]; returns the position.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
// A window without the bar answers 0, 0.
BOOL GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum);
BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
// The position kept within the range; returns the previous one.
int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw);
// How many times the bar was redrawn (for tests).
UINT GetScrollBarRedrawCount(HWND hwnd, int bar);
