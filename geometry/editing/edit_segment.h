// Edit Segment: one drag of the geometry editing tools applied to the rows
// an edit tree names. Points move by the drag, arcs and elliptical arcs stay
// in shape through their moved ends, a dragged line bends into an
// elliptical arc, segments that became straight or empty become lines,
// splines are edited through their row-bound segments, and each shape is
// refitted to its geometry or, when one-dimensional, re-placed on its line
// with its snapped ends glued.
#pragma once

#include "core/base/errors.h"
#include "geometry/base/geom_point.h"
#include "geometry/shapes/geometry_rows.h"
#include "platform/types.h"

struct ActionContext;
struct SheetCursor;
struct UndoLog;
class CRowSegment;

// The parameter record (78 bytes): u16 header, the drag's snap record at 2,
// f64 dx at 58, f64 dy at 66 (page coordinates), u32 refit at 74.
constexpr DWORD kEditSegmentRecordSize = 78;

// Row node flags.
constexpr WORD kEditPointMoves = 2;
constexpr WORD kEditSegmentDragged = 4;
constexpr WORD kEditEllipseHandles = 8 | 16;
constexpr WORD kEditBeginMoves = 16;  // on the endpoints row
constexpr WORD kEditEndMoves = 32;

struct EditSegmentRecord {
    const BYTE* snap;  // within the record
    double dx, dy;
    DWORD refit;
};
// 2624 for a record shorter than 78 bytes.
ErrorCode ReadEditSegmentRecord(const BYTE* record, size_t length, EditSegmentRecord* out);

struct EditRowNode {
    WORD type = 0;
    WORD row = 0xFFFF;  // none
    WORD flags = 0;
};

struct EditContext {
    EditSegmentRecord record{};
    EditRowNode current, previous;
    bool closed = false;
    bool lastRowDone = false;  // the closing row followed row 1 once
    bool recalcOff = false;    // switched off for the current Geometry section
    int singleSegment = 0;
    double width = 0, height = 0;
    CGeomPoint drag{0, 0};  // in the shape's frame
    SheetCursor* cursor = nullptr;
    UndoLog* undoLog = nullptr;
    GeometryRowRecord row{};
    WORD endpointFlags = 0;
    CRowSegment* segment = nullptr;
    WORD sheet = 0;
    BYTE section = 0;
};

WORD EditSegmentCommand(ActionContext* action, void* parameter);
ErrorCode EditSegment(ActionContext* action, const EditSegmentRecord& record);

// 1 a one-dimensional shape whose only path is one segment from its begin to
// its end point, 2 the same drawn from end to begin, else 0.
int IsSingleSegmentOneDShape(SheetCursor* cursor);
// Fills context.row for row r (its stored image and type) after the drag.
ErrorCode RecomputeDraggedRow(EditContext* context, const GeometryRowImage& image, WORD type, WORD r);
// Glues the ends of the cursor's one-dimensional shape that lie at the snapped point.
ErrorCode GlueMovedEnds(SheetCursor* cursor, const BYTE* snap, UndoLog* undoLog);
