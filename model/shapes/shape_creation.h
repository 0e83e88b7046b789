// Creating shapes and giving them geometry: a new shape sheet with its
// transform and default styles, a one-dimensional shape with its endpoints
// and formulas, the text transform row, geometry sections and rows written
// from row records; what kind of shape a sheet is; closing drawn paths whose
// ends nearly meet. A failed creation leaves no half-built shape.
#pragma once

#include "core/base/errors.h"
#include "formula/compile/standard_formulas.h"
#include "model/shapes/geometry_row_record.h"
#include "platform/types.h"

struct SheetCursor;
struct UndoLog;

constexpr WORD kEndpointsRowType = 157;
constexpr WORD kTextTransformRowType = 156;
constexpr WORD kTextTransformRow = 12;
constexpr WORD kGeometryHeaderRowType = 137;
constexpr WORD kArcRowType = 165;  // a row whose curve the geometry code tests for closure
constexpr ErrorCode kErrNotGeometry = 0xFFFF;


// The transform row as read with inheritance.
struct ShapeXForm {
    double pinX, pinY, width, height, locPinX, locPinY, angle, flipX, flipY, resizeMode;
};

// 0 an unrotated two-dimensional shape, 1 a rotated one or a foreign
// object, 2 a one-dimensional shape (it has the endpoints row).
ErrorCode GetShapeDimension(SheetCursor* cursor, WORD* dimension);
ErrorCode GetShapeXForm(SheetCursor* cursor, ShapeXForm* out);

// The cursor then stands on the new shape.
ErrorCode CreateShape(SheetCursor* cursor, WORD parent, double pinX, double pinY, double width, double height,
                      UndoLog* undoLog);
ErrorCode CreateShapeWithStyles(SheetCursor* cursor, double pinX, double pinY, double width, double height,
                                double locPinXFactor, double locPinYFactor, double angle, WORD lineStyle,
                                WORD fillStyle, WORD textStyle, WORD* sheet);
ErrorCode CreateOneDShape(SheetCursor* cursor, double height, WORD parent, WORD* sheet, UndoLog* undoLog);
ErrorCode SetXFormCells(SheetCursor* cursor, WORD sheet, double pinX, double pinY, double width, double height,
                        double locPinXFactor, double locPinYFactor, double angle);

ErrorCode AddEndpointsRow(SheetCursor* cursor, UndoLog* undoLog);
ErrorCode RemoveEndpointsRow(SheetCursor* cursor, UndoLog* undoLog);
ErrorCode RemoveAlignmentRow(SheetCursor* cursor, UndoLog* undoLog);
ErrorCode AddTextTransformRow(SheetCursor* cursor, UndoLog* undoLog);

// Geometry: a new section at the end of the sheet with its first row; the
// cursor then stands on it.
ErrorCode AppendGeometry(SheetCursor* cursor, bool noFill, UndoLog* undoLog);
// The NoFill cell of a geometry section's header row (unless guarded).
ErrorCode SetGeometryNoFill(SheetCursor* cursor, BYTE section, bool noFill, UndoLog* undoLog);
ErrorCode AppendGeometryRow(SheetCursor* cursor, const GeometryRowRecord& record, WORD rowIndex, UndoLog* undoLog);
ErrorCode ReplaceGeometryRow(SheetCursor* cursor, const GeometryRowRecord& record, WORD rowIndex,
                             UndoLog* undoLog);
ErrorCode SetRowCellsFromRecord(SheetCursor* cursor, const GeometryRowRecord& record, UndoLog* undoLog);
ErrorCode GetGeometryRowPoint(SheetCursor* cursor, WORD rowIndex, double* x, double* y);
// The cursor stands on a geometry section just drawn.
ErrorCode CloseNearlyClosedPath(SheetCursor* cursor, UndoLog* undoLog);
ErrorCode CloseNearlyClosedPaths(SheetCursor* cursor, WORD sheet, UndoLog* undoLog);
