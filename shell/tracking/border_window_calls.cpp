/*
 * Thin calls over USER and GDI that bring window positions into one coordinate system, with
 * helpers that tie handler nodes to windows. Rectangles carry edges and become a width and height
 * when a window is placed. The drag helpers work as a pair: AcceptDragWithFeedback pushes a node
 * on the window, and the handler that ends the drag takes it off and frees it through
 * EndDragFeedback. No state is kept between calls.
 */
#include "shell/tracking/border_window_calls.h"

#include <cstring>

#include "core/base/errors.h"
#include "core/base/heap.h"
#include "platform/gdi/objects.h"
#include "platform/user/windows/activation.h"
#include "platform/user/input/beep.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"

POINT ClientOriginOf(HWND window) {
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return origin;
}

RECT ClientRectOnScreen(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    POINT o = ClientOriginOf(window);
    return RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
}

RECT WindowRectInParent(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    // Window 0 stands for the screen; for a window without a parent the corners stay in screen
    // coordinates.
    MapWindowPoints(0, GetParent(window), corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

RECT ScreenWorkArea() {
    RECT work{};
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
        work = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return work;
}

int FrameWidthMetric() { return GetSystemMetrics(SM_CXFRAME); }
int FrameHeightMetric() { return GetSystemMetrics(SM_CYFRAME); }
int HScrollHeightMetric() { return GetSystemMetrics(SM_CYHSCROLL); }
int VScrollWidthMetric() { return GetSystemMetrics(SM_CXVSCROLL); }
int HScrollArrowWidthMetric() { return GetSystemMetrics(SM_CXHSCROLL); }

int SystemSmallCaptionHeight() {
    NONCLIENTMETRICSA metrics{};
    // Windows tells the structure's version by cbSize, so it has to be set before the call.
    metrics.cbSize = sizeof metrics;
    return SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) ? metrics.iSmCaptionHeight
                                                                                         : 0;
}

void ActivateTopWindow(HWND window) { SetActiveWindow(window); }

void RaiseWithoutActivation(HWND window) {
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void PlaceWindow(HWND window, const RECT& r, bool redraw) {
    SetWindowPos(window, 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | (redraw ? 0 : SWP_NOREDRAW));
}

void RecomputeWindowFrame(HWND window) {
    SetWindowPos(window, 0, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
}

bool ReparentWindow(HWND child, HWND parent) { return SetParent(child, parent) != 0; }

void WarningBeep() { MessageBeep(MB_ICONEXCLAMATION); }

WindowMessageArgs* MessageArgs(MessageRecord* record, void* parameter) {
    auto* full = reinterpret_cast<WindowMessageRecord*>(record);
    // The arguments lie inside the record itself, so a parameter with any other address belongs to
    // an internal message.
    return parameter == &full->args ? &full->args : nullptr;
}

WORD AnswerMessage(MessageRecord* record, void* parameter, LRESULT value) {
    if (WindowMessageArgs* a = MessageArgs(record, parameter)) a->result = value;
    return 0;
}

HBRUSH CreateRowPatternBrush(const BYTE rows[8]) {
    // Bitmap rows are word-aligned.
    BYTE bits[16] = {};
    // A row is one byte of pattern and one of padding: row 3 goes to bits[6], and bits[7] stays 0.
    for (int row = 0; row < 8; ++row) bits[2 * row] = rows[row];
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, bits);
    if (!pattern) return 0;
    HBRUSH brush = CreatePatternBrush(pattern);
    // The brush does not need the bitmap once it is made, so the bitmap goes here whether or not
    // that worked.
    DeleteObject(pattern);
    return brush;
}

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
    // Windows sends messages while a window is being created, so the object is zeroed before make
    // gets it. The caller's pointer stays null until the window exists.
    HWND window = make(node, record, context);
    if (!window) {
        MemFree(record, size);
        return 0;
    }
    *object = record;
    return window;
}

WORD AcceptDragWithFeedback(HWND window, DragRecord* drag, const DragFeedbackMap& map) {
    HandlerNode* node = CreateHandlerNode(sizeof(HandlerNode), map.entries);
    if (!node || !PushHandlerNode(window, node)) {
        FreeHandlerNode(node);
        return ReportError(kErrOutOfMemory, nullptr, 311);
    }
    // Cleared after the node is on the window, so a failure leaves the drag as it came.
    drag->rejected = 0;
    return 0;
}

void EndDragFeedback(HWND window, HandlerNode* node) {
    RemoveHandlerNode(window, node);
    FreeHandlerNode(node);
}
