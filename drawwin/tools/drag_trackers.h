// Drag trackers: the handler node a drawing view pushes for a drag it
// accepts, chosen by the drag kind from one registry, and the feedback
// device context the trackers draw on with the inverting pen.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"

struct DrawingViewRecord;

constexpr ErrorCode kErrNoTrackerNode = 8302;
constexpr ErrorCode kErrNoFeedbackDC = 8305;
// Room kept after a shape-drag tracker's node for its state.
constexpr size_t kShapeTrackerStateBytes = 160;  // at least sizeof(ShapeTrackerState)

// Drag kinds the tools start.
constexpr WORD kDragRubberBandThird = 3, kDragStampLine = 4;
constexpr WORD kDragMoveShapes = 100, kDragSizeHandle = 101, kDragCopyShapes = 120, kDragOtherSource = 125;
constexpr WORD kDragAreaSelect = 119, kDragZoomArea = 121, kDragPan = 122, kDragControlHandle = 124;

// Lengths of the tool drag records (head and tail), by drag kind.
constexpr WORD kAreaDragBytes = 200, kZoomDragBytes = 200, kHandleDragBytes = 661, kControlDragBytes = 336;
constexpr WORD kConnectionPointDragBytes = 252, kConnectorDragBytes = 518, kCropDragBytes = 334;
static_assert(sizeof(DragRecord) == kAreaDragBytes, "every tool drag record starts with the 200-byte head");

// The tracker state a node carries after the handler node.
enum class TrackerState : BYTE { Plain, RubberBand, ShapeDrag };

struct DragTrackerEntry {
    WORD firstKind, lastKind;
    TrackerState state;
};

// The registry row of a drag kind; null when the kind has no tracker.
const DragTrackerEntry* FindDragTracker(WORD kind);
// The map a tracker of the kind answers with; kinds whose trackers come with
// their tools start with a map that passes every message on.
void SetDragTrackerMap(WORD kind, const MessageMapEntry* map);
const MessageMapEntry* DragTrackerMap(WORD kind);
// The state that follows the handler node of a tracker (null for a plain one).
void* TrackerStateOf(HandlerNode* node);

// Pushes the kind's tracker onto the window's chain; 8302 when the kind is
// not registered or no node can be made.
ErrorCode CreateDragTracker(HWND window, WORD kind);
// Unlinks and frees the node; when it was on a drawing view's chain the
// selection readout is refreshed.
void RemoveDragTracker(HWND window, HandlerNode* node);

// `DragDC`: the window's context with the view's palette, its viewport
// origin at the view's device origin, the not-xor raster operation and the
// black pen. Opened once; 8305 when no context can be had.
ErrorCode OpenDragDC(DrawingViewRecord* view);
void CloseDragDC(DrawingViewRecord* view);
