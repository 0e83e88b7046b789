/*
 * Draws and runs the hatched border with eight black sizing handles around an in-place object,
 * which is the border window's child. A press is hit-tested against the stored handle rectangles,
 * and the handle found is kept in the window's record, where the outline drawing and the end of
 * the drag read it back. The drag itself only inverts an outline on the screen; at its end the
 * change of size is sent to the child. A resize from elsewhere takes another path: the client size
 * is noted before the change, and WM_SIZE reports the difference if the record has one pending.
 */
#include "shell/tracking/inplace_border.h"

#include <algorithm>

#include "core/base/app_control_block.h"
#include "core/base/heap.h"
#include "core/base/service_tables.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/region.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/tracking/border_window_calls.h"
#include "shell/tracking/floating_frame.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"
#include "shell/windows/program_windows.h"

namespace {

constexpr UINT kWmWindowPosChanging = 0x0046;
constexpr LRESULT kHitClient = 1;
constexpr LRESULT kHitCaption = 2;
// The sizing hit codes of handles 1 to 8.
constexpr LRESULT kHandleHits[kHandleCount] = {13, 12, 14, 11, 17, 15, 16, 10};
constexpr int kHalf = kBorderWidth / 2;

const InPlaceBorderServices* g_services = nullptr;
PLEXA_SERVICE_TABLE(InPlaceBorderServices, g_services);

RECT Offset(const RECT& r, POINT by) { return RECT{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

HWND ChildOf(HWND window) { return GetWindow(window, GW_CHILD); }

// Tells the child by how much its handle's drag or resize changed the size; without a child
// nothing is sent.
void SendHandleMoved(HWND window, WORD handle, int width, int height) {
    if (HWND child = ChildOf(window))
        SendMessageA(child, kMsgBorderHandleMoved, handle, PackSizeChange(width, height));
}

// The hatch of an in-place object's border: diagonal lines every four pixels.
HBRUSH CreateHatchPatternBrush() {
    static const BYTE kHatch[8] = {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
    return CreateRowPatternBrush(kHatch);
}

// LineTo leaves out the end pixel, which is why some callers pass an end one beyond the last pixel
// they want.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// Recomputes the handles first, because the child may have moved since they were last stored. Hit
// tests use the stored rectangles, so painting also brings those up to date.
void PaintBorder(InPlaceBorderRecord* r, HDC dc) {
    ComputeHandleRects(r);
    bool rgb = App().useRgbInterface;
    // A monochrome pattern brush takes its two colours from the DC, so they are set before the
    // hatch is drawn.
    SetTextColor(dc, rgb ? RGB(0, 0, 0) : PALETTEINDEX(0));
    SetBkColor(dc, rgb ? RGB(255, 255, 255) : PALETTEINDEX(1));
    const RECT& o = r->outer;
    if (HBRUSH hatch = CreateHatchPatternBrush()) {
        UnrealizeObject(hatch);
        HGDIOBJ old = SelectObject(dc, hatch);
        // The four bands overlap at the corners; PATCOPY overwrites, so drawing a corner twice
        // leaves the same pattern.
        PatBlt(dc, o.left, o.top, RectWidth(o), kBorderWidth, PATCOPY);
        PatBlt(dc, o.left, o.bottom - kBorderWidth, RectWidth(o), kBorderWidth, PATCOPY);
        PatBlt(dc, o.left, o.top, kBorderWidth, RectHeight(o), PATCOPY);
        PatBlt(dc, o.right - kBorderWidth, o.top, kBorderWidth, RectHeight(o), PATCOPY);
        SelectObject(dc, old);
        DeleteObject(hatch);
    }
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    for (const RECT& h : r->handles) FillRect(dc, &h, black);
    // A white line along each handle's sides that face the object.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
    // A rectangle's right and bottom lie just outside its fill, as do left - 1 and top - 1, so the
    // lines run beside the black and not over it. For handle 1 at (0,0)-(6,6) the first line
    // covers x 0 to 6 at y 6 and the second y 0 to 5 at x 6, which closes the corner.
    for (WORD i = 0; i < kHandleCount; ++i) {
        const RECT& h = r->handles[i];
        int left = h.left - 1, top = h.top - 1;
        switch (i + 1) {
            case 1: Line(dc, h.left, h.bottom, h.right + 1, h.bottom); Line(dc, h.right, h.top, h.right, h.bottom); break;
            case 3: Line(dc, left, h.top, left, h.bottom + 1); Line(dc, left, h.bottom, h.right, h.bottom); break;
            case 5: Line(dc, left, top, h.right, top); Line(dc, left, top, left, h.bottom); break;
            case 7: Line(dc, h.left, top, h.right + 1, top); Line(dc, h.right, top, h.right, h.bottom); break;
            case 2:
            case 6: Line(dc, left, h.top, left, h.bottom); Line(dc, h.right, h.top, h.right, h.bottom); break;
            default: Line(dc, h.left, top, h.right, top); Line(dc, h.left, h.bottom, h.right, h.bottom); break;
        }
    }
    SelectObject(dc, oldPen);
}

// BeginPaint and EndPaint run even when there is nothing to draw, since otherwise the update
// region would stay and WM_PAINT would keep coming. The window field is still empty while the
// window is being created, and painting is skipped then.
WORD OnBorderPaint(HandlerNode*, MessageRecord* record, void* parameter) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(record->target, &paint);
    InPlaceBorderRecord* r = InPlaceBorderOf(record->target);
    if (dc && r && r->window) PaintBorder(r, dc);
    EndPaint(record->target, &paint);
    return AnswerMessage(record, parameter, 0);
}

// Claims the background as erased without drawing, so the border is not wiped before each paint.
WORD OnBorderEraseBackground(HandlerNode*, MessageRecord* record, void* parameter) {
    return AnswerMessage(record, parameter, TRUE);
}

// Every point counts as client area, so the system starts no sizing of its own; the handles are
// found by HitTestBorderHandle instead.
WORD OnBorderHitTest(HandlerNode*, MessageRecord* record, void* parameter) {
    return AnswerMessage(record, parameter, kHitClient);
}

// Runs before the new size takes effect, so the client rectangle is still the old one.
// OnBorderSize subtracts these values from the new size.
WORD OnBorderPosChanging(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (InPlaceBorderRecord* r = InPlaceBorderOf(record->target)) {
        RECT client{};
        GetClientRect(record->target, &client);
        r->widthBefore = RectWidth(client);
        r->heightBefore = RectHeight(client);
    }
    return PassToNextHandler(node, record, parameter);
}

WORD OnBorderSize(HandlerNode*, MessageRecord* record, void* parameter) {
    HWND window = record->target;
    InPlaceBorderRecord* r = InPlaceBorderOf(window);
    WindowMessageArgs* a = MessageArgs(record, parameter);
    if (!r || !a) return 0;
    if (r->pendingResize && r->handle != kHandleNone) {
        // Cleared before the child is told, so one request gives one report even if the child
        // resizes the border in answer.
        r->pendingResize = 0;
        int width = static_cast<short>(LOWORD(static_cast<DWORD>(a->lParam)));
        int height = static_cast<short>(HIWORD(static_cast<DWORD>(a->lParam)));
        int dw = width - r->widthBefore, dh = height - r->heightBefore;
        int minimum = BorderMinimumSize();
        // Below the minimum only the direction of the change is told.
        if (width < minimum || height < minimum) {
            // Both axes are reduced when either size is too small. With a minimum of 20, a change
            // from 200 by 100 to 10 by 130 is told as -1 and 1, not as -190 and 30.
            dw = (dw > 0) - (dw < 0);
            dh = (dh > 0) - (dh < 0);
        }
        SendHandleMoved(window, r->handle, dw, dh);
    }
    // Any size change ends the use of the current handle, whether or not it was reported. The
    // whole window is then repainted, because the middle handles move with the size.
    r->handle = kHandleNone;
    InvalidateRect(window, nullptr, FALSE);
    a->result = 0;
    return 0;
}

WORD OnBorderDestroy(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (InPlaceBorderRecord* r = InPlaceBorderOf(record->target)) {
        // The record is detached before it is freed, so that messages still arriving during
        // destruction do not find a dangling pointer.
        SetWindowObject(record->target, nullptr);
        MemFree(r, sizeof *r);
    }
    return PassToNextHandler(node, record, parameter);
}

// The drag's points: the press, and the current and previous points, all in
// the border window's client coordinates (only the travel counts).
POINT StartOf(const DragRecord* d) { return POINT{d->sourceX, d->sourceY}; }
POINT PointOf(const DragRecord* d) { return POINT{d->targetX, d->targetY}; }
POINT PreviousOf(const DragRecord* d) { return POINT{d->previousX, d->previousY}; }
// The handle lives in the window's record and not in the drag record. It must therefore stay
// unchanged between the press and the end of the drag, although both a hit test and WM_SIZE
// overwrite it.
WORD HandleOf(HWND window) {
    InPlaceBorderRecord* r = InPlaceBorderOf(window);
    return r ? r->handle : kHandleNone;
}

// There is no earlier outline yet, so only the new one is inverted.
WORD OnResizeFeedbackShow(HandlerNode*, MessageRecord* record, void* parameter) {
    auto* d = static_cast<DragRecord*>(parameter);
    const POINT point = PointOf(d);
    DrawResizeFeedback(record->target, HandleOf(record->target), StartOf(d), &point, nullptr);
    return 0;
}

// Inverts the previous outline away and the new one in with a single call, so sides that stay on
// the same line do not flicker.
WORD OnResizeFeedbackMove(HandlerNode*, MessageRecord* record, void* parameter) {
    auto* d = static_cast<DragRecord*>(parameter);
    const POINT point = PointOf(d), previous = PreviousOf(d);
    DrawResizeFeedback(record->target, HandleOf(record->target), StartOf(d), &point, &previous);
    return 0;
}

// Inverting the previous outline once more restores the screen. This comes before the feedback
// handlers are removed.
WORD OnResizeFeedbackEnd(HandlerNode* node, MessageRecord* record, void* parameter) {
    auto* d = static_cast<DragRecord*>(parameter);
    const POINT previous = PreviousOf(d);
    DrawResizeFeedback(record->target, HandleOf(record->target), StartOf(d), nullptr, &previous);
    EndDragFeedback(record->target, node);
    return 0;
}

// Pushed on the border window while a resize drag lasts.
constexpr DragFeedbackMap kResizeFeedbackMap =
    MakeDragFeedbackMap(&OnResizeFeedbackShow, &OnResizeFeedbackMove, &OnResizeFeedbackEnd);

// Takes only outline drags; a drag of another kind is answered with 0 and gets no feedback.
WORD OnBorderDragEnter(HandlerNode*, MessageRecord* record, void* parameter) {
    auto* d = static_cast<DragRecord*>(parameter);
    if (!d || d->kind != kDragKindOutline) return 0;
    return AcceptDragWithFeedback(record->target, d, kResizeFeedbackMap);
}

WORD OnBorderResizeEnd(HandlerNode*, MessageRecord* record, void* parameter) {
    auto* d = static_cast<DragRecord*>(parameter);
    // The child is told while the record still holds the handle, and tracking is reset afterwards.
    if (d) BorderResizeEnded(record->target, HandleOf(record->target), StartOf(d), PointOf(d));
    ResetMouseTracking();
    return 0;
}

// The sizing cursor of the handle under the pointer.
WORD OnBorderHover(HandlerNode*, MessageRecord* record, void* parameter) {
    auto* s = static_cast<MouseTrackState*>(parameter);
    InPlaceBorderRecord* r = InPlaceBorderOf(record->target);
    if (!s || !r) return 0;
    // The hit test also stores the handle under the pointer, so hovering changes the record. While
    // the program is inactive the caption code is used, which gives the plain arrow.
    const LRESULT hit = App().applicationActive ? HitTestBorderHandle(r, POINT{s->x, s->y}) : kHitCaption;
    // The default procedure picks the cursor from the hit code in the low word, so the system's
    // sizing arrows appear although WM_NCHITTEST answers client.
    DefWindowProcA(record->target, WM_SETCURSOR, record->target, MAKELPARAM(hit, WM_MOUSEMOVE));
    return 0;
}

WORD OnBorderPress(HandlerNode*, MessageRecord* record, void* parameter) {
    auto* s = static_cast<MouseTrackState*>(parameter);
    if (!s || !BorderPressStartsDrag(record->target, POINT{s->x, s->y})) return 0;
    // The size covers the whole drag record and not just its tracking part. The end message passed
    // below leads to OnBorderResizeEnd.
    DragRecord fresh{};
    fresh.track.size = sizeof fresh;
    return PushTrackingHandler(s, record->target, kDragKindOutline, kTrackNoAutoScroll | kTrackFixedTarget,
                               kMsgBorderDragEnded, &fresh);
}

// The last entry spans all messages and passes them on, so specific entries belong before it.
const MessageMapEntry kBorderMap[] = {
    MapNode(kMsgDragEnter, kMsgDragEnter, &OnBorderDragEnter),
    MapNode(kMsgBorderDragEnded, kMsgBorderDragEnded, &OnBorderResizeEnd),
    MapNode(kTrackHover, kTrackHover, &OnBorderHover),
    MapNode(kTrackFirstPress, kTrackFirstPress, &OnBorderPress),
    MapNode(WM_PAINT, WM_PAINT, &OnBorderPaint),
    MapNode(WM_ERASEBKGND, WM_ERASEBKGND, &OnBorderEraseBackground),
    MapNode(WM_SIZE, WM_SIZE, &OnBorderSize),
    MapNode(kMsgNcHitTest, kMsgNcHitTest, &OnBorderHitTest),
    MapNode(kWmWindowPosChanging, kWmWindowPosChanging, &OnBorderPosChanging),
    MapNode(WM_DESTROY, WM_DESTROY, &OnBorderDestroy),
    MapNode(0, 0xFFFFFFFFu, &PassToNextHandler),
};

}  // namespace

// The child's client area widened by the border on each side, in the window's client coordinates.
// Were the border 8 wide, a child at (20,20)-(120,80) would give (12,12)-(128,88). Without a child
// it is the whole client area.
RECT GetBorderInnerRect(HWND window) {
    RECT r{};
    HWND child = ChildOf(window);
    if (!child) {
        GetClientRect(window, &r);
        return r;
    }
    RECT own = ClientRectOnScreen(window), inner = ClientRectOnScreen(child);
    return RECT{inner.left - own.left - kBorderWidth, inner.top - own.top - kBorderWidth,
                inner.right - own.left + kBorderWidth, inner.bottom - own.top + kBorderWidth};
}

// Needs the window field set. Handles run clockwise from 1 at the top left to 8 at the middle of
// the left side; the hit codes, the painting and ComputeResizeRect all rely on this order.
void ComputeHandleRects(InPlaceBorderRecord* r) {
    r->outer = GetBorderInnerRect(r->window);
    const RECT& o = r->outer;
    int mx = (o.left + o.right) / 2, my = (o.top + o.bottom) / 2;
    const int b = kBorderWidth;
    const RECT handles[kHandleCount] = {
        {o.left, o.top, o.left + b, o.top + b},           {mx - kHalf, o.top, mx + kHalf, o.top + b},
        {o.right - b, o.top, o.right, o.top + b},         {o.right - b, my - kHalf, o.right, my + kHalf},
        {o.right - b, o.bottom - b, o.right, o.bottom},   {mx - kHalf, o.bottom - b, mx + kHalf, o.bottom},
        {o.left, o.bottom - b, o.left + b, o.bottom},     {o.left, my - kHalf, o.left + b, my + kHalf},
    };
    std::copy(std::begin(handles), std::end(handles), r->handles);
}

// Besides returning the hit code it records the handle, and a miss clears it. The point is in
// client coordinates. On a very small border handles can overlap, and the lowest number wins.
LRESULT HitTestBorderHandle(InPlaceBorderRecord* r, POINT p) {
    r->handle = kHandleNone;
    if (!App().applicationActive) return kHitClient;
    for (WORD i = 0; i < kHandleCount; ++i) {
        if (PointInRect(r->handles[i], p)) {
            r->handle = static_cast<WORD>(i + 1);
            return kHandleHits[i];
        }
    }
    return kHitClient;
}

int BorderMinimumSize() { return rsvd_appcb.RulerDisplay ? kMinimumWithRulers : kMinimumWithoutRulers; }

// Moves the sides that belong to the handle, a corner moving two, and keeps the opposite ones
// fixed. The limit is applied first and the minimum last, so the minimum wins where they conflict.
// With a minimum of 40, handle 8 of a rectangle from 100 to 300 dragged 250 to the right would put
// the left side at 350, but it stops at 260. A number outside 1 to 8 moves nothing.
RECT ComputeResizeRect(const RECT& outer, const RECT& limit, WORD handle, POINT start, POINT point, int minimum) {
    RECT r = outer;
    int dx = point.x - start.x, dy = point.y - start.y;
    if (handle == 1 || handle == 7 || handle == 8) r.left = std::min(std::max(r.left + dx, limit.left), r.right - minimum);
    if (handle >= 3 && handle <= 5) r.right = std::max(std::min(r.right + dx, limit.right), r.left + minimum);
    if (handle >= 1 && handle <= 3) r.top = std::min(std::max(r.top + dy, limit.top), r.bottom - minimum);
    if (handle >= 5 && handle <= 7) r.bottom = std::max(std::min(r.bottom + dy, limit.bottom), r.top + minimum);
    return r;
}

// The result is compared with screen rectangles, so the service must fill in screen coordinates.
// Without the service, or when it returns false, the parent's client area is the limit.
RECT BorderResizeLimit(HWND window) {
    RECT clip{};
    if (g_services && g_services->ContainerClipRect && g_services->ContainerClipRect(window, &clip)) return clip;
    return ClientRectOnScreen(GetParent(window));
}

// Each change is a signed 16-bit word, so the receiver must sign-extend both: -5 and 3 become
// 0x0003FFFB.
LPARAM PackSizeChange(int width, int height) {
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(width)), static_cast<WORD>(static_cast<short>(height)));
}

namespace {

RECT ResizeRectOnScreen(HWND window, WORD handle, POINT start, POINT point) {
    InPlaceBorderRecord* r = InPlaceBorderOf(window);
    // The stored rectangle is in client coordinates, while the limit and the outline are in screen
    // coordinates.
    RECT outer = r ? Offset(r->outer, ClientOriginOf(window)) : RECT{};
    return ComputeResizeRect(outer, BorderResizeLimit(window), handle, start, point, BorderMinimumSize());
}

}  // namespace

// Draws on the screen's DC, since the outline may lie outside the border window. Erasing depends
// on computing the same rectangle again, so the stored outer rectangle, the limit and the minimum
// must not change between two calls of one drag.
void DrawResizeFeedback(HWND window, WORD handle, POINT start, const POINT* point, const POINT* previous) {
    if (!point && !previous) return;
    HDC dc = GetDC(0);
    if (!dc) return;
    RECT limit = BorderResizeLimit(window);
    HRGN clip = CreateRectRgn(limit.left, limit.top, limit.right, limit.bottom);
    if (clip) {
        // SelectClipRgn works with a copy, so the region can be deleted at once. The clip also
        // cuts off an outline that the minimum size pushes beyond the limit.
        SelectClipRgn(dc, clip);
        DeleteObject(clip);
    }
    if (HBRUSH brush = CreateDragFrameBrush()) {
        HGDIOBJ old = SelectObject(dc, brush);
        RECT now = point ? ResizeRectOnScreen(window, handle, start, *point) : RECT{};
        RECT before = previous ? ResizeRectOnScreen(window, handle, start, *previous) : RECT{};
        UINT which = point && previous ? kDragFrameBoth : point ? kDragFrameNew : kDragFrameOld;
        DrawDragFrame(dc, point ? &now : nullptr, previous ? &before : nullptr, kDragFrameAllSides | which);
        SelectObject(dc, old);
        DeleteObject(brush);
    }
    ReleaseDC(0, dc);
}

void BorderResizeEnded(HWND window, WORD handle, POINT start, POINT end) {
    // The starting size goes through the same limit and minimum as the final one, so a press
    // without travel reports no change. Dragging handle 4 by 30 to the right or handle 8 by 30 to
    // the left both report a width change of 30, if neither bound is reached.
    RECT before = ResizeRectOnScreen(window, handle, start, start);
    RECT after = ResizeRectOnScreen(window, handle, start, end);
    SendHandleMoved(window, handle, RectWidth(after) - RectWidth(before), RectHeight(after) - RectHeight(before));
}

bool BorderPressStartsDrag(HWND window, POINT client) {
    InPlaceBorderRecord* r = InPlaceBorderOf(window);
    // The child gets the focus on every press, even one that misses the handles.
    if (HWND child = ChildOf(window)) SetFocus(child);
    return r && HitTestBorderHandle(r, client) != kHitClient;
}

void RegisterInPlaceBorderServices(const InPlaceBorderServices* services) { g_services = services; }

InPlaceBorderRecord* InPlaceBorderOf(HWND window) {
    // The kind is checked before the cast, because other program windows carry objects of other
    // types. Callers must expect null.
    if (GetWindowKind(window) != kWindowKindHatchedBorder) return nullptr;
    return static_cast<InPlaceBorderRecord*>(ProgramWindowObject(window));
}

HWND CreateInPlaceBorderWindow(HWND parent, int x, int y, int width, int height) {
    struct Place {
        HWND parent;
        int x, y, width, height;
    } const place{parent, x, y, width, height};
    void* object = nullptr;
    // The window is created inside this call from the local place structure, which the callback
    // reads through its context pointer.
    HWND window = CreateWindowWithObject(
        sizeof(InPlaceBorderRecord), kBorderMap,
        [](HandlerNode* node, void* record, const void* context) {
            auto* p = static_cast<const Place*>(context);
            return CreateHatchedBorderWindow(p->parent, p->x, p->y, p->width, p->height, node, record);
        },
        &place, &object);
    if (!window) return 0;
    auto* record = static_cast<InPlaceBorderRecord*>(object);
    // Set only after creation succeeds, and before the handles are computed, which needs it.
    record->window = window;
    ComputeHandleRects(record);
    return window;
}
