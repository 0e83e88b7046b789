#include "shell/windows/scrolling_panes.h"

#include <algorithm>

#include "core/component/class_table.h"
#include "platform/user/windows/painting.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/windows/window.h"
#include "shell/windows/system_metrics.h"

PLX_DEFINE_CLASS(DRWScrollingWindow, ScrollingWindow, CLSID_DRWScrollingWindow, IID_IScrollingWindow,
                 kClassKindGeneral, 0)
PLX_EMPTY_INTERFACE_MAP(DRWScrollingWindow)
PLX_DEFINE_CLASS(DRWScrollController, AbstractScrollController, CLSID_DRWScrollController, IID_IScrollController,
                 kClassKindGeneral, 0)
PLX_EMPTY_INTERFACE_MAP(DRWScrollController)
PLX_DEFINE_CLASS(ScrollController, AbstractScrollController, CLSID_ScrollController, IID_IScrollController,
                 kClassKindGeneral, 0)
PLX_EMPTY_INTERFACE_MAP(ScrollController)
PLX_DEFINE_CLASS(ICNScrollingWindow, ScrollingWindow, CLSID_ICNScrollingWindow, IID_IScrollingWindow,
                 kClassKindGeneral, 0)
PLX_EMPTY_INTERFACE_MAP(ICNScrollingWindow)
PLX_DEFINE_CLASS(FWScrollingWindow, ScrollingWindow, CLSID_FWScrollingWindow, IID_IScrollingWindow,
                 kClassKindGeneral, 0)
PLX_EMPTY_INTERFACE_MAP(FWScrollingWindow)

namespace {

LONG Ceil8(LONG v) { return (v + 7) & ~7L; }

// Moves the window's pixels; until the layer scrolls pixels the part is
// painted again.
void ScrollPixels(HWND window, LONG dx, LONG dy, const RECT* within) {
    if (window && (dx || dy)) InvalidateRect(window, within, TRUE);
}

constexpr int kRulerFraction = 6;  // a ruler is a sixth of an inch

}  // namespace

RECT DrawingScrollExtent(const ScrollPaneView& view, const RECT& r) {
    const LONG dx = view.originX + r.left, dy = view.originY + r.top;
    const RECT page{view.page.left + dx, view.page.top + dy, view.page.right + dx, view.page.bottom + dy};
    RECT out{};
    out.left = std::min(r.left, page.left);
    out.top = std::min(r.top, page.top);
    out.right = out.left + Ceil8(std::max(page.right, r.right) - out.left) + 8;
    out.bottom = out.top + Ceil8(std::max(page.bottom, r.bottom) - out.top) + 8;
    return out;
}

RECT IconEditorScrollExtent(const ScrollPaneView& view, const RECT& r) {
    const LONG dx = view.originX + r.left, dy = view.originY + r.top;
    RECT out{view.page.left + dx, view.page.top + dy, view.page.right + dx, view.page.bottom + dy};
    out.right = std::max(out.right, r.right);
    out.bottom = std::max(out.bottom, r.bottom);
    return out;
}

RECT FormgridScrollExtent(const ScrollPaneView& view, const RECT& r) {
    RECT out{};
    out.left = view.originX + r.left;
    out.top = view.originY + r.top;
    LONG width = view.gridWidth + 2;
    width += width & 1;  // the smallest even number at least w + 2
    const LONG height = ((view.gridHeight + 3) & ~3L) + 4;
    out.right = std::max(out.left + width, r.right);
    out.bottom = std::max(out.top + height, r.bottom);
    return out;
}

// --- the panes' scrolling windows --------------------------------------------------

const ScrollPaneKind kDrawingPane{&DrawingScrollExtent, 32, 32, true, false};
const ScrollPaneKind kIconEditorPane{&IconEditorScrollExtent, 30, 30, false, false};
const ScrollPaneKind kFormgridPane{&FormgridScrollExtent, 48, 32, false, true};

STDMETHODIMP PaneScrollingWindow::GetContentRect(RECT* out, const RECT* client) {
    if (!out || !client || !view) return E_POINTER;
    *out = kind_.extent(*view, *client);
    return S_OK;
}

STDMETHODIMP PaneScrollingWindow::GetScrollWindow(HWND* out) {
    if (!out) return E_POINTER;
    *out = view ? view->window : 0;
    return *out ? S_OK : E_FAIL;
}

STDMETHODIMP PaneScrollingWindow::GetLineSize(int bar, LONG* out, const RECT*) {
    if (!out) return E_POINTER;
    *out = bar == 0 ? kind_.lineAcross : kind_.lineDown;
    return S_OK;
}

STDMETHODIMP PaneScrollingWindow::ScrollBy(LONG dx, LONG dy, BOOL now) {
    if (!view) return E_UNEXPECTED;
    view->originX += dx;
    view->originY += dy;
    pendingDx += dx;
    pendingDy += dy;
    RECT within{};
    if (kind_.rulers) {
        if (dx && view->horizontalRuler) {
            ScrollPixels(view->horizontalRuler, dx, 0, nullptr);
            UpdateWindow(view->horizontalRuler);
        }
        if (dy && view->verticalRuler) {
            ScrollPixels(view->verticalRuler, 0, dy, nullptr);
            UpdateWindow(view->verticalRuler);
        }
        if (!now && !scrollNow) return S_OK;
        // The pane moves within its client area less the rulers.
        GetClientRect(view->window, &within);
        if (view->verticalRuler) within.left += 96 / kRulerFraction + (IsWindows95Looks() ? 0 : 1);
        if (view->horizontalRuler) within.top += 96 / kRulerFraction;
    }
    ScrollPixels(kind_.cells ? view->cellWindow : view->window, pendingDx, pendingDy, kind_.rulers ? &within : nullptr);
    if (kind_.rulers && view->afterScroll) view->afterScroll(view);
    pendingDx = pendingDy = 0;
    return S_OK;
}

HRESULT DRWScrollController::ScrollBarBy(int bar, int amount) {
    if (!target_) return E_UNEXPECTED;
    HWND window = 0;
    HRESULT hr = target_->GetScrollWindow(&window);
    if (FAILED(hr)) return hr;
    const int position = GetScrollPos(window, bar);
    int minimum = 0, maximum = 0;
    UINT page = 0;
    GetScrollRangeInfo(window, bar, &minimum, &maximum, &page);
    // A step past the range grows the range to take it, within 16 bits.
    if (amount < 0 && position + amount < minimum) {
        const int grown = std::max({position + amount, -32768, maximum - 65535});
        amount = grown - position;
        SetScrollRangeInfo(window, bar, grown, maximum, page, TRUE);
    } else if (amount > 0 && position + amount > maximum) {
        const int grown = std::min({position + amount, 32767, minimum + 65535});
        amount = grown - position;
        SetScrollRangeInfo(window, bar, minimum, grown, page, TRUE);
    }
    return AbstractScrollController::ScrollBarBy(bar, amount);
}

// --- attaching ---------------------------------------------------------------------

namespace {

template <class Window, class Controller>
int AttachScroll(ScrollPaneView* view) {
    if (!view) return 0;
    view->controller = nullptr;
    auto* window = static_cast<Window*>(Window::Create(nullptr));
    if (!window) return 0;
    auto* controller = static_cast<Controller*>(Controller::Create(nullptr));
    IScrollingWindow* scrolling = window;
    if (!controller) {
        scrolling->Release();
        return 0;
    }
    window->view = view;
    scrolling->SetScrollWindow(view->window);
    IScrollController* control = controller;
    control->SetScrollTarget(scrolling);  // the controller holds the window
    scrolling->Release();
    view->controller = control;  // the creation reference
    return 1;
}

void Detach(ScrollPaneView* view) {
    if (view && view->controller) view->controller->SetScrollTarget(nullptr);
}

void ReleaseScroll(ScrollPaneView* view) {
    if (!view || !view->controller) return;
    view->controller->Release();
    view->controller = nullptr;
}

HRESULT Forward(ScrollPaneView* view, UINT message, DWORD code) {
    return view && view->controller ? view->controller->HandleScrollMessage(message, code) : E_UNEXPECTED;
}

}  // namespace

int AttachDrawingScroll(ScrollPaneView* view) {
    if (view) view->page = RECT{};
    return AttachScroll<DRWScrollingWindow, DRWScrollController>(view);
}
void DetachDrawingScroll(ScrollPaneView* view) {
    Detach(view);
    if (view) view->page = RECT{};
}
void ReleaseDrawingScroll(ScrollPaneView* view) { ReleaseScroll(view); }
HRESULT ForwardDrawingScroll(ScrollPaneView* view, UINT message, DWORD code) { return Forward(view, message, code); }

int AttachIconEditorScroll(ScrollPaneView* view) { return AttachScroll<ICNScrollingWindow, ScrollController>(view); }
void DetachIconEditorScroll(ScrollPaneView* view) { Detach(view); }
void ReleaseIconEditorScroll(ScrollPaneView* view) { ReleaseScroll(view); }
HRESULT ForwardIconEditorScroll(ScrollPaneView* view, UINT message, DWORD code) { return Forward(view, message, code); }

int AttachFormgridScroll(ScrollPaneView* view) { return AttachScroll<FWScrollingWindow, ScrollController>(view); }
void DetachFormgridScroll(ScrollPaneView* view) { Detach(view); }
void ReleaseFormgridScroll(ScrollPaneView* view) { ReleaseScroll(view); }
HRESULT ForwardFormgridScroll(ScrollPaneView* view, UINT message, DWORD code) { return Forward(view, message, code); }
