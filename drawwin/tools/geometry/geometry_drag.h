// The one tracker of the geometry tools' drags (kinds 200 to 206): a new
// one-dimensional shape, a new path or a segment added at either end of an
// open path, drawn as a stroke; or the selected parts of shapes moved, shown
// as the edited outline. The drag ends in one command, so that it is one
// undoable action.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/handler_chain.h"

struct BlockRef;
struct DrawingViewRecord;
struct EditFeedbackState;

constexpr ErrorCode kErrNoEditState = 8304, kErrEditStateGone = 8308;
constexpr WORD kSnapFinal = 0x800;  // beside the view's snap flags while a geometry drag snaps

// The pending segment of a stroke: row type, then the cells X, Y (its end),
// A (an arc's bow; an elliptical arc's control x), B (its control y), C
// (the axis angle) and D (the ratio), each a unit word and a number.
struct PendingCell {
    WORD unit = 0;
    double value = 0;
};
struct PendingRowRecord {
    WORD rowType = 0;
    PendingCell x, y, a, b, c, d;
};

// What the pencil stroke asks of the drag's edit state (start-up).
void RegisterGeometryDragServices();
// The stroke's pending segment as a row record.
ErrorCode GetPendingRowRecord(DrawingViewRecord* view, PendingRowRecord* out);

// The tracker's message map (2051, 2052, 2055, 2056) for kinds 200 to 206.
const MessageMapEntry* GeometryDragMap();
WORD BeginGeometryDrag(HandlerNode* node, MessageRecord* record, void* parameter);
WORD TrackGeometryDrag(HandlerNode* node, MessageRecord* record, void* parameter);
WORD RedrawGeometryDragAfterScroll(HandlerNode* node, MessageRecord* record, void* parameter);
WORD EndGeometryDrag(HandlerNode* node, MessageRecord* record, void* parameter);

ErrorCode BeginEditState(DrawingViewRecord* view);
void FreeEditState(DrawingViewRecord* view);
// The reference point the drag snaps to within its radius: the other end
// of an open path for an end vertex, the chord's middle for a control point.
ErrorCode SetSnapReferencePoint(DrawingViewRecord* view, EditFeedbackState* state);
// 1 when the window point lay within the radius: HitPagePoint is then the
// reference point and *out its window point.
int SnapToReferencePoint(DrawingViewRecord* view, POINT point, POINT* out);
// 1 for a shape whose one path is a single segment: section 10 alone with
// three rows, or a start followed only by spline rows.
int IsSingleSegmentPathShape(BlockRef* store, WORD shape);

// Commits of the drags (their records as the commands read them).
constexpr WORD kAddSegmentParamsSize = 156;
constexpr WORD kEditSegmentParamsSize = 78;
