// Fitting a shape's frame to its geometry: after the geometry has been
// edited the frame (Width, Height, the local pin and the pin) is moved so
// that it frames the geometry again without moving anything on the page,
// and every coordinate cell is rewritten for the new frame. Also the
// placement of one-dimensional shapes between two points and turning a
// one-dimensional shape into a two-dimensional one.
//
// Every operation takes a cursor on the shape's sheet and the undo log that
// it passes to every write; the first failure ends it, reported, and
// recalculation is switched on again on every path.
#pragma once

#include "core/base/errors.h"
#include "geometry/base/geom_point.h"
#include "geometry/base/geom_rect.h"
#include "geometry/shapes/geometry_rows.h"
#include "platform/types.h"
#include "sheet/transform_row.h"

struct SheetCursor;
struct UndoLog;

// The protection row (section 1 row 15) as far as the fits read it.
struct FrameLocks {
    BYTE bytes[20];
    bool LockWidth() const { return bytes[0] != 0; }
    bool LockHeight() const { return bytes[1] != 0; }
    bool LockRotate() const { return bytes[8] != 0; }
    bool LockCalcWH() const { return bytes[14] != 0; }
};

// The shape model's setters the fits write through (each one cell of the
// cursor's sheet, the log passed on), filled in at start-up. With none
// registered every write fails with 0xFFFF and nothing is written.
struct FrameCellSetters {
    ErrorCode (*SetShapeWidth)(SheetCursor* cursor, double value, UndoLog* undoLog);
    ErrorCode (*SetShapeHeight)(SheetCursor* cursor, double value, UndoLog* undoLog);
    ErrorCode (*SetHorizontalCell)(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double value,
                                   UndoLog* undoLog);
    ErrorCode (*SetVerticalCell)(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double value,
                                 UndoLog* undoLog);
    ErrorCode (*SetCellLength)(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double value,
                               UndoLog* undoLog);
    ErrorCode (*SetCellNumber)(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double value, BYTE unit,
                               UndoLog* undoLog);
    // Width (Height) of the sheet times factor.
    ErrorCode (*SetCellToWidthRatio)(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double factor,
                                     WORD sheet, UndoLog* undoLog);
    ErrorCode (*SetCellToHeightRatio)(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double factor,
                                      WORD sheet, UndoLog* undoLog);
    // The formulas of a one-dimensional shape that follow its endpoints.
    ErrorCode (*SetOneDWidthFormula)(SheetCursor* cursor, UndoLog* undoLog);
    ErrorCode (*SetOneDAngleFormula)(SheetCursor* cursor, UndoLog* undoLog);
    ErrorCode (*SetOneDPinXFormula)(SheetCursor* cursor, UndoLog* undoLog);
    ErrorCode (*SetOneDPinYFormula)(SheetCursor* cursor, UndoLog* undoLog);
    // Rewrites row rowIndex of the cursor's Geometry section from the record.
    ErrorCode (*ReplaceGeometryRow)(SheetCursor* cursor, const GeometryRowRecord& record, WORD rowIndex,
                                    UndoLog* undoLog);
    // Deletes a row of section 1 (the endpoints or the alignment row).
    ErrorCode (*DeleteSingleRow)(SheetCursor* cursor, WORD row, UndoLog* undoLog);
};
void RegisterFrameCellSetters(const FrameCellSetters* setters);

// Section 1 rows the fits read.
constexpr WORD kFrameTransformRow = 1;
constexpr WORD kFrameEndpointsRow = 4;
constexpr WORD kFrameAlignmentRow = 14;
constexpr WORD kFrameProtectionRow = 15;

// The frame of the cursor's sheet (section 1 row 1, with inheritance).
ErrorCode GetShapeXForm(SheetCursor* cursor, TransformRow* frame);
// A point of the cursor's shape in its parent's coordinates.
ErrorCode ShapeLocalToParent(SheetCursor* sheet, double x, double y, double* outX, double* outY);
// The protection row, zero-filled first; 1 when the sheet has none.
ErrorCode ReadFrameLocks(SheetCursor* cursor, FrameLocks* locks);

// Refits after the geometry was written; nothing when LockCalcWH or both
// LockWidth and LockHeight are set. The cursor's position is kept.
ErrorCode UpdateShapeBounds(SheetCursor* cursor, UndoLog* undoLog);
ErrorCode FitShapeToGeometry(SheetCursor* cursor, const FrameLocks& locks, UndoLog* undoLog);
// keepEndpoints 1 after a geometry edit, 0 for the refit that follows a
// change of the shape's size or position cells.
ErrorCode FitOneDShapeToGeometry(SheetCursor* cursor, INT keepEndpoints, UndoLog* undoLog);
// Rewrites the geometry rows, connection points and control handles from
// the old frame to the new one, keeping every point where it is in the
// parent.
ErrorCode RemapShapeGeometry(SheetCursor* cursor, const TransformRow& newFrame, const TransformRow& oldFrame,
                             UndoLog* undoLog);
// Places a one-dimensional shape from b to e (parent coordinates).
ErrorCode PlaceOneDShape(SheetCursor* cursor, double bx, double by, double ex, double ey, UndoLog* undoLog);
// Places it along its first Geometry section's first two points.
ErrorCode PlaceOneDShapeOnLine(SheetCursor* cursor, INT reversed, UndoLog* undoLog);
// 1 (nothing changed) for a shape without the endpoints row.
ErrorCode MakeShapeTwoDimensional(SheetCursor* cursor, UndoLog* undoLog);
// A line turned into a box where it stands: the transform's current values
// written back as constants (Width and Height, the angle, the pin, and the
// local pin as the same fractions of the size, one half of a zero size),
// then the alignment and endpoints rows removed. 1 (nothing changed) for a
// shape without the endpoints row.
ErrorCode FreezeShapeTransform(SheetCursor* cursor, UndoLog* undoLog);
// After a change of a one-dimensional shape's size or position cells: its
// ends placed again on its only line, or fitted to its other geometry. 1
// for a shape without the endpoints row.
ErrorCode RefitOneDShapeGeometry(SheetCursor* cursor, UndoLog* undoLog);
// The other way: the ends on the shape's only segment, across its
// geometry's box, or without geometry at the middles of its left and right
// sides, the transform then following them; 1 when it has the endpoints row.
ErrorCode MakeShapeOneDimensional(SheetCursor* cursor, UndoLog* undoLog);

void ExtendExtents(double x, double y, CGeomRect* extents);
