/*
 * Works out where a scroll bar's arrows and thumb lie, and runs a message loop of its own from the
 * press to the release. GetScrollBarParts derives the geometry afresh from the window's layout and
 * scroll state, and the loop calls it again because that state changes under it. The window learns
 * of the press through WM_HSCROLL or WM_VSCROLL, and moving the position is left to its handler.
 * Such a handler can destroy the window or take the capture, so both are tested before each wait.
 */
#include "platform/user/scrolling/scroll_tracking.h"

#include <algorithm>

#include "platform/user/windows/capture.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/nonclient.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/messages/timers.h"
#include "platform/user/windows/user_internal.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_record.h"

namespace {

constexpr UINT_PTR kRepeatTimer = 0xFFFE;  // the tracking's own timer id
// Also a limit on the shaft: one of 8 pixels or less shows no thumb.
constexpr int kMinThumb = 8;

enum class Part { None, LineUp, PageUp, Thumb, PageDown, LineDown };

// The arrows are tested first, so they work on a bar without a thumb; its shaft gives None, as
// there is no side to page to.
Part PartAt(const ScrollBarParts& p, int along) {
    if (along < p.lineUpEnd) return Part::LineUp;
    if (along >= p.lineDownStart) return Part::LineDown;
    if (p.thumbEnd > p.thumbStart) {
        if (along < p.thumbStart) return Part::PageUp;
        if (along >= p.thumbEnd) return Part::PageDown;
        return Part::Thumb;
    }
    return Part::None;
}

WORD CodeOf(Part part) {
    switch (part) {
    case Part::LineUp: return SB_LINEUP;
    case Part::PageUp: return SB_PAGEUP;
    case Part::PageDown: return SB_PAGEDOWN;
    case Part::LineDown: return SB_LINEDOWN;
    default: return SB_ENDSCROLL;
    }
}

// The range the thumb moves over: positions min .. top.
void Span(const ScrollBarState& b, long long* first, long long* last) {
    *first = b.min;
    *last = std::max<long long>(b.min, static_cast<long long>(b.max) - (b.page ? b.page - 1 : 0));
}

// The point along the bar in window coordinates.
int AlongOf(HWND hwnd, int bar, POINT screen) {
    RECT w{};
    GetWindowRect(hwnd, &w);
    return bar == SB_HORZ ? screen.x - w.left : screen.y - w.top;
}

// The position is cut to 16 bits for the high word: 70000 arrives as 4464.
void Send(HWND hwnd, int bar, WORD code, int pos) {
    SendMessageA(hwnd, bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL,
                 static_cast<WPARAM>(code) | (static_cast<WPARAM>(static_cast<WORD>(pos)) << 16), 0);
}

}  // namespace

BOOL GetScrollBarParts(HWND hwnd, int bar, ScrollBarParts* out) {
    NonClientLayout l;
    if (!out || !GetNonClientLayout(hwnd, &l)) return FALSE;
    const RECT r = bar == SB_HORZ ? l.hScroll : l.vScroll;
    if (r.right <= r.left || r.bottom <= r.top) return FALSE;
    const bool horz = bar == SB_HORZ;
    const int start = horz ? r.left : r.top, end = horz ? r.right : r.bottom;
    // A bar shorter than two arrows gives half of itself to each, so they do not overlap.
    const int arrow = std::min(horz ? GetSystemMetrics(SM_CXHSCROLL) : GetSystemMetrics(SM_CYVSCROLL), (end - start) / 2);
    ScrollBarParts p;
    p.bar = r;
    p.lineUpEnd = start + arrow;
    p.lineDownStart = end - arrow;
    p.thumbStart = p.thumbEnd = p.lineUpEnd;
    const ScrollBarState* b = ScrollBarStateOf(hwnd, bar, false);
    const int shaft = p.lineDownStart - p.lineUpEnd;
    if (b && b->max > b->min && shaft > kMinThumb) {
        const long long range = static_cast<long long>(b->max) - b->min + 1;
        // With a 168-pixel shaft, range 0..99 and page 10, the thumb is 168 * 10 / 100 = 16
        // pixels. Position 45 of 0..90 then puts it 45 * 152 / 90 = 76 pixels into the shaft.
        int thumb = b->page ? static_cast<int>(shaft * static_cast<long long>(b->page) / range) : arrow;
        thumb = std::clamp(thumb, kMinThumb, shaft);
        long long first, last;
        Span(*b, &first, &last);
        const int movable = shaft - thumb;
        // A page as large as the range makes last equal to first; the test avoids a division by
        // zero.
        const int offset = last > first ? static_cast<int>((b->pos - first) * movable / (last - first)) : 0;
        if (!b->page || b->page < range) {
            p.thumbStart = p.lineUpEnd + offset;
            p.thumbEnd = p.thumbStart + thumb;
        }
    }
    *out = p;
    return TRUE;
}

void TrackScrollBarByMouse(HWND hwnd, int bar, POINT screen) {
    ScrollBarParts parts;
    if (!GetScrollBarParts(hwnd, bar, &parts)) return;
    const int along0 = AlongOf(hwnd, bar, screen);
    const Part part = PartAt(parts, along0);
    if (part == Part::None) return;
    SetCapture(hwnd);
    // Where the thumb was gripped, kept so that it does not jump to the pointer on the first move.
    const int grab = along0 - parts.thumbStart;
    int trackPos = GetScrollPos(hwnd, bar);
    bool dragged = false;
    if (part == Part::Thumb) {
        if (ScrollBarState* b = ScrollBarStateOf(hwnd, bar, false)) b->trackPos = b->pos;
    } else {
        Send(hwnd, bar, CodeOf(part), 0);
        SetTimer(hwnd, kRepeatTimer, kScrollFirstRepeatMs, nullptr);
    }
    POINT pointer = screen;
    MSG m;
    while (IsWindow(hwnd) && GetCapture() == hwnd) {
        if (!GetMessageA(&m, 0, 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));  // the loop's, not ours
            break;
        }
        if (m.message == WM_TIMER && m.hwnd == hwnd && m.wParam == kRepeatTimer) {
            // Setting the same timer id again replaces the longer first delay by the repeat
            // interval.
            SetTimer(hwnd, kRepeatTimer, kScrollRepeatMs, nullptr);
            // Repeats while the pointer stays on the part pressed (the thumb
            // moves under a page press until it reaches the pointer).
            if (GetScrollBarParts(hwnd, bar, &parts) && PartAt(parts, AlongOf(hwnd, bar, pointer)) == part)
                Send(hwnd, bar, CodeOf(part), 0);
            continue;
        }
        POINT p;
        if (!TrackedMousePoint(m, &p)) {
            // Painting and other timers go on during the tracking; these three key messages are
            // dropped.
            if (m.message != WM_KEYDOWN && m.message != WM_KEYUP && m.message != WM_CHAR) DispatchMessageA(&m);
            continue;
        }
        pointer = p;
        const bool up = m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP;
        if (part == Part::Thumb && (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE || up)) {
            // Looked up anew for each move, as the handler of the last SB_THUMBTRACK may have
            // changed the range or the page.
            ScrollBarState* b = ScrollBarStateOf(hwnd, bar, false);
            if (b && GetScrollBarParts(hwnd, bar, &parts)) {
                long long first, last;
                Span(*b, &first, &last);
                const int thumb = parts.thumbEnd - parts.thumbStart;
                const int movable = parts.lineDownStart - parts.lineUpEnd - thumb;
                const int offset = std::clamp(AlongOf(hwnd, bar, p) - grab - parts.lineUpEnd, 0, std::max(movable, 0));
                // The inverse of the offset in GetScrollBarParts: 76 of 152 pixels over 0..90
                // gives 45.
                const long long pos = movable > 0 ? first + (last - first) * offset / movable : first;
                // The first move is reported even at the old position; a plain click on the thumb
                // is not, unless the position differs.
                if (static_cast<int>(pos) != trackPos || (!dragged && !up)) {
                    trackPos = static_cast<int>(pos);
                    b->trackPos = trackPos;
                    dragged = true;
                    Send(hwnd, bar, SB_THUMBTRACK, trackPos);
                }
            }
        }
        if (up) break;
    }
    // Reached also when the capture is lost, so a drag broken off still ends with SB_THUMBPOSITION
    // at the last tracked position.
    if (IsWindow(hwnd)) {
        KillTimer(hwnd, kRepeatTimer);
        if (GetCapture() == hwnd) ReleaseCapture();
        if (part == Part::Thumb) Send(hwnd, bar, SB_THUMBPOSITION, trackPos);
        // The SB_THUMBPOSITION handler may have destroyed the window.
        if (IsWindow(hwnd)) Send(hwnd, bar, SB_ENDSCROLL, 0);
    }
}
