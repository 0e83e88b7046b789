// Moving a shape, or one end of a one-dimensional shape, to a snap result
// and gluing it there; the connection points that gluing adds to a target;
// the trigger cells that make a glued end follow its target's transform.
//
// Every operation that writes more than one cell takes an undo mark on entry
// and, on failure, rolls the caller's log back to that mark (never further),
// so a caller's earlier changes in the same log survive.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"

struct SheetCursor;
struct UndoLog;
struct BlockRef;

// Section 1, row 17: the glue cells of a shape.
constexpr WORD kGlueInfoRow = 17;
constexpr BYTE kCellUpdateAlignBox = 4, kCellGlueType = 9, kCellWalkPreference = 10, kCellBegTrigger = 11,
               kCellEndTrigger = 12;
constexpr WORD kGlueTypeOwnTriggers = 1;  // GlueType: ends follow their own triggers
constexpr WORD kGlueTypeWalking = 2;      // GlueType: ends walk around the target
constexpr WORD kWalkBegin = 1, kWalkEnd = 2;

// Rows of the Connections section (7).
constexpr WORD kConnectionRowType = 153;
constexpr WORD kAppendConnectionRow = 0xFFFE;

// Snap kinds of a SnapPart.
constexpr WORD kSnapFree = 0, kSnapGuide = 1, kSnapFraction = 2, kSnapCellPoint = 4, kSnapConnection = 8,
               kSnapShape = 16;

constexpr ErrorCode kErrNoWalkingGlue = 0xFFFF;  // SetWalkGlue on a shape without walking glue

#pragma pack(push, 1)
// One direction of a snap result, as the editing code fills it: the
// coordinate, what it snapped to and the position of that target.
struct SnapPart {
    double coordinate;
    WORD kind;
    WORD sheet;    // target sheet id
    WORD row;      // target row
    BYTE section;  // target section
    BYTE cell;     // target cell
    double reference;  // the guide's or point's own coordinate
    DWORD extra;
};
// Part 0 is the horizontal direction (or the point), part 1 the vertical.
// For kind 2 the reference coordinates of the two parts are the fractions
// of the target's width and height; for kind 4 the two targets are the
// cells. A guide part's extra word names the edge (glue part 1-3, 4-6)
// that met it when a shape is moved.
struct SnapResult {
    SnapPart part[2];
};
#pragma pack(pop)
static_assert(sizeof(SnapPart) == 28);
static_assert(offsetof(SnapPart, kind) == 8);
static_assert(offsetof(SnapPart, sheet) == 10);
static_assert(offsetof(SnapPart, row) == 12);
static_assert(offsetof(SnapPart, section) == 14);
static_assert(offsetof(SnapPart, cell) == 15);
static_assert(offsetof(SnapPart, reference) == 16);
static_assert(offsetof(SnapPart, extra) == 24);
static_assert(sizeof(SnapResult) == 56);

// Connection points. row: in, the index (0xFFFE the end); out, the new row.
// The cursor's position is restored.
ErrorCode AddConnectionRow(SheetCursor* cursor, WORD* row, UndoLog* undoLog);
// On the target: X = Width * fx, Y = Height * fy of the target itself.
ErrorCode AddConnectionPointAt(SheetCursor* cursor, WORD target, WORD* row, double fx, double fy,
                               UndoLog* undoLog);
// On the target: X and Y refer to the two cells.
ErrorCode AddConnectionPointRefs(SheetCursor* cursor, WORD target, WORD* row, const CellRef& x, const CellRef& y,
                                 UndoLog* undoLog);

// begin: non-zero the begin point, 0 the end point. Queues notice 2106.
ErrorCode MoveShapeEnd(SheetCursor* cursor, int begin, const SnapResult& snap, UndoLog* undoLog);
ErrorCode MoveShapeBySnap(SheetCursor* cursor, const SnapResult& snap, UndoLog* undoLog);
// Glues the connector's end nearer the shape's pin to the whole shape, where
// that end stands (Connect Shapes); the connector's glue must walk
// (GlueType 2), as glue to a whole shape does.
ErrorCode GlueNearerEndToShape(BlockRef* store, WORD connector, WORD shape, UndoLog* undoLog);

// Triggers. end: 0 or 1 the begin, else the end; target 0xFFFF: no target.
// Whether the shape's GlueType has walking glue, the only glue that holds an
// end on a whole shape (the cursor on the shape's sheet).
bool HasWalkingGlue(SheetCursor* cursor);
// Glue formulas depend on the EventXFMod cells of both shapes (a trigger on
// the target's, PAR and LOC on both): a sheet that neither holds nor
// inherits the events row gets its own, with the row's defaults, so the
// formula has its cells. The cursor stays where it was.
ErrorCode GiveEventsRow(SheetCursor* cursor, WORD sheet, UndoLog* undoLog);
ErrorCode SetGlueTrigger(SheetCursor* cursor, WORD sheet, WORD end, WORD target, UndoLog* undoLog);
// Before a setter writes endpoint cell 0-3 of the cursor's sheet.
ErrorCode UpdateEndTrigger(SheetCursor* cursor, BYTE cell, UndoLog* undoLog);
ErrorCode SetEndTriggerTarget(SheetCursor* cursor, WORD end, WORD target, UndoLog* undoLog);
// end: 0/1 the begin, 2/3 the end. request: low byte 1 asks for the walk
// preference to change when the target's high word is 1; its second byte
// then sets (1) or clears (0) the end's bit.
ErrorCode SetWalkGlue(SheetCursor* cursor, WORD end, DWORD target, DWORD request, UndoLog* undoLog);

// Reads of an end's glue.
ErrorCode GetEndTriggerSheet(SheetCursor* cursor, int begin, WORD* sheet);
ErrorCode GetEndTriggerRef(SheetCursor* cursor, int begin, CellRef* out);
ErrorCode GetEndParRef(SheetCursor* cursor, int begin, CellRef* out);
