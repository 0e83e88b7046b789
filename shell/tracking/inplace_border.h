// The in-place border window (class "PLEXAM"): while a drawing is edited in
// place inside another program's document, its view lives in this window,
// which draws the hatched border of an in-place object, four pixels wide,
// with eight handles. Dragging a handle resizes the object: the view is told
// which handle moved and by how much (2206).
#pragma once

#include <cstdint>

#include "core/base/errors.h"
#include "platform/types.h"

constexpr int kBorderWidth = 4;
constexpr int kMinimumWithRulers = 54;
constexpr int kMinimumWithoutRulers = 38;

// Handles: 0 none, 1 top-left, 2 top, 3 top-right, 4 right, 5 bottom-right,
// 6 bottom, 7 bottom-left, 8 left.
constexpr WORD kHandleNone = 0;
constexpr WORD kHandleCount = 8;

struct InPlaceBorderRecord {
    HWND window;
    RECT outer;            // in the window's client coordinates
    DWORD pendingResize;   // the container is about to resize for a handle
    int32_t widthBefore;   // the window's size before its last position change
    int32_t heightBefore;
    WORD handle;           // the current handle
    RECT handles[kHandleCount];
};

// The child's client rectangle enlarged by the border (the window's client
// rectangle without a child).
RECT GetBorderInnerRect(HWND window);
void ComputeHandleRects(InPlaceBorderRecord* record);
// The hit code of a handle at a client point, recording the handle; HTCLIENT
// and no handle elsewhere and while the application is not active.
LRESULT HitTestBorderHandle(InPlaceBorderRecord* record, POINT client);

// 54 pixels while rulers are displayed, else 38.
int BorderMinimumSize();
// The outer rectangle in screen coordinates with the handle moved by the
// travel from start to point, its sides kept inside the limit and at least
// the minimum apart.
RECT ComputeResizeRect(const RECT& outer, const RECT& limit, WORD handle, POINT start, POINT point, int minimum);
// The screen rectangle a handle drag may not leave: the container's clip
// rectangle of the in-place session, else the parent's client rectangle.
RECT BorderResizeLimit(HWND window);
// 2206's lParam: the change of width in the low 16 bits, of height in the high.
LPARAM PackSizeChange(int width, int height);

// The drag's feedback: the outline for (start, point) drawn and the one for
// (start, previous) erased, as the flags ask (DrawDragFrame's low bits).
void DrawResizeFeedback(HWND window, WORD handle, POINT start, const POINT* point, const POINT* previous);
// The drag ended at the point: the view gets 2206.
void BorderResizeEnded(HWND window, WORD handle, POINT start, POINT end);
// A press in the client area: the focus goes to the child; true when it hit
// a handle and a resize drag is to start.
bool BorderPressStartsDrag(HWND window, POINT client);

// What the in-place session of the embedding layer tells the border window.
struct InPlaceBorderServices {
    // The container's clip rectangle in screen coordinates; false without a session.
    bool (*ContainerClipRect)(HWND border, RECT* screen);
};
void RegisterInPlaceBorderServices(const InPlaceBorderServices* services);

HWND CreateInPlaceBorderWindow(HWND parent, int x, int y, int width, int height);
InPlaceBorderRecord* InPlaceBorderOf(HWND window);
