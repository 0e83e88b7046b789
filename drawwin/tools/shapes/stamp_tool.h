// The stamp tool places the current master (the one last made current in a
// stencil window of any running copy): a click drops it at the point, a drag
// with a single-shape master draws a line and drops the master between its
// ends, a drag with any other master drags it out of its stencil window.
#pragma once

#include "core/base/errors.h"
#include "model/glue/shape_ends.h"
#include "platform/com/unknown.h"
#include "platform/types.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"

struct DrawingViewRecord;

constexpr WORD kDragStampSingle = 115, kDragStampOther = 117;
constexpr DWORD kMsgStampLineEnd = 2170;

// What the stencil windows and the drag and drop give the stamp.
struct StampServices {
    // Drags the current master out of its stencil window with the system's
    // drag and drop.
    ErrorCode (*DragCurrentMaster)(HWND viewWindow);
    // Drop On Page (1246) on the window with kind word 1, the two glue
    // records and their midpoint as the drop point.
    ErrorCode (*DropMasterBetween)(HWND window, const SnapResult* begin, const SnapResult* end);
    // The two corner points (x1, y1, x2, y2) of the master's drag
    // information carried by a data object.
    ErrorCode (*ReadMasterCorners)(IUnknown* dataObject, double corners[4]);
};
void RegisterStampServices(const StampServices* services);

// Whether a master is current, and whether it is a single shape.
bool HasCurrentMaster();

// A click of kinds 115 and 117: the current master dropped at the point.
ErrorCode StampClick(DrawingViewRecord* view, const MouseTrackState* track);
// The drag of kinds 115 to 118.
ErrorCode StartStampDrag(DrawingViewRecord* view, const MouseTrackState* track);
// 2170: the master dropped between the ends of the stamp line.
WORD StampLineDragDone(HandlerNode* node, MessageRecord* record, void* parameter);

// The stamp line's tracker (drag kind 4).
void JoinStampTool();
