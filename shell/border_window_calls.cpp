/*
 * Gives the border windows their geometry, placement, message answers, pattern brushes and window
 * creation on top of the platform layer. Screen positions come from one walk up the parent chain,
 * and the rectangle functions build on it. Where the window layer has no matching call yet, a near
 * equivalent, a fixed value or an empty body stands in.
 */
#include "shell/border_window_calls.h"

#include <cstring>

#include "core/base/errors.h"
#include "core/base/heap.h"
#include "platform/gdi/objects.h"
#include "platform/user/painting.h"
#include "platform/user/window.h"
#include "shell/shell_services.h"
#include "shell/system_metrics.h"

// Windows have no non-client areas yet, and a child's window rectangle is
// its place in its parent's client area. These switch to ClientToScreen,
// SystemParametersInfoA, GetSystemMetrics, SetActiveWindow, SetWindowPos,
// SetParent and MessageBeep as the window layer grows them.

POINT ClientOriginOnScreen(HWND window) {
    // Adds up the offsets as far as the first window without WS_CHILD, that one included. A view
    // at (10, 20) in a child frame at (5, 30) of a top window at (100, 50) gives (115, 100); a
    // null window gives (0, 0).
    POINT origin{0, 0};
    for (HWND w = window; w;) {
        RECT r{};
        if (!GetWindowRect(w, &r)) break;
        origin.x += r.left;
        origin.y += r.top;
        if (!(static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)) & WS_CHILD)) break;
        w = GetParent(w);
    }
    return origin;
}

RECT ClientRectOnScreen(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    POINT o = ClientOriginOnScreen(window);
    return RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
}

// The size is that of the client area. For a window without a parent the subtracted origin is (0,
// 0), so the result stays in screen coordinates.
RECT WindowRectInParent(HWND window) {
    RECT r = ClientRectOnScreen(window);
    POINT o = ClientOriginOnScreen(GetParent(window));
    return RECT{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
}

RECT ScreenWorkArea() {
    return RECT{0, 0, GetShellMetric(ShellMetric::ScreenWidth), GetShellMetric(ShellMetric::ScreenHeight)};
}

int FrameWidthMetric() { return GetShellMetric(ShellMetric::FrameHeight); }
int FrameHeightMetric() { return GetShellMetric(ShellMetric::FrameHeight); }
int HScrollHeightMetric() { return GetShellMetric(ShellMetric::HScrollHeight); }
int VScrollWidthMetric() { return GetShellMetric(ShellMetric::VScrollWidth); }
int HScrollArrowWidthMetric() { return GetShellMetric(ShellMetric::VScrollWidth); }

int SystemSmallCaptionHeight() {
    // NT 4.0's iSmCaptionHeight at 96 dpi.
    return 15;
}

void ActivateTopWindow(HWND window) { SetFocus(window); }

void RaiseWithoutActivation(HWND) {}

// Right and bottom are exclusive: {10, 20, 110, 70} makes a window 100 wide and 50 high.
void PlaceWindow(HWND window, const RECT& r, bool redraw) {
    MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, redraw ? TRUE : FALSE);
}

void RecomputeWindowFrame(HWND window) {
    // Windows have no non-client areas yet: a repaint shows the change.
    InvalidateRect(window, nullptr, TRUE);
}

bool ReparentWindow(HWND, HWND) {
    // No window changes its parent before SetParent exists.
    return false;
}

void WarningBeep() {
    const ShellUiServices* ui = ShellUi();
    if (ui && ui->Beep) ui->Beep();
}

// The args belong to the larger record that the message record is taken to start. Comparing
// addresses accepts only the args of this very record; for another parameter the result is null
// and AnswerMessage stores nothing.
WindowMessageArgs* MessageArgs(MessageRecord* record, void* parameter) {
    auto* full = reinterpret_cast<WindowMessageRecord*>(record);
    return parameter == &full->args ? &full->args : nullptr;
}

WORD AnswerMessage(MessageRecord* record, void* parameter, LRESULT value) {
    if (WindowMessageArgs* a = MessageArgs(record, parameter)) a->result = value;
    return 0;
}

HBRUSH CreateRowPatternBrush(const BYTE rows[8]) {
    // Bitmap rows are word-aligned.
    BYTE bits[16] = {};
    // Each row's byte is followed by a zero pad byte, so row 3 lands in bits[6].
    for (int row = 0; row < 8; ++row) bits[2 * row] = rows[row];
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, bits);
    if (!pattern) return 0;
    HBRUSH brush = CreatePatternBrush(pattern);
    // A pattern brush keeps its own copy of the bitmap, so the bitmap can go at once. The caller
    // owns the brush.
    DeleteObject(pattern);
    return brush;
}

// The object gets its address only after the window exists; on failure it stays null and 0 is
// returned.
HWND CreateWindowWithObject(size_t size, const MessageMapEntry* map, MakeBoundWindow make, const void* context,
                            void** object) {
    *object = nullptr;
    void* record = MemAlloc(size);
    HandlerNode* node = record ? CreateHandlerNode(sizeof(HandlerNode), map) : nullptr;
    if (!node) {
        if (record) MemFree(record, size);
        ReportError(kErrOutOfMemory, nullptr, 101);
        return 0;
    }
    std::memset(record, 0, size);
    // The record is already zeroed here, because making the window may run handlers that read it.
    HWND window = make(node, record, context);
    if (!window) {
        MemFree(record, size);
        return 0;
    }
    *object = record;
    return window;
}
