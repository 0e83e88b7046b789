// The "ScrollBar" class: a bar of its own (SBS_HORZ or SBS_VERT) with a
// range, a page and a position set by the SBM_ messages. The mouse on its
// arrows and its track sends WM_HSCROLL or WM_VSCROLL to the parent (lParam
// the bar) as a window's scroll bar does: a line or a page at once and again
// while the button is held, SB_THUMBTRACK while the thumb is dragged,
// SB_THUMBPOSITION when it is let go, and SB_ENDSCROLL at the end. The
// parent moves the position itself.
#include <algorithm>

#include "platform/controls/control_classes.h"
#include "platform/controls/control_kit.h"
#include "platform/gdi/draw.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/messages/timers.h"

namespace {

// The parts of the bar in order along it. The same values serve as the hit-test result, as the
// pressed state in BarState and as the choice of rectangle in PartRect.
enum Part { kNone, kLineUp, kPageUp, kThumb, kPageDown, kLineDown };
constexpr UINT_PTR kRepeatTimer = 1;
// Milliseconds. The press sends its first code at once, the second follows after 400, and later
// ones come every 50 while the button stays down on the part.
constexpr UINT kFirstDelay = 400, kRepeatDelay = 50;
constexpr int kMinimumThumb = 8;

// One bar's state, kept with the window by ManageState. The range includes both ends. Keep holds
// page within the length of the range and pos between min and TopPosition, so code that changes
// min, max, page or pos has to call it afterwards.
struct BarState : ControlState {
    int min = 0, max = 100;
    UINT page = 0;
    // trackPos is where the dragged thumb stands. It is apart from pos because a drag only tells
    // the parent, and pos changes only when the parent sets it.
    int pos = 0, trackPos = 0;
    // Index 0 is the up or left arrow, index 1 the down or right one.
    bool arrowsEnabled[2] = {true, true};
    Part pressed = kNone;
    bool over = false;    // the mouse is still on the pressed part
    int grab = 0;         // where on the thumb it was taken
};

bool Vertical(HWND hwnd) { return StyleOf(hwnd) & SBS_VERT; }

// The highest position the page leaves.
int TopPosition(const BarState* s) {
    // A page shows page positions at once, so the last page starts page - 1 below max: 0 to 100
    // with a page of 10 gives 100 - 9 = 91, while a page of 0 or 1 leaves all 100. The sum is done
    // in 64 bits because page is unsigned and max may be negative.
    const long long top = static_cast<long long>(s->max) - (s->page ? static_cast<long long>(s->page) - 1 : 0);
    // Never below min, even for a reversed range, which std::clamp in Keep relies on.
    return static_cast<int>(std::max<long long>(top, s->min));
}

// Brings page and pos back into the range. The page goes first because TopPosition depends on it:
// with 0 to 99 and a page of 200, the page becomes 100, the top position 0, and so pos 0. A
// reversed range ends with a page of 0 and pos at min.
void Keep(BarState* s) {
    const long long span = std::max<long long>(0, static_cast<long long>(s->max) - s->min + 1);
    s->page = static_cast<UINT>(std::min<long long>(s->page, span));
    s->pos = std::clamp(s->pos, s->min, TopPosition(s));
}

// The bar's geometry along its direction: its length, the arrows' size and
// the thumb's start and size.
struct Layout {
    int length, arrow, thumbStart, thumbSize;
};

// Works everything out afresh from the client size and the state, so painting, hit testing and
// dragging agree without a cached layout. For a bar 100 long and 16 thick, range 0 to 99, page 10
// and position 45: the arrows are 16, the track 68, the thumb 6 raised to 8, and its start 16 + 60
// * 45 / 90 = 46.
Layout LayoutOf(HWND hwnd, const BarState* s) {
    RECT r{};
    GetClientRect(hwnd, &r);
    Layout l{};
    l.length = Vertical(hwnd) ? r.bottom : r.right;
    const int thickness = Vertical(hwnd) ? r.right : r.bottom;
    // Arrows are square until the bar is shorter than two of them; then they share its length,
    // which keeps the track from going negative.
    l.arrow = std::min(thickness, l.length / 2);
    const int track = l.length - 2 * l.arrow;
    const long long span = static_cast<long long>(s->max) - s->min + 1;
    // The thumb is to the track as the page is to the range. Without a page it is as long as an
    // arrow.
    l.thumbSize = s->page && span > 0 ? static_cast<int>(track * static_cast<long long>(s->page) / span) : l.arrow;
    // The lower bound is cut to the track as well, so that it cannot exceed the upper bound, which
    // std::clamp requires.
    l.thumbSize = std::clamp(l.thumbSize, std::min(kMinimumThumb, track), std::max(0, track));
    const int range = TopPosition(s) - s->min;
    // During a drag the thumb follows the mouse through trackPos. Once pressed is cleared it is
    // drawn at pos again, so it jumps back if the parent has not taken the new position.
    const int at = s->pressed == kThumb ? s->trackPos : s->pos;
    l.thumbStart = l.arrow + (range > 0 ? static_cast<int>(static_cast<long long>(track - l.thumbSize) *
                                                           (at - s->min) / range)
                                        : 0);
    if (track < kMinimumThumb || s->max <= s->min) l.thumbSize = 0;  // no thumb on a bar too short
    return l;
}

// The rectangle of one part in client coordinates: a to b along the bar and the full thickness
// across it. kNone gives an empty one.
RECT PartRect(HWND hwnd, const BarState* s, Part part) {
    RECT r{};
    GetClientRect(hwnd, &r);
    const Layout l = LayoutOf(hwnd, s);
    int a = 0, b = 0;
    switch (part) {
        case kLineUp: a = 0, b = l.arrow; break;
        case kPageUp: a = l.arrow, b = l.thumbStart; break;
        case kThumb: a = l.thumbStart, b = l.thumbStart + l.thumbSize; break;
        // With no thumb the page-up part is empty and this one covers the whole track, so a press
        // anywhere on it pages down.
        case kPageDown: a = l.thumbSize ? l.thumbStart + l.thumbSize : l.arrow, b = l.length - l.arrow; break;
        case kLineDown: a = l.length - l.arrow, b = l.length; break;
        default: break;
    }
    return Vertical(hwnd) ? RECT{0, a, r.right, b} : RECT{a, 0, b, r.bottom};
}

Part HitPart(HWND hwnd, const BarState* s, POINT p) {
    for (Part part : {kLineUp, kThumb, kLineDown, kPageUp, kPageDown})
        if (Contains(PartRect(hwnd, s, part), p)) return part;
    return kNone;
}

// Direction 0 or 1 is the first or last arrow of a vertical bar, 2 or 3 that of a horizontal one.
// A pushed box has a flat shadow edge and its arrow moves one pixel right and down.
void DrawArrowBox(HDC dc, const RECT& r, int dir, bool pushed, bool enabled) {
    FillColor(dc, r, GetSysColor(COLOR_BTNFACE));
    if (pushed) DrawEdgePair(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    else DrawRaisedEdge(dc, r);
    RECT a = r;
    if (pushed) OffsetRectBy(&a, 1, 1);
    DrawArrow(dc, a, dir, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
}

void PaintBar(HWND hwnd, HDC dc) {
    const BarState* s = StateOf<BarState>(hwnd);
    if (!s) return;
    const bool enabled = IsWindowEnabled(hwnd);
    // The track: a checker of the highlight and the face, as the period drew it.
    ControlColors(hwnd, dc, WM_CTLCOLORSCROLLBAR);
    for (Part part : {kPageUp, kPageDown}) {
        const RECT r = PartRect(hwnd, s, part);
        const bool pushed = s->pressed == part && s->over;
        FillColor(dc, r, GetSysColor(pushed ? COLOR_3DDKSHADOW : COLOR_BTNFACE));
        // The start of each row is chosen so that x and y are both even or both odd: left 5 in row
        // 2 starts at x 6. The pattern is thus fixed to the client area and does not shift as the
        // thumb changes where a track piece begins.
        if (!pushed)
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left + ((y + r.left) & 1); x < r.right; x += 2) SetPixel(dc, x, y, GetSysColor(COLOR_BTNHIGHLIGHT));
    }
    const bool vertical = Vertical(hwnd);
    DrawArrowBox(dc, PartRect(hwnd, s, kLineUp), vertical ? 0 : 2, s->pressed == kLineUp && s->over,
                 enabled && s->arrowsEnabled[0]);
    DrawArrowBox(dc, PartRect(hwnd, s, kLineDown), vertical ? 1 : 3, s->pressed == kLineDown && s->over,
                 enabled && s->arrowsEnabled[1]);
    const RECT thumb = PartRect(hwnd, s, kThumb);
    if (enabled && thumb.right > thumb.left && thumb.bottom > thumb.top) {
        FillColor(dc, thumb, GetSysColor(COLOR_BTNFACE));
        DrawRaisedEdge(dc, thumb);
    }
}

// Tells the parent synchronously, so it may already have sent SBM_SETPOS back when this returns.
// The position has only 16 bits in wParam: 70000 arrives as 4464. A parent with a larger range
// reads nTrackPos through SBM_GETSCROLLINFO instead.
void Send(HWND hwnd, WORD code, int pos = 0) {
    if (HWND parent = GetParent(hwnd))
        SendMessageA(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
                     static_cast<WPARAM>(MAKELONG(code, static_cast<WORD>(pos))), static_cast<LPARAM>(hwnd));
}

// The code of a part that repeats while held.
WORD CodeOf(Part part) {
    // Callers rule out kNone and kThumb first, so the default stands for kLineDown alone.
    switch (part) {
        case kLineUp: return SB_LINEUP;
        case kPageUp: return SB_PAGEUP;
        case kPageDown: return SB_PAGEDOWN;
        default: return SB_LINEDOWN;
    }
}

// The position a point along the bar stands for, with the thumb taken at grab.
int PositionAt(HWND hwnd, const BarState* s, int along) {
    const Layout l = LayoutOf(hwnd, s);
    const int room = l.length - 2 * l.arrow - l.thumbSize;
    // No thumb travel means only one position, and the division below would be by zero.
    if (room <= 0) return s->min;
    const int offset = std::clamp(along - s->grab - l.arrow, 0, room);
    return s->min + static_cast<int>(static_cast<long long>(TopPosition(s) - s->min) * offset / room);
}

// Copies just the fields that the mask names, then calls Keep once. Checking after each field
// would be wrong: going from 0 to 10 to a range of 0 to 500 with position 300, a check against the
// old range would cut 300 to 10.
void SetFields(HWND hwnd, BarState* s, const SCROLLINFO& si, BOOL redraw) {
    if (si.fMask & SIF_RANGE) {
        s->min = si.nMin;
        s->max = si.nMax;
    }
    if (si.fMask & SIF_PAGE) s->page = si.nPage;
    if (si.fMask & SIF_POS) s->pos = si.nPos;
    Keep(s);
    if (redraw) InvalidateRect(hwnd, nullptr, FALSE);
}

LRESULT BarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    BarState* s = ManageState<BarState>(hwnd, message);
    if (!s) return DefWindowProcA(hwnd, message, wParam, lParam);
    if (HandlePaint(hwnd, message, wParam, PaintBar)) return 0;
    switch (message) {
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case SBM_SETPOS: {
            // The reply is the position before the change; SBM_SETSCROLLINFO below replies with
            // the one after it, as clamped.
            const int old = s->pos;
            s->pos = static_cast<int>(static_cast<LONG>(wParam));
            Keep(s);
            if (lParam) InvalidateRect(hwnd, nullptr, FALSE);
            return old;
        }
        case SBM_GETPOS: return s->pos;
        case SBM_SETRANGE:
        case SBM_SETRANGEREDRAW: {
            const int old = s->pos;
            SCROLLINFO si{sizeof si, SIF_RANGE, static_cast<int>(static_cast<LONG>(wParam)),
                          static_cast<int>(static_cast<LONG>(lParam)), 0, 0, 0};
            SetFields(hwnd, s, si, message == SBM_SETRANGEREDRAW);
            return old;
        }
        // Either pointer may be null; that end is then left out.
        case SBM_GETRANGE:
            if (wParam) *reinterpret_cast<INT*>(wParam) = s->min;
            if (lParam) *reinterpret_cast<INT*>(lParam) = s->max;
            return 0;
        case SBM_SETSCROLLINFO: {
            const auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
            // A structure of another size is refused before any field is read.
            if (!si || si->cbSize != sizeof(SCROLLINFO)) return 0;
            SetFields(hwnd, s, *si, static_cast<BOOL>(wParam));
            return s->pos;
        }
        case SBM_GETSCROLLINFO: {
            auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
            if (!si || si->cbSize != sizeof(SCROLLINFO)) return FALSE;
            if (si->fMask & SIF_RANGE) {
                si->nMin = s->min;
                si->nMax = s->max;
            }
            if (si->fMask & SIF_PAGE) si->nPage = s->page;
            if (si->fMask & SIF_POS) si->nPos = s->pos;
            // The full position of a drag in progress, not cut to 16 bits; outside a drag it
            // equals pos.
            if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s->pressed == kThumb ? s->trackPos : s->pos;
            return TRUE;
        }
        case SBM_ENABLE_ARROWS:
            // ESB_DISABLE_LTUP 1, ESB_DISABLE_RTDN 2.
            s->arrowsEnabled[0] = !(wParam & 1);
            s->arrowsEnabled[1] = !(wParam & 2);
            InvalidateRect(hwnd, nullptr, FALSE);
            return TRUE;
        case WM_LBUTTONDOWN:
        // The class has CS_DBLCLKS, so the second of two quick presses arrives as a double click.
        // Treating it as a press lets fast clicking scroll a step each time.
        case WM_LBUTTONDBLCLK: {
            if (StyleOf(hwnd) & WS_TABSTOP) SetFocus(hwnd);
            const POINT p = MousePoint(lParam);
            s->pressed = HitPart(hwnd, s, p);
            s->over = true;
            if (s->pressed == kNone) return 0;
            // A disabled arrow takes no press: pressed goes back to kNone, so neither the timer
            // nor the button's release sends anything, SB_ENDSCROLL included.
            if ((s->pressed == kLineUp && !s->arrowsEnabled[0]) || (s->pressed == kLineDown && !s->arrowsEnabled[1])) {
                s->pressed = kNone;
                return 0;
            }
            if (s->pressed == kThumb) {
                const Layout l = LayoutOf(hwnd, s);
                s->grab = (Vertical(hwnd) ? p.y : p.x) - l.thumbStart;
                s->trackPos = s->pos;
            } else {
                Send(hwnd, CodeOf(s->pressed));
                SetTimer(hwnd, kRepeatTimer, kFirstDelay, nullptr);
            }
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        case WM_MOUSEMOVE: {
            if (s->pressed == kNone) return 0;
            const POINT p = MousePoint(lParam);
            if (s->pressed == kThumb) {
                const int at = PositionAt(hwnd, s, Vertical(hwnd) ? p.y : p.x);
                // Several mouse points can stand for one position; the parent hears only of a
                // change.
                if (at != s->trackPos) {
                    s->trackPos = at;
                    Send(hwnd, SB_THUMBTRACK, at);
                    InvalidateRect(hwnd, nullptr, FALSE);
                }
                return 0;
            }
            // Leaving the pressed part pops it up and holds back the repeats without ending the
            // press. Coming back onto it resumes both.
            const bool over = HitPart(hwnd, s, p) == s->pressed;
            if (over != s->over) {
                s->over = over;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        }
        case WM_TIMER:
            if (wParam != kRepeatTimer) return 0;
            if (s->pressed != kNone && s->pressed != kThumb && s->over) {
                // A page press stops once the thumb reaches the mouse.
                Send(hwnd, CodeOf(s->pressed));
                // Setting the same timer again replaces its interval, which turns the long first
                // delay into the short one.
                SetTimer(hwnd, kRepeatTimer, kRepeatDelay, nullptr);
            }
            return 0;
        case WM_LBUTTONUP: {
            if (s->pressed == kNone) return 0;
            KillTimer(hwnd, kRepeatTimer);
            // Sent while pressed is still kThumb, so that a parent asking for nTrackPos in its
            // handler gets the dragged position rather than the old pos.
            if (s->pressed == kThumb) Send(hwnd, SB_THUMBPOSITION, s->trackPos);
            // Cleared before SB_ENDSCROLL, by which time the bar counts as released.
            s->pressed = kNone;
            Send(hwnd, SB_ENDSCROLL);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        }
        case WM_KEYDOWN: {
            constexpr WPARAM kPrior = 0x21, kNext = 0x22, kEnd = 0x23, kHome = 0x24;
            WORD code;
            switch (wParam) {
                case VK_UP:
                case VK_LEFT: code = SB_LINEUP; break;
                case VK_DOWN:
                case VK_RIGHT: code = SB_LINEDOWN; break;
                case kPrior: code = SB_PAGEUP; break;
                case kNext: code = SB_PAGEDOWN; break;
                case kHome: code = SB_TOP; break;
                case kEnd: code = SB_BOTTOM; break;
                default: return 0;
            }
            // A key has no held state here: each WM_KEYDOWN, auto-repeated ones too, is a complete
            // scroll with its own SB_ENDSCROLL. The arrow keys of both directions work on either
            // kind of bar.
            Send(hwnd, code);
            Send(hwnd, SB_ENDSCROLL);
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS: s->focused = message == WM_SETFOCUS; return 0;
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
        case WM_ERASEBKGND: return 1;
        default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

WNDPROC ScrollBarWindowProc() { return BarProc; }
