// Scroll bars under the mouse: the parts of a window's scroll bar (arrows,
// shaft, thumb) and the tracking a press on one runs until the button is
// released: WM_HSCROLL / WM_VSCROLL with SB_LINEUP and SB_LINEDOWN on the
// arrows (repeated by a timer while held there), SB_PAGEUP and SB_PAGEDOWN
// in the shaft, SB_THUMBTRACK while the thumb is dragged and
// SB_THUMBPOSITION when it is let go, and SB_ENDSCROLL last.
#pragma once

#include "platform/types.h"

// Along the bar (x for the horizontal one, y for the vertical one), in the
// window's coordinates; empty when the window has no such bar.
struct ScrollBarParts {
    RECT bar{};      // the whole bar
    int lineUpEnd = 0;    // the first arrow ends here
    int thumbStart = 0;   // the thumb (equal to thumbEnd when the bar has none)
    int thumbEnd = 0;
    int lineDownStart = 0;  // the second arrow starts here
};
BOOL GetScrollBarParts(HWND hwnd, int bar, ScrollBarParts* out);

// The delay before an arrow or the shaft repeats, and the repeat interval.
constexpr UINT kScrollFirstRepeatMs = 400;
constexpr UINT kScrollRepeatMs = 50;

// Runs the tracking of a press at a screen point on the bar (0 horizontal,
// 1 vertical); returns when the button is released.
void TrackScrollBarByMouse(HWND hwnd, int bar, POINT screen);
