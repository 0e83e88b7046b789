/*
 * Moves a drawing view's contents by pixels and keeps in step what depends on the position: the
 * scroll bars, the device origin, the rulers, the window's pixels and the state stored for the
 * page. ScrollCommand and ScrollToPageEdge both end in ScrollView, which limits each axis through
 * ApplyAxis and reports in the record how far it really moved. LayoutRulers stands apart and
 * places the ruler windows along the top and left of the client area.
 */
#include "drawwin/view/view_scrolling.h"

#include <algorithm>

#include "core/base/app_control_block.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_mapping.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/page_view_state.h"
#include "drawwin/view/view_window.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/scrolling/scroll_window.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"
#include "shell/commands/command_table.h"

namespace {

constexpr ErrorCode kErrNoView = 8304;
constexpr INT kEdgeInset = 8;

LONG Dpi(bool vertical) {
    return std::max<LONG>(vertical ? rsvd_appcb.ScreenLogPixelsY : rsvd_appcb.ScreenLogPixelsX, 1);
}

bool IsWindows95() { return rsvd_appcb.PlatformKind == 'x'; }

// The range of positions of one axis and the position now: the scroll bar's
// when the window has one, else the scrollable extent's with the drawing
// area as the page.
void ScrollRange(DrawingViewRecord* view, int bar, INT* low, INT* high, INT* position) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    // A scroll bar's maximum is inclusive, so the last position it can reach is nMax - nPage + 1:
    // a range of 0 to 999 with a page of 200 ends at 800.
    if (view->viewWindow && GetScrollInfo(view->viewWindow, bar, &si)) {
        *low = si.nMin;
        *high = si.nPage ? si.nMax - static_cast<INT>(si.nPage) + 1 : si.nMax;
        *position = si.nPos;
    } else {
        RECT area;
        GetDrawingArea(view, nullptr, &area, nullptr);
        const bool vertical = bar == SB_VERT;
        *low = vertical ? view->scrollExtent.top : view->scrollExtent.left;
        *high = vertical ? view->scrollExtent.bottom - (area.bottom - area.top)
                         : view->scrollExtent.right - (area.right - area.left);
        *position = vertical ? area.top : area.left;
    }
    // An extent smaller than the drawing area would end before it starts; the range then shrinks
    // to its low end.
    if (*high < *low) *high = *low;
}

// Clamps the amount so that the position stays in range; moves the bar.
INT ApplyAxis(DrawingViewRecord* view, int bar, INT amount, INT* kept) {
    // A zero amount returns before kept is written, so the stored scroll position stays as it was.
    if (amount == 0) return 0;
    INT low, high, position;
    ScrollRange(view, bar, &low, &high, &position);
    // The sum is formed in 64 bits so that a huge amount cannot overflow before it is clamped.
    const long long wanted = static_cast<long long>(position) + amount;
    // The upper limit is never below the present position, so a view already past its range is not
    // pulled back. With high 800 and position 900, an amount of 50 applies 0, while -30 moves to
    // 870 and applies in full.
    const INT next = static_cast<INT>(std::clamp<long long>(wanted, low, std::max(high, position)));
    const INT applied = next - position;
    if (view->viewWindow) SetScrollPos(view->viewWindow, bar, next, TRUE);
    *kept = next;
    return applied;
}

// An odd count drops 1.
INT EvenPixels(INT n) { return n % 2 ? n - 1 : n; }

}  // namespace

void LayoutRulers(DrawingViewRecord* view) {
    if (!view->viewWindow || !view->rulerCornerWindow) return;
    RECT c;
    GetClientRect(view->viewWindow, &c);
    if (!IsWindows95()) c.top += 1;
    // The rulers are a sixth of an inch thick, 16 pixels at 96 per inch; except on platform kind
    // 'x' the left column is one pixel wider and the whole layout starts one pixel lower.
    const INT w = Dpi(false) / 6, h = Dpi(true) / 6, wide = w + (IsWindows95() ? 0 : 1);
    const UINT flags = SWP_NOACTIVATE | SWP_FRAMECHANGED;
    // Each window is inserted behind the one placed before it, so the corner stays on top, then
    // the horizontal ruler, then the vertical one.
    SetWindowPos(view->rulerCornerWindow, HWND_TOP, c.left, c.top, wide, h, flags);
    if (view->horzRulerWindow)
        SetWindowPos(view->horzRulerWindow, view->rulerCornerWindow, c.left + wide, c.top, c.right - c.left - wide, h,
                     flags);
    if (view->vertRulerWindow)
        SetWindowPos(view->vertRulerWindow, view->horzRulerWindow ? view->horzRulerWindow : view->rulerCornerWindow,
                     c.left, c.top + h, wide, c.bottom - c.top - h, flags);
}

// From here on only the applied amounts count, not the requested ones: at the end of a range both
// are 0 and nothing is shifted, drawn or stored.
ErrorCode ScrollView(DrawingViewRecord* view, ScrollRecord* record) {
    if (!view) return ReportError(kErrNoView, nullptr, __LINE__);
    const INT ax = ApplyAxis(view, SB_HORZ, record->horizontal, &view->scrollPosX);
    const INT ay = ApplyAxis(view, SB_VERT, record->vertical, &view->scrollPosY);
    // The origin moves against the scroll: scrolling right by 10 puts the page 10 pixels further
    // left.
    view->originDeviceX -= ax;
    view->originDeviceY -= ay;
    // A device context held for a drag has its own viewport origin and has to follow, or the drag
    // would draw at the old place.
    if (view->dragDC) OffsetViewportOrigin(view->dragDC, -ax, -ay);
    if (ax && view->horzRulerWindow) ScrollWindow(view->horzRulerWindow, -ax, 0, nullptr, nullptr);
    // The vertical ruler's labels stand across their marks' strips, so a
    // strip painted alone cuts them: that ruler is drawn again whole.
    if (ay && view->vertRulerWindow) InvalidateRect(view->vertRulerWindow, nullptr, FALSE);
    if ((ax || ay) && view->viewWindow) {
        RECT area;
        GetDrawingArea(view, &area, nullptr, nullptr);
        // What the rulers cover does not scroll into sight: the moved part
        // starts under them, and the view's band they leave free above
        // them (the ruler row starts one pixel down) is drawn afresh.
        RECT kept = area;
        if (view->horzRulerWindow && IsWindowVisible(view->horzRulerWindow)) {
            RECT ruler{};
            GetWindowRect(view->horzRulerWindow, &ruler);
            POINT top{ruler.left, ruler.top}, bottom{ruler.right, ruler.bottom};
            ScreenToClient(view->viewWindow, &top);
            ScreenToClient(view->viewWindow, &bottom);
            kept.top = std::max(kept.top, bottom.y);
            RECT client{};
            GetClientRect(view->viewWindow, &client);
            if (top.y > client.top) {
                const RECT band{area.left, client.top, area.right, top.y};
                InvalidateRect(view->viewWindow, &band, TRUE);
            }
        }
        // The same rectangle is both the part moved and the clip, so the shifted pixels never land
        // on the rulers or the band above them.
        ScrollWindow(view->viewWindow, -ax, -ay, &kept, &kept);
        if (record->update) UpdateWindow(view->viewWindow);
    }
    if ((ax || ay) && view->shownSheetRef) {
        PageRect page;
        GetDrawingArea(view, nullptr, nullptr, &page);
        SetPageViewState(view->shownSheetRef, view->shownSheetId, (page.left + page.right) / 2,
                         (page.top + page.bottom) / 2, view->setZoom);
    }
    record->horizontalApplied = ax;
    record->verticalApplied = ay;
    return 0;
}

WORD ScrollCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    if (context->phase == kPhaseDescribe) {
        if (auto* p = static_cast<CommandProperties*>(parameter)) {
            p->level = kLevelWindow;
            p->parameterSize = sizeof(ScrollRecord);
            p->flags = (p->flags | kPropNoUndo) & ~kPropRepeatable;  // the window moves, not the document
        }
        return 0;
    }
    if (context->phase != kPhaseDo) return 0;
    auto* record = static_cast<ScrollRecord*>(parameter);
    // The size is tested before ScrollView runs, because it writes the applied amounts into the
    // record and reads update from its last bytes.
    if (!record || record->size < sizeof(ScrollRecord)) return ReportError(kErrNullRef, nullptr, __LINE__);
    return ScrollView(GetDrawingView(context->commandWindow), record);
}

ErrorCode ScrollToPageEdge(DrawingViewRecord* view, WORD edges) {
    if (!view) return ReportError(kErrNoView, nullptr, __LINE__);
    double width = 0, height = 0;
    if (view->shownSheetRef) GetViewExtent(view->shownSheetRef, view->shownSheetId, &width, &height);
    RECT area;
    GetDrawingArea(view, &area, nullptr, nullptr);
    ScrollRecord r = {};
    r.size = sizeof r;
    r.update = 1;
    auto at = [&](double x, double y) {
        POINT p;
        const PagePoint page = {x, y};
        PageToWindow(view, &page, &p);
        return p;
    };
    // Left wins over right, and bottom over top, when both bits are set. Each amount is the way
    // from the edge's present window point to its place 8 pixels inside the area: a left edge at
    // 108 with the area starting at 0 gives 100, which brings it to 8.
    if (edges & kEdgeLeft)
        r.horizontal = at(0, 0).x - (area.left + kEdgeInset);
    else if (edges & kEdgeRight)
        r.horizontal = at(width, 0).x - (area.right - kEdgeInset);
    // Page y runs upwards, so 0 is the bottom edge and height the top.
    if (edges & kEdgeBottom)
        r.vertical = at(0, 0).y - (area.bottom - kEdgeInset);
    else if (edges & kEdgeTop)
        r.vertical = at(0, height).y - (area.top + kEdgeInset);
    // Rounding goes downwards for either sign: 7 becomes 6 and -5 becomes -6.
    r.horizontal = EvenPixels(r.horizontal);
    r.vertical = EvenPixels(r.vertical);
    return ScrollView(view, &r);
}
