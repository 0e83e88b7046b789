// The commands that change a shape's geometry row by row: Add Segment
// appends or inserts one line, arc, elliptical arc or spline drawn by the
// pencil, line and arc tools (starting a new path when asked); Add Vertex
// splits the segments an edit tree names at a clicked point. Both run as
// actions: every write goes to the action's undo log and a failure rolls
// the document back to the action's undo mark.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "geometry/base/geom_point.h"
#include "platform/types.h"
#include "sheet/transform_row.h"

struct ActionContext;
struct SheetCursor;
struct UndoLog;

constexpr WORD kCmdAddSegment = 1204;
constexpr WORD kCmdEditSegment = 1206;
constexpr WORD kCmdAddVertex = 1208;

// The edit tree the geometry tools hand over: a shape node (sheet id at 2),
// a section node (u16 section block type, u8 section id) and a row node
// (u16 row type, u16 row index, u16 flags).
constexpr WORD kEditTreeShape = 264;
constexpr WORD kEditTreeSection = 265;
constexpr WORD kEditTreeRow = 266;
constexpr WORD kEditSectionFixed = 104;     // section 1
constexpr WORD kEditSectionGeometry = 108;  // a Geometry section
constexpr WORD kEditRowSplit = 0x20;        // Add Vertex: split this row's segment

// The drag record of the drawing windows (56 bytes): x at 0, the snap kind
// at 8 (0: no snap; its low 15 bits the kind of target), y at 28.
constexpr DWORD kSnapRecordSize = 56;
constexpr DWORD kSnapKindOffset = 8;
constexpr DWORD kSnapYOffset = 28;  // the vertical part of the shape model's SnapResult
CGeomPoint SnapRecordPoint(const BYTE* snap);
WORD SnapRecordKind(const BYTE* snap);

// The Add Segment record: u16 u16 (header), u16 sheet at 4, u8 section at 6
// (255 a new path), u8 options at 7, u16 row at 8 (65534 after the last, 1
// before the start), u16 row type at 10, the end point's snap record at 12,
// the start point's at 68, the row data from 124: ArcTo f64 bow;
// EllipticalArcTo f64 control x, y, C, D; SplineKnot a path record.
constexpr DWORD kAddSegmentFixedSize = 124;
constexpr BYTE kAddSegmentNewPath = 255;
constexpr BYTE kAddSegmentRefit = 0x01;
constexpr BYTE kAddSegmentMakeTwoD = 0x02;
constexpr WORD kAddSegmentAfterLast = 65534;

struct AddSegmentRecord {
    WORD sheet;
    BYTE section;
    BYTE options;
    WORD row;
    WORD rowType;
    const BYTE* endSnap;  // within the record
    CGeomPoint end{0, 0};
    CGeomPoint start{0, 0};
    double bow;
    CGeomPoint control{0, 0};
    double angle;  // C
    double ratio;  // D
    const BYTE* path;  // the path record and its bytes, within the record
    DWORD pathLength;
};
// 2624 when the record is shorter than its row type's data, names another
// row type, or (SplineKnot) its path record runs past the record's end;
// nothing is read past `length`.
ErrorCode ReadAddSegmentRecord(const BYTE* record, size_t length, AddSegmentRecord* out);

// The Add Vertex record: u16 header, f64 x, f64 y (in the coordinates of the
// sheet at the edit tree's root, the page).
constexpr DWORD kAddVertexRecordSize = 18;

// What the commands need of the command layer and the drawing windows,
// filled in at start-up. With nothing registered the handlers fail with
// 0xFFFF; without an edit tree Add Vertex and Edit Segment fail; without a
// refit the size-change refit answers 1 (the bounds are fitted instead).
struct SegmentCommandServices {
    WORD (*Phase)(ActionContext* action);
    DWORD (*ParameterLength)(ActionContext* action, const void* parameter);
    ErrorCode (*UndoAction)(ActionContext* action);
    // The edit tree of the action (its operand), or null.
    BlockRef* (*EditTree)(ActionContext* action);
    // After a shape's size or position cells changed: refits its geometry.
    ErrorCode (*RefitShapeGeometry)(SheetCursor* cursor, UndoLog* undoLog);
    void (*SetCommandHandler)(WORD id, WORD (*handler)(ActionContext*, void*));
};
// Stores the table and sets the three handlers through it.
void RegisterSegmentCommands(const SegmentCommandServices* services);
const SegmentCommandServices* SegmentCommands();

// A handler's phases: do and redo run the body on the parameter record and
// its length, undo rolls the action back, describe sets the record's size,
// its level (0xFFFF: left alone) and its property flags.
using SegmentCommandBody = ErrorCode (*)(ActionContext* action, const BYTE* parameter, DWORD length);
WORD RunSegmentCommand(ActionContext* action, void* parameter, SegmentCommandBody body, WORD size, WORD level,
                       DWORD setFlags, DWORD clearFlags);

WORD AddSegmentCommand(ActionContext* action, void* parameter);
WORD AddVertexCommand(ActionContext* action, void* parameter);
ErrorCode AddShapeSegment(ActionContext* action, const AddSegmentRecord& record);
ErrorCode AddVertex(ActionContext* action, const CGeomPoint& point);

ErrorCode AppendSegmentStart(SheetCursor* cursor, const TransformRow& frame, const AddSegmentRecord& record,
                             UndoLog* undoLog);
ErrorCode AppendSegmentRow(SheetCursor* cursor, const TransformRow& frame, const AddSegmentRecord& record,
                           UndoLog* undoLog);

// Splits the segment of the cursor's row at the point nearest to *point (in
// the shape's frame), or at its middle without one; 0xFFFF for a row type
// without a split.
ErrorCode SplitSegmentAt(SheetCursor* cursor, const CGeomPoint* point, UndoLog* undoLog);
ErrorCode SplitLineAt(SheetCursor* cursor, const CGeomPoint* point, UndoLog* undoLog);
ErrorCode SplitArcAt(SheetCursor* cursor, const CGeomPoint* point, UndoLog* undoLog);
ErrorCode SplitEllipticalArcAt(SheetCursor* cursor, const CGeomPoint* point, UndoLog* undoLog);

// O + the chord P1-P2 turned right and scaled to L; P2 when the chord is empty.
CGeomPoint PointOnPerpendicular(const CGeomPoint& p1, const CGeomPoint& p2, const CGeomPoint& o, double l);

// The depth-first walk of an edit tree: the visitor sees each node on entry
// (phase 0) and on return from its children (phase 1), and sets *descend to
// enter the node's children. The walk ends at the first error (released back
// to the root); its end is success.
using EditTreeVisitor = ErrorCode (*)(void* context, BlockRef* node, int phase, bool* descend);
ErrorCode WalkEditTree(BlockRef* root, EditTreeVisitor visit, void* context);
