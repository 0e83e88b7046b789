/*
 * Sizes and places the stencil areas docked in an MDI child frame, and shows, hides, closes and
 * frames its floating stencil windows. Relayout reads the available rectangle from the UI window
 * table; LayoutBorders then works out the sizes, requests the border space, sets it and places the
 * area windows, in that order. The sizes come from repeated queries to the areas, so nothing is
 * kept between layouts except the flags and pointers in BorderManager. Stencil commands find their
 * target through the manager's current position, which SendToItemView sets only while its message
 * is being handled.
 */
#include "shell/tracking/border_manager.h"

#include <algorithm>

#include "platform/user/windows/window.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "shell/tracking/border_window_calls.h"
#include "shell/tracking/floating_frame.h"
#include "shell/windows/program_windows.h"
#include "shell/windows/system_metrics.h"

namespace {

// Pixels along an axis that the docked areas may not share out; at this extent or below their
// budget is 0.
constexpr int kNoRoomExtent = 100;
constexpr WORD kSizeMinimum = 3;  // the size kinds of the docked areas' query
constexpr WORD kSizeWanted = 2;
constexpr WORD kSizeLimited = 5;
constexpr int kShowNoActivate = 8;  // SW_SHOWNA

bool AreaCounts(DockedArea* area) { return area && area->State(area->self) != 0; }


// An empty strip hides the area, and a window is made only when there is room for it. Hide is
// called without asking for a window first, so it has to cope with an area that has none yet.
void PlaceArea(DockedArea* area, HWND parent, const RECT& strip) {
    if (RectWidth(strip) <= 0 || RectHeight(strip) <= 0) {
        area->Hide(area->self);
        return;
    }
    HWND window = area->Window(area->self);
    if (!window) {
        window = area->MakeWindow(area->self, parent);
        if (!window) return;
    } else {
        RECT now = WindowRectInParent(window);
        // In place and shown: nothing to do (a hidden one is shown again).
        if (now.left == strip.left && now.top == strip.top && now.right == strip.right &&
            now.bottom == strip.bottom && IsWindowVisible(window))
            return;
    }
    MoveWindow(window, strip.left, strip.top, RectWidth(strip), RectHeight(strip), TRUE);
    ShowWindow(window, kShowNoActivate);
}

}  // namespace

// The kind and the limit go to the axis being sized, and across fills the other one. For Vertical
// both pairs are swapped and the height is returned instead of the width.
int QueryDockedSize(DockedArea* area, DockAxis axis, WORD kind, int limit, int across) {
    WORD other = kind == kSizeWanted ? 1 : 0;
    if (axis == DockAxis::Horizontal) return area->QuerySize(area->self, kind, other, SIZE{limit, across}).cx;
    return area->QuerySize(area->self, other, kind, SIZE{across, limit}).cy;
}

// An extent of 400 allows (800 - 200) / 3 = 200 pixels. An area whose limited size still exceeds
// that gets 0 and so is not shown, rather than being cut off.
int SingleSideSize(int extent, int across, DockedArea* area, DockAxis axis) {
    int most = (std::max(extent, kNoRoomExtent) * 2 - 2 * kNoRoomExtent) / 3;
    int limited = QueryDockedSize(area, axis, kSizeLimited, most, across);
    int wanted = QueryDockedSize(area, axis, kSizeWanted, most, across);
    if (limited > most) return 0;
    return std::min(limited, wanted);
}

SidePair ShareSideSizes(const BorderManager& manager, int extent, int across, DockedArea* p, DockedArea* q,
                        DockAxis axis) {
    // Sizes of 0 become empty strips in LayoutBorders, and PlaceArea hides the areas for them.
    // This is how a cleared showDocked takes effect.
    if (!manager.showDocked) return {0, 0};
    bool hasP = AreaCounts(p), hasQ = AreaCounts(q);
    if (!hasP && !hasQ) return {0, 0};
    if (!hasQ) return {SingleSideSize(extent, across, p, axis), 0};
    if (!hasP) return {0, SingleSideSize(extent, across, q, axis)};

    // For an extent of 400 each side has a budget of 100. The extent is raised to 100 first, so a
    // small frame gives 0 and not a negative budget.
    int budget = (std::max(extent, kNoRoomExtent) - kNoRoomExtent) / 3;
    auto ask = [&](DockedArea* area, WORD kind, int limit) { return QueryDockedSize(area, axis, kind, limit, across); };
    int p3 = ask(p, kSizeMinimum, budget), p2 = ask(p, kSizeWanted, budget), p5 = ask(p, kSizeLimited, budget);
    int q3 = ask(q, kSizeMinimum, budget), q2 = ask(q, kSizeWanted, budget), q5 = ask(q, kSizeLimited, budget);
    // The starting answer, with each side asked within its own budget. The branches below replace
    // one side at most, except the last, which replaces both.
    SidePair out{std::min(p2, p5), std::min(q2, q5)};
    if (p3 <= budget && q3 <= budget) {
        // What one side leaves of its budget the other may take.
        if (p2 < budget)
            out.q = std::min(ask(q, kSizeLimited, 2 * budget - p3), q2);
        else if (q2 < budget)
            out.p = std::min(ask(p, kSizeLimited, 2 * budget - q3), p2);
    } else if (p3 > budget && 2 * budget - p3 >= q3) {
        // P's minimum is over its budget, but both minimums fit the double budget. With a budget
        // of 100, a P minimum of 130 leaves 70; if Q's minimum is 50, Q is asked again within 70.
        // The next branch does the same with the sides exchanged.
        out.q = ask(q, kSizeLimited, 2 * budget - p3);
    } else if (q3 > budget && 2 * budget - q3 >= p3) {
        out.p = ask(p, kSizeLimited, 2 * budget - q3);
    } else {
        // The minimums do not fit together, so P is sized as if it were alone and Q gets nothing.
        // With a budget of 100, minimums of 130 and 90 end here, since 70 is less than 90.
        out = {SingleSideSize(extent, across, p, axis), 0};
    }
    return out;
}

HRESULT CheckBorderSpace(const RECT& client, const RECT& widths) {
    if (widths.left < 0 || widths.top < 0 || widths.right < 0 || widths.bottom < 0) return kInPlaceNoToolSpace;
    // Multiplying before dividing loses less to rounding: a height of 99 allows 79 pixels, where
    // dividing first would allow 76. Exactly four fifths is still accepted.
    if (widths.top + widths.bottom > RectHeight(client) * 4 / 5) return kInPlaceNoToolSpace;
    if (widths.left + widths.right > RectWidth(client) * 4 / 5) return kInPlaceNoToolSpace;
    return S_OK;
}

HRESULT GetMdiChildBorder(MdiChildBorderSpace* space, RECT* out) {
    if (!space->frame || !GetClientRect(space->frame, out)) return E_FAIL;
    return S_OK;
}

HRESULT RequestMdiChildBorderSpace(MdiChildBorderSpace* space, const RECT* widths) {
    RECT client{};
    if (GetMdiChildBorder(space, &client) != S_OK) return E_FAIL;
    return CheckBorderSpace(client, *widths);
}

// Null widths or a missing view count as success and move nothing. The widths are checked again
// here, against the client rectangle as it is now. For a 600 by 400 client and widths 50, 20, 0,
// 30 the view gets 50, 20, 600, 370, before the one pixel added on each side.
HRESULT SetMdiChildBorderSpace(MdiChildBorderSpace* space, const RECT* widths) {
    if (!widths || !space->view) return S_OK;
    RECT client{};
    if (GetMdiChildBorder(space, &client) != S_OK) return E_FAIL;
    if (CheckBorderSpace(client, *widths) != S_OK) return kOleInvalidRect;
    RECT r{client.left + widths->left, client.top + widths->top, client.right - widths->right,
           client.bottom - widths->bottom};
    // The view's own frame lies just outside the space except on Windows 95.
    if (!IsWindows95Looks()) r = RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
    MoveWindow(space->view, r.left, r.top, RectWidth(r), RectHeight(r), TRUE);
    return S_OK;
}

BorderUiWindow MdiChildUiWindow(MdiChildBorderSpace* space) {
    BorderUiWindow ui{};
    // The table keeps the bare pointer, so the space must live as long as the table is used.
    ui.self = space;
    ui.GetBorder = [](void* s, RECT* out) { return GetMdiChildBorder(static_cast<MdiChildBorderSpace*>(s), out); };
    ui.RequestBorderSpace = [](void* s, const RECT* w) {
        return RequestMdiChildBorderSpace(static_cast<MdiChildBorderSpace*>(s), w);
    };
    ui.SetBorderSpace = [](void* s, const RECT* w) {
        return SetMdiChildBorderSpace(static_cast<MdiChildBorderSpace*>(s), w);
    };
    ui.Window = [](void* s) { return static_cast<MdiChildBorderSpace*>(s)->frame; };
    return ui;
}

void LayoutBorders(BorderManager& manager, const RECT& r, BorderUiWindow* ui) {
    if (!ui) return;
    DockedArea** areas = manager.areas;
    SidePair vertical =
        ShareSideSizes(manager, RectHeight(r), RectWidth(r), areas[kDockTop], areas[kDockBottom], DockAxis::Vertical);
    int a = vertical.p, b = vertical.q;
    // Top and bottom are sized first and run the full width; left and right get only the height
    // that remains, so the strips never overlap at the corners.
    SidePair horizontal = ShareSideSizes(manager, RectWidth(r), RectHeight(r) - a - b, areas[kDockLeft], areas[kDockRight],
                                         DockAxis::Horizontal);
    int c = horizontal.p, d = horizontal.q;
    RECT widths{c, a, d, b};
    if (ui->RequestBorderSpace(ui->self, &widths) != S_OK) {
        // A refusal clears the sizes as well as the widths. SetBorderSpace then gives all the
        // space back to the view, and the strips come out empty, which hides the areas.
        widths = RECT{0, 0, 0, 0};
        a = b = c = d = 0;
    }
    ui->SetBorderSpace(ui->self, &widths);
    HWND parent = ui->Window(ui->self);
    // The order must follow DockSide, because the loop uses one index for strips and areas. With r
    // 0, 0, 600, 400, a = 50, c = 80 and the rest 0, the left strip is 0, 50, 80, 400 and the
    // right one is empty.
    const RECT strips[4] = {
        {r.left, r.top + a, r.left + c, r.bottom - b},
        {r.left, r.top, r.right, r.top + a},
        {r.right - d, r.top + a, r.right, r.bottom - b},
        {r.left, r.bottom - b, r.right, r.bottom},
    };
    for (int side = 0; side < 4; ++side)
        if (areas[side]) PlaceArea(areas[side], parent, strips[side]);
}

void Relayout(BorderManager& manager) {
    if (!manager.ui) return;
    RECT border{};
    if (manager.ui->GetBorder(manager.ui->self, &border) != S_OK) return;
    LayoutBorders(manager, border, manager.ui);
}

bool FloatingWindowsShown(const BorderManager& manager) {
    return manager.visible && manager.active && manager.showFloating;
}

void ApplyFloatingVisibility(BorderManager& manager) {
    FloatingCollection* floating = manager.floating;
    if (!floating) return;
    bool shown = FloatingWindowsShown(manager);
    UINT count = floating->Count(floating->self);
    for (UINT i = 0; i < count; ++i) floating->Show(floating->self, i, shown);
}

void SetVisible(BorderManager& manager, bool visible) {
    manager.visible = visible ? 1 : 0;
    ApplyFloatingVisibility(manager);
}

void SetActive(BorderManager& manager, bool active) {
    manager.active = active ? 1 : 0;
    ApplyFloatingVisibility(manager);
}

void SetShowFloating(BorderManager& manager, bool show) {
    manager.showFloating = show ? 1 : 0;
    ApplyFloatingVisibility(manager);
}

// Unlike the floating setters this only stores the flag; the docked areas change at the next
// Relayout.
void SetShowDocked(BorderManager& manager, bool show) { manager.showDocked = show ? 1 : 0; }

void CloseAll(BorderManager& manager) {
    manager.showFloating = 0;
    manager.showDocked = 0;
    for (DockedArea* area : manager.areas)
        if (area) area->Close(area->self);
    if (FloatingCollection* floating = manager.floating) {
        // Runs from the last index down, so the indexes still to come stay valid if a close
        // removes its entry.
        for (UINT i = floating->Count(floating->self); i > 0; --i) floating->Close(floating->self, i - 1);
    }
}

// Starting from an empty rectangle yields the frame's insets alone. Setting both grow and shrink,
// or neither, leaves the sides as they are. With insets -4, -20, 4, 4, growing moves a top of 100
// to 80, and caption only then sets the bottom to 80 + 20 + 4 = 104.
void AdjustFloatingRect(bool grow, bool shrink, bool captionOnly, RECT* r) {
    RECT insets{0, 0, 0, 0};  // as signed changes of each side
    AdjustFloatingFrameRect(&insets);
    int sign = grow && !shrink ? 1 : shrink && !grow ? -1 : 0;
    r->left += sign * insets.left;
    r->top += sign * insets.top;
    r->right += sign * insets.right;
    r->bottom += sign * insets.bottom;
    if (captionOnly) r->bottom = r->top - insets.top + insets.bottom;
}

bool GetSideRect(const BorderManager& manager, WORD side, RECT* out) {
    constexpr int kNoWindowStrip = 60;
    if (!manager.ui || side > kDockBottom) return false;
    HWND ui = manager.ui->Window(manager.ui->self);
    if (!ui) return false;
    RECT r = ClientRectOnScreen(ui);
    DockedArea* area = manager.areas[side];
    HWND window = area ? area->Window(area->self) : 0;
    RECT own = window ? ClientRectOnScreen(window) : RECT{};
    int across = window ? (side == kDockLeft || side == kDockRight ? RectWidth(own) : RectHeight(own)) : kNoWindowStrip;
    switch (side) {
        case kDockLeft: r.right = r.left + across; break;
        case kDockTop: r.bottom = r.top + across; break;
        case kDockRight: r.left = r.right - across; break;
        default: r.top = r.bottom - across; break;
    }
    *out = r;
    return true;
}

namespace {

HWND ItemWindow(const BorderManager& manager, ItemPosition position) {
    // Unsigned, so that the high bit can be tested. kNoItemPosition has that bit set too and gives
    // index 0x7FFFFFFF, which the count check turns away.
    DWORD p = static_cast<DWORD>(position);
    if (p & kFloatingItemBit) {
        FloatingCollection* f = manager.floating;
        UINT index = p & ~kFloatingItemBit;
        return f && f->Window && index < f->Count(f->self) ? f->Window(f->self, index) : 0;
    }
    DockedArea* area = p <= kDockBottom ? manager.areas[p] : nullptr;
    return area ? area->Window(area->self) : 0;
}

}  // namespace

ErrorCode HandleCommand(BorderManager& manager, ActionContext* context, void* result) {
    // Cleared before any check, so a query that fails below still reports the state 0.
    if (context->phase == kPhaseEnable && result) *static_cast<WORD*>(result) = 0;
    if (manager.position == kNoItemPosition) return ReportError(kErrNoCurrentItem, nullptr, 701);
    DWORD p = static_cast<DWORD>(manager.position);
    ErrorCode error = kErrNoCurrentItem;
    FloatingCollection* floating = manager.floating;
    if ((p & kFloatingItemBit) && floating && (p & ~kFloatingItemBit) < floating->Count(floating->self)) {
        error = floating->HandleCommand(floating->self, p & ~kFloatingItemBit, context, manager.value, result);
    } else if (!(p & kFloatingItemBit) && p <= kDockBottom && manager.areas[p]) {
        DockedArea* area = manager.areas[p];
        error = area->HandleCommand(area->self, context, manager.value, result);
    }
    if (error != kErrNone) ReportError(error, nullptr, 702);
    return error;
}

void SendToItemView(BorderManager& manager, ItemPosition position, UINT message, LONG value, WPARAM wParam,
                    LPARAM lParam) {
    manager.position = position;
    manager.value = value;
    HWND window = ItemWindow(manager, position);
    if (window && GetWindowKind(window) == kWindowKindMdiFrame)
        if (HWND view = GetViewOfWindow(window)) SendMessageA(view, message, wParam, lParam);
    // SendMessageA returns only after the view has handled the message, so HandleCommand could
    // still use the position and value. A posted message would arrive after this reset.
    manager.position = kNoItemPosition;
    manager.value = -1;
}

HWND ShowInFloatingFrame(HWND owner, HWND content, const RECT& windowRect) {
    RECT r = windowRect;
    AdjustFloatingRect(true, false, false, &r);
    KeepInWorkArea(&r, ScreenWorkArea());
    HWND frame = CreateFloatingFrame(owner, r.left, r.top, RectWidth(r), RectHeight(r));
    if (!frame) return 0;
    // The frame already exists here, so a missing content window or a failed reparenting has to
    // destroy it before returning 0.
    if (!content || !ReparentWindow(content, frame)) {
        DestroyWindow(frame);
        return 0;
    }
    RECT client{};
    GetClientRect(frame, &client);
    // The content moved in after the frame was created, so the frame is told its client size now
    // that it has something to lay out.
    SendMessageA(frame, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    ShowWindow(content, kShowNoActivate);
    ShowWindow(frame, kShowNoActivate);
    return frame;
}

void HideFloatingFrame(HWND frame, HWND contentParent) {
    if (!frame) return;
    ShowWindow(frame, SW_HIDE);
    if (HWND content = GetWindow(frame, GW_CHILD)) {
        ShowWindow(content, SW_HIDE);
        // Must come before DestroyWindow, which destroys a window's children with it.
        ReparentWindow(content, contentParent);
    }
    DestroyWindow(frame);
}

// Moves the rectangle without resizing it, with one shift per axis. In a work area from 0 to 1000,
// a rectangle from 900 to 1100 shifts by -100 to 800 and 1000.
void KeepInWorkArea(RECT* rect, const RECT& work) {
    int dx = 0, dy = 0;
    if (rect->top < work.top)
        dy = work.top - rect->top;
    else if (rect->bottom > work.bottom)
        dy = work.bottom - rect->bottom;
    if (rect->left < work.left)
        dx = work.left - rect->left;
    else if (rect->right > work.right)
        dx = work.right - rect->right;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
}
