// What the tools share: the press, click and hold of a tracking sequence,
// the shape menu of a right click, the Ctrl+Shift click zoom, the drags
// every tool starts (area selection, zoom area, pan) and their ends, and the
// drawing view's own answers to a drag entering it, to a drag over no target
// and to the end of a tracking sequence.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"

struct DrawingViewRecord;

constexpr WORD kCursorNoDrop = 10030;
constexpr WORD kCmdLastZoomBack = 1495;
constexpr WORD kShapeMenuSet = 9, kForeignObjectMenuSet = 10;
constexpr int kMinZoomArea = 12;  // pixels each way

// Key flags of the track record.
constexpr WORD kTrackKeyShift = 4, kTrackKeyCtrl = 8;
constexpr DWORD kTrackButtonRight = 2;

// Whether the window is the control block's active drawing window.
bool IsActiveDrawingWindow(HWND window);
// The view of a tool handler's message: null unless the message's window is
// the active drawing window and has a view.
DrawingViewRecord* ToolView(MessageRecord* record);

WORD ToolPress(HandlerNode* node, MessageRecord* record, void* parameter);  // 2072-2073
WORD ToolClick(HandlerNode* node, MessageRecord* record, void* parameter);  // 2077-2078
WORD ToolHold(HandlerNode* node, MessageRecord* record, void* parameter);   // 2082-2084
WORD EndAreaSelect(HandlerNode* node, MessageRecord* record, void* parameter);   // 2160
WORD EndAreaZoom(HandlerNode* node, MessageRecord* record, void* parameter);     // 2177
WORD EndControlDrag(HandlerNode* node, MessageRecord* record, void* parameter);  // 2179

// The shape menu on the right button, never with Ctrl: on release where the
// platform letter is 'x', on press elsewhere. True once the button and the
// platform passed, whether or not a menu could be shown.
bool ShowToolMenu(DrawingViewRecord* view, const MouseTrackState* track, bool onPress);
// Ctrl+Shift click: the left button zooms in, the right out (command 1215).
ErrorCode ZoomClick(DrawingViewRecord* view, const MouseTrackState* track);
// The zoom a Ctrl+Shift click goes to from `zoom` (0 when it stays).
double ZoomClickTarget(double zoom, double largest, bool zoomOut);
ErrorCode StartAreaSelect(DrawingViewRecord* view, const MouseTrackState* track);
ErrorCode StartZoomArea(DrawingViewRecord* view, const MouseTrackState* track);
// After a click ended in-place text editing: back to the zoom before it.
void RestoreEditZoom(DrawingViewRecord* view);

// The view's handlers of 2050 (a drag enters), 2053 (over no target) and
// 2070 (tracking reset).
WORD ViewDragEnter(HandlerNode* node, MessageRecord* record, void* parameter);
WORD ViewDragNoTarget(HandlerNode* node, MessageRecord* record, void* parameter);
WORD ViewTrackingReset(HandlerNode* node, MessageRecord* record, void* parameter);
