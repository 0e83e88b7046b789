// Writing a shape's position, size, angle and ends together with their glue:
// placing a shape and re-applying the glue records read before, moving a
// pin along one axis (which drops that axis's glue to guides), writing the
// ends of a one-dimensional shape with their glue, and gluing an alignment
// edge to a guide.
//
// Every setter switches recalculation off while it writes (on again at the
// end when it was on), takes an undo mark on entry and on failure rolls the
// log back to that mark before returning the error.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "model/glue/glue_records.h"

struct SheetCursor;
struct UndoLog;

constexpr WORD kAlignmentRowType = 159;

// All take a cursor on the shape; a null list is no glue.
ErrorCode SetShapePlacement(SheetCursor* cursor, double pinX, double pinY, double width, double height,
                            double locPinX, double locPinY, double angle, const GlueList* glue, UndoLog* undoLog);
// Grouping, ungrouping and converting: sizes by the angle's class, the
// LocPin kept proportional, the alignment and endpoints rows deleted.
ErrorCode SetShapePlacementRelative(SheetCursor* cursor, double pinX, double pinY, double width, double height,
                                    double locPinX, double locPinY, double angle, UndoLog* undoLog);

ErrorCode GlueAlignHorizontal(SheetCursor* cursor, const GlueRecord& record, UndoLog* undoLog);
ErrorCode GlueAlignVertical(SheetCursor* cursor, const GlueRecord& record, UndoLog* undoLog);
ErrorCode GlueAlignHorizontalOffset(SheetCursor* cursor, const GlueRecord& record, UndoLog* undoLog);
ErrorCode GlueAlignVerticalOffset(SheetCursor* cursor, const GlueRecord& record, UndoLog* undoLog);
ErrorCode ClearHorizontalAlignment(SheetCursor* cursor, UndoLog* undoLog);
ErrorCode ClearVerticalAlignment(SheetCursor* cursor, UndoLog* undoLog);

ErrorCode MovePinX(SheetCursor* cursor, double x, UndoLog* undoLog);
ErrorCode MovePinY(SheetCursor* cursor, double y, UndoLog* undoLog);
ErrorCode MovePinXKeepLocPin(SheetCursor* cursor, double x, UndoLog* undoLog);
ErrorCode MovePinYKeepLocPin(SheetCursor* cursor, double y, UndoLog* undoLog);

// One-dimensional shapes; change notice 2106 is queued unless the write
// failed with an undo log.
ErrorCode SetShapeEndpoints(SheetCursor* cursor, double beginX, double beginY, double endX, double endY,
                            const GlueList* glue, UndoLog* undoLog);
ErrorCode MoveBeginPoint(SheetCursor* cursor, double x, double y, const GlueList* glue, UndoLog* undoLog);
ErrorCode MoveEndPoint(SheetCursor* cursor, double x, double y, const GlueList* glue, UndoLog* undoLog);

// always: rewrite the size even when nothing about it changed.
ErrorCode SetShapeAngle(SheetCursor* cursor, double angle, double width, double height, int always,
                        UndoLog* undoLog);
ErrorCode SetHeightCell(SheetCursor* cursor, double length, UndoLog* undoLog);

// Angle classes of a member's size: level (near 0 or pi), upright (near
// pi/2), slanted; the angle is first brought into (-pi, pi].
enum class AngleClass { kLevel, kUpright, kSlanted };
AngleClass ClassifyAngle(double angle);
