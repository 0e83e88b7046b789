/*
 * Connects window scroll bars with content that moves the opposite way: a bar position that rises
 * by 20 scrolls the content by -20. The controller holds a counted reference to a target and asks
 * it for its window, content rectangle and step sizes. UpdateScrollBars derives range, page and
 * position from the content rectangle, while HandleScrollMessage turns bar messages into steps or
 * thumb moves that end in the target's ScrollBy. Bar 0 is horizontal and bar 1 vertical
 * throughout.
 */
#include "core/scrolling/scrolling.h"

#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/windows/window.h"

PLX_DEFINE_ABSTRACT_CLASS(ScrollingWindow, CVCOMObject)
PLX_INTERFACE_MAP_BEGIN(ScrollingWindow)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_IScrollingWindow, IScrollingWindow)
PLX_INTERFACE_MAP_END()

PLX_DEFINE_ABSTRACT_CLASS(AbstractScrollController, CVCOMObject)
PLX_INTERFACE_MAP_BEGIN(AbstractScrollController)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_IScrollController, IScrollController)
PLX_INTERFACE_MAP_END()

// --- scroll-bar operations ----------------------------------------------------

UINT GetScrollPage(HWND window, int bar) {
    SCROLLINFO si{sizeof si, SIF_PAGE};
    // Falls back to a page of 1 when the bar gives no information.
    return GetScrollInfo(window, bar, &si) ? si.nPage : 1;
}

int SetScrollPage(HWND window, int bar, UINT page, BOOL redraw) {
    SCROLLINFO si{sizeof si, SIF_PAGE, 0, 0, page, 0, 0};
    SetScrollInfo(window, bar, &si, redraw);
    return 1;
}

int GetScrollRangeInfo(HWND window, int bar, int* minimum, int* maximum, UINT* page) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE};
    if (GetScrollInfo(window, bar, &si)) {
        *minimum = si.nMin;
        *maximum = si.nMax - static_cast<int>(si.nPage);
        *page = si.nPage;
        return 1;
    }
    // Without scroll information only the plain range is known; a page of 0 and a result of 0 tell
    // the caller so.
    GetScrollRange(window, bar, minimum, maximum);
    *page = 0;
    return 0;
}

int SetScrollRangeInfo(HWND window, int bar, int minimum, int maximum, UINT page, BOOL redraw) {
    SCROLLINFO probe{sizeof probe, SIF_RANGE | SIF_PAGE};
    if (GetScrollInfo(window, bar, &probe)) {
        // Windows lets a bar's position go no further than nMax - page + 1, so the page less one
        // is added to make maximum itself reachable. A maximum of 50 with a page of 50 gives nMax
        // = 99.
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, minimum, maximum + static_cast<int>(page) - 1, page, 0, 0};
        SetScrollInfo(window, bar, &si, redraw);
        return 1;
    }
    // The fallback cannot carry a page size, so page is dropped and 0 is returned.
    SetScrollRange(window, bar, minimum, maximum, redraw);
    return 0;
}

// --- the scrolling window ---------------------------------------------------------

STDMETHODIMP ScrollingWindow::SetScrollWindow(HWND window) {
    window_ = window;
    return S_OK;
}

STDMETHODIMP ScrollingWindow::GetLineSize(int bar, LONG* out, const RECT* client) {
    if (!out) return E_POINTER;
    *out = kScrollLineSize;
    return S_OK;
}

STDMETHODIMP ScrollingWindow::GetPageSize(int bar, LONG* out, const RECT* client) {
    if (!out || !client) return E_POINTER;
    LONG extent = bar == 0 ? client->right - client->left : client->bottom - client->top;
    *out = static_cast<LONG>(static_cast<LONGLONG>(extent) * 3 / 4);
    return S_OK;
}

// --- the scroll controller ------------------------------------------------------

AbstractScrollController::~AbstractScrollController() {
    if (target_) target_->Release();
}

STDMETHODIMP AbstractScrollController::SetScrollTarget(IScrollingWindow* target) {
    // AddRef comes before Release so that setting the same target again cannot destroy it in
    // between. A null target just drops the old one.
    if (target) target->AddRef();
    if (target_) target_->Release();
    target_ = target;
    state_ = 0;
    return S_OK;
}

STDMETHODIMP AbstractScrollController::UpdateScrollBars() {
    if (!target_) return E_UNEXPECTED;
    HWND window = 0;
    HRESULT hr = target_->GetScrollWindow(&window);
    if (FAILED(hr)) return hr;
    RECT c{}, r{};
    GetClientRect(window, &c);
    hr = target_->GetContentRect(&r, &c);
    if (FAILED(hr)) return hr;

    // Empty space right of or below the content is taken up first.
    LONG dx = c.right - r.right;
    LONG dy = c.bottom - r.bottom;
    if (dx > 0 || dy > 0) {
        if (dx < 0) dx = 0;
        if (dy < 0) dy = 0;
        // The shift stops where the content's near edge meets the client's. With a client of 0 to
        // 100 and content from -10 to 80, the gap is 20 but dx becomes 10, which puts the left
        // edge at 0.
        if (dx > 0 && r.left + dx > c.left) dx = c.left - r.left;
        if (dy > 0 && r.top + dy > c.top) dy = c.top - r.top;
        target_->ScrollBy(dx, dy, TRUE);
        // The scroll has moved the content, so the rectangle must be read again before the bars
        // are set from it.
        hr = target_->GetContentRect(&r, &c);
        if (FAILED(hr)) return hr;
    }

    for (int bar = 0; bar < 2; ++bar) {
        LONG low = bar == 0 ? r.left : r.top;
        LONG extent = bar == 0 ? r.right - r.left : r.bottom - r.top;
        LONG page = bar == 0 ? c.right - c.left : c.bottom - c.top;
        // The range starts at half the extent below zero. An extent of 400 and a page of 100 give
        // -200 to 100; content at offset 0 has position -200, and at -300 it has 100, the end. For
        // extents up to 65535 this keeps positions within the signed 16 bits that
        // HandleScrollMessage reads.
        int minimum = -static_cast<int>(static_cast<DWORD>(extent) / 2);
        int maximum = static_cast<int>(extent - page + minimum);
        // Not redrawn here, as the SetScrollPos that follows redraws the bar once with both
        // changes.
        SetScrollRangeInfo(window, bar, minimum, maximum, static_cast<UINT>(page), FALSE);
        SetScrollPos(window, bar, minimum - low, TRUE);
    }
    return S_OK;
}

HRESULT AbstractScrollController::ScrollBarBy(int bar, int amount) {
    if (!target_) return E_UNEXPECTED;
    HWND window = 0;
    HRESULT hr = target_->GetScrollWindow(&window);
    if (FAILED(hr)) return hr;
    int old[2] = {GetScrollPos(window, 0), GetScrollPos(window, 1)};
    SetScrollPos(window, bar, old[bar] + amount, TRUE);
    // The bar limits the position to its range, so it is read back and the content moves only by
    // what was accepted. From 95 with an amount of 16 and an end of 100, moved is -5.
    int accepted = GetScrollPos(window, bar);
    LONG moved = old[bar] - accepted;
    return target_->ScrollBy(bar == 0 ? moved : 0, bar == 0 ? 0 : moved, TRUE);
}

STDMETHODIMP AbstractScrollController::ScrollFromBarPosition(int bar, int oldPosition, int newPosition, BOOL redraw) {
    if (!target_) return E_UNEXPECTED;
    // Moves only the content; the caller sets the bar's position itself.
    LONG moved = oldPosition - newPosition;
    return target_->ScrollBy(bar == 0 ? moved : 0, bar == 0 ? 0 : moved, redraw);
}

// The target's line or page size for the window's client area, negated
// when backward, taken by the bar.
HRESULT AbstractScrollController::StepScroll(int bar, BOOL backward, bool page) {
    if (!target_) return E_UNEXPECTED;
    HWND window = 0;
    HRESULT hr = target_->GetScrollWindow(&window);
    if (FAILED(hr)) return hr;
    RECT c{};
    GetClientRect(window, &c);
    LONG amount = 0;
    hr = page ? target_->GetPageSize(bar, &amount, &c) : target_->GetLineSize(bar, &amount, &c);
    if (FAILED(hr)) return hr;
    return ScrollBarBy(bar, backward ? -amount : amount);
}

STDMETHODIMP AbstractScrollController::LineScroll(int bar, BOOL backward) { return StepScroll(bar, backward, false); }

STDMETHODIMP AbstractScrollController::PageScroll(int bar, BOOL backward) { return StepScroll(bar, backward, true); }

STDMETHODIMP AbstractScrollController::HandleScrollMessage(UINT message, DWORD code) {
    int bar = message == WM_VSCROLL ? SB_VERT : SB_HORZ;
    switch (LOWORD(code)) {
    // The horizontal codes for left and right share their values with the up and down codes, so
    // these cases serve both bars.
    case SB_LINEUP: return LineScroll(bar, TRUE);
    case SB_LINEDOWN: return LineScroll(bar, FALSE);
    case SB_PAGEUP: return PageScroll(bar, TRUE);
    case SB_PAGEDOWN: return PageScroll(bar, FALSE);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        if (!target_) return E_UNEXPECTED;
        HWND window = 0;
        HRESULT hr = target_->GetScrollWindow(&window);
        if (FAILED(hr)) return hr;
        // The position arrives as 16 bits and must be sign-extended, because the range starts
        // below zero: 0xFF38 means -200.
        int position = static_cast<SHORT>(HIWORD(code));
        // The old position is read from the bar, so this has to come before SetScrollPos stores
        // the new one. The bar is redrawn only on the final SB_THUMBPOSITION, not while the thumb
        // is being dragged.
        hr = ScrollFromBarPosition(bar, GetScrollPos(window, bar), position, TRUE);
        SetScrollPos(window, bar, position, LOWORD(code) == SB_THUMBPOSITION);
        return hr;
    }
    // Other codes, such as SB_ENDSCROLL, need no movement and count as handled.
    default: return S_OK;
    }
}
