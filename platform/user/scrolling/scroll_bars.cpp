/*
 * Holds the range, page and position of a window's scroll bars and redraws the frame when they
 * change. Each setter follows the same steps: fetch the state, note the old values, write the new
 * ones, let Settle bring them into range, then let Redraw compare and paint. That order matters,
 * because Redraw compares settled values with the old ones. The getters only read the stored
 * state.
 */
#include "platform/user/scrolling/scroll_bars.h"

#include <algorithm>

#include "platform/kernel/last_error.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/nonclient.h"
#include "platform/user/windows/user_internal.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_record.h"

namespace {

// Keeps the page and the position within the range.
void Settle(ScrollBarState* b) {
    // Computed in 64 bits, as max - min + 1 can exceed an int.
    long long span = static_cast<long long>(b->max) - b->min + 1;
    if (span < 0) span = 0;
    // The page is cut first because the highest position depends on it. For a range of 0 to 99 and
    // page 10, top is 90, so a position of 95 becomes 90.
    if (b->page > span) b->page = static_cast<UINT>(span);
    long long top = static_cast<long long>(b->max) - (b->page ? b->page - 1 : 0);
    // For a range with max below min this makes both bounds equal to min; clamp requires that the
    // upper one is not the smaller.
    if (top < b->min) top = b->min;
    long long pos = std::clamp<long long>(b->pos, b->min, top);
    b->pos = static_cast<int>(pos);
}

// What a bar shows. The track position and the redraw count are left out, so a change in them
// alone does not repaint.
struct BarValues {
    int min, max;
    UINT page;
    int pos;
    bool operator==(const BarValues&) const = default;
};
BarValues ValuesOf(const ScrollBarState* b) { return {b->min, b->max, b->page, b->pos}; }

// A bar asked to be redrawn is drawn again in the window's frame when what
// it shows changed and the window shows it.
void Redraw(HWND hwnd, int bar, ScrollBarState* b, const BarValues& was, BOOL redraw) {
    if (!redraw) return;
    // Counts the requests to redraw, including those that end below without painting.
    ++b->redraws;
    if (ValuesOf(b) == was || !IsShownOnScreen(hwnd)) return;
    // State can exist for a bar the window's style does not have; there is then nothing in the
    // frame to draw.
    if (!(GetWindowLongA(hwnd, GWL_STYLE) & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL))) return;
    // The 1 asks for the whole frame. The window procedure runs at once, before the setter
    // returns.
    SendMessageA(hwnd, WM_NCPAINT, 1, 0);
}

}  // namespace

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    if (!info || info->cbSize != sizeof(SCROLLINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ScrollBarState* b = ScrollBarStateOf(hwnd, bar, false);
    if (!b) return FALSE;
    // Only the fields named in the mask are written; the others keep what the caller had in them.
    if (info->fMask & SIF_RANGE) {
        info->nMin = b->min;
        info->nMax = b->max;
    }
    if (info->fMask & SIF_PAGE) info->nPage = b->page;
    if (info->fMask & SIF_POS) info->nPos = b->pos;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b->trackPos;
    return TRUE;
}

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
    if (!info || info->cbSize != sizeof(SCROLLINFO)) return 0;
    ScrollBarState* b = ScrollBarStateOf(hwnd, bar, true);
    if (!b) return 0;
    const BarValues was = ValuesOf(b);
    // The track position is not settable here: SIF_TRACKPOS in the mask is ignored.
    if (info->fMask & SIF_RANGE) {
        b->min = info->nMin;
        b->max = info->nMax;
    }
    if (info->fMask & SIF_PAGE) b->page = info->nPage;
    if (info->fMask & SIF_POS) b->pos = info->nPos;
    Settle(b);
    Redraw(hwnd, bar, b, was, redraw);
    return b->pos;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum) {
    if (!minimum || !maximum) return FALSE;
    *minimum = *maximum = 0;
    ScrollBarState* b = ScrollBarStateOf(hwnd, bar, false);
    if (b) {
        *minimum = b->min;
        *maximum = b->max;
    }
    return TRUE;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw) {
    ScrollBarState* b = ScrollBarStateOf(hwnd, bar, true);
    if (!b) return FALSE;
    const BarValues was = ValuesOf(b);
    b->min = minimum;
    b->max = maximum;
    Settle(b);
    Redraw(hwnd, bar, b, was, redraw);
    return TRUE;
}

int GetScrollPos(HWND hwnd, int bar) {
    ScrollBarState* b = ScrollBarStateOf(hwnd, bar, false);
    // 0 can be a real position or mean that there is no bar.
    return b ? b->pos : 0;
}

int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw) {
    ScrollBarState* b = ScrollBarStateOf(hwnd, bar, true);
    if (!b) return 0;
    const BarValues was = ValuesOf(b);
    int old = b->pos;
    b->pos = position;
    Settle(b);
    Redraw(hwnd, bar, b, was, redraw);
    return old;
}

UINT GetScrollBarRedrawCount(HWND hwnd, int bar) {
    ScrollBarState* b = ScrollBarStateOf(hwnd, bar, false);
    return b ? b->redraws : 0;
}
