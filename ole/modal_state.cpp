/*
 * Keeps one modal state word and one pointer to the in-place record, and sends dialog ownership,
 * keys, help mode, status text and rectangles to the container while that pointer is set.
 * InstallModalState joins the dialog runner to SetModalState, which compares the new state with
 * the old to decide which events and container calls go out. Without a record the queries fall
 * back to the program's own frame or a fixed answer, and the notifications do nothing.
 */
#include "ole/modal_state.h"

#include <algorithm>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "dialogs/engine/dialog_runner.h"
#include "platform/com/message_filter.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/windows/program_windows.h"

namespace {
const ModalStateServices* g_services = nullptr;
// Borrowed: the record belongs to the caller of SetInPlaceState and must stay alive until another
// pointer or null is set.
InPlaceState* g_inPlace = nullptr;
WORD g_modalState = 0;

void Fire(WORD code) {
    if (g_services && g_services->FireApplicationEvent) g_services->FireApplicationEvent(code);
}

LONG Width(const RECT& r) { return r.right - r.left; }
}  // namespace

PLEXA_SERVICE_TABLE(ModalStateServices, g_services);
void RegisterModalStateServices(const ModalStateServices* services) { g_services = services; }

InPlaceState* CurrentInPlaceState() { return g_inPlace; }
void SetInPlaceState(InPlaceState* state) { g_inPlace = state; }

WORD SetModalState(WORD state) {
    const WORD previous = g_modalState;
    // Both events run while GetModalState answers 0: the begin event goes out before the store,
    // the end event after it. A change from 1 to 2 fires neither.
    if (state && !previous) Fire(kEventModalBegins);
    g_modalState = state;
    if (auto* filter = static_cast<IMessageFilter*>(rsvd_appcb.MessageFilter))
        SetStandardFilterBusy(filter, state ? TRUE : FALSE);  // incoming calls retry later while modal
    if ((state != 0) != (previous != 0) && g_inPlace && g_services && g_services->EnableContainerModeless)
        g_services->EnableContainerModeless(state ? FALSE : TRUE);
    if (!state && previous) Fire(kEventModalEnds);
    return previous;
}

WORD GetModalState() { return g_modalState; }

void InstallModalState() {
    SetModalStateHook([](bool modal) { SetModalState(modal ? 1 : 0); });
}

HWND GetDialogOwnerWindow() {
    if (g_inPlace && g_inPlace->containerFrame) return g_inPlace->containerFrame;
    return App().frameWindow;
}

BOOL TranslateInPlaceAccelerator(MSG* message) {
    if (!g_inPlace || !message || !g_inPlace->containerFrame || !g_inPlace->TranslateAccelerator) return 0;
    return g_inPlace->TranslateAccelerator(g_inPlace, message) ? 1 : 0;
}

void NotifyContainerHelpMode(bool entering) {
    if (g_inPlace && g_inPlace->ContextSensitiveHelp) g_inPlace->ContextSensitiveHelp(g_inPlace, entering);
}

int GetInPlaceRects(RECT* position, RECT* clip) {
    if (!g_inPlace) return -1;
    if (position) *position = g_inPlace->position;
    if (clip) *clip = g_inPlace->clip;
    return 0;
}

int IsInPlaceStateActive() { return g_inPlace ? (g_inPlace->active ? 1 : 0) : 1; }

void SetContainerStatusText(InPlaceState* state, const char* text) {
    if (state && state->SetStatusText) state->SetStatusText(state, text ? text : "");
}

void PlaceBesideContainer(int mode, RECT* r) {
    if (!g_inPlace || !r) return;
    RECT c{}, d{};
    if (!g_inPlace->holderWindow || !GetWindowRect(g_inPlace->holderWindow, &c)) return;
    GetWindowRect(GetDesktopWindow(), &d);
    LONG left = r->left, top = r->top, width = r->right, height = r->bottom;  // {left, top, width, height}
    if (mode) {
        left = c.left - width;
        // With the container at 300 to 700, a width of 400 and a desktop of 0 to 1024, the left
        // side gives -100 and the right side would end at 1100, so left becomes 1024 - 400 = 624.
        if (left < d.left) {
            left = c.right;
            if (left + width > d.right) left = d.right - width;
        }
        top = c.top;
        if (top + height > d.bottom) top = d.bottom - height;
        // Beyond the first two windows each is stepped down by a scroll bar's
        // height, cycling through the steps that fit below its top.
        const int windows = OpenViewCount();
        const LONG step = GetSystemMetrics(SM_CYHSCROLL);
        const LONG fit = step > 0 ? (d.bottom - top) / step : 0;
        // With fit 4, three windows step down once, five step three times and six are back at the
        // top, as (6 - 2) % 4 is 0.
        if (windows > 2 && fit >= 2) top += step * ((windows - 2) % fit);
    } else {
        top = c.top - height;
        if (top < d.top) top = c.bottom;
        if (top + height > d.bottom) top = d.bottom - height;
        // At least as wide as the container and at most as wide as the desktop: over a container
        // 600 wide, a width of 200 becomes 600.
        width = std::min(std::max(width, Width(c)), Width(d));
        left = c.left + (Width(c) - width) / 2;
        if (left + width > d.right) left = d.right - width;
        if (left < d.left) left = d.left;
    }
    *r = RECT{left, top, width, height};
}

int RefreshInPlaceRects() {
    if (g_inPlace && g_inPlace->SetObjectRects) g_inPlace->SetObjectRects(g_inPlace, &g_inPlace->position, &g_inPlace->clip);
    return 0;
}

bool ContainerClipRect(HWND, RECT* screen) {
    if (!g_inPlace || !screen) return false;
    *screen = g_inPlace->clip;
    return true;
}
