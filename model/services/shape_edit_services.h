// What shape editing asks of subsystems built later: the document's default
// styles and drawing scale (drawing windows), setting a sheet's styles
// (styles), the closure test of a curve (geometry), the angle placement and
// the glue triggers of ends (placement and glue), the master rows (master
// replay), instance records (master copies) and shape pictures (add-on
// host). Each fills its part at start-up. With nothing registered a call
// does what the program does with nothing there: no default styles, a 1:1
// scale, no curve is closed, no end has glue to bring up to date, and the
// operations that need the missing subsystem fail with 2419.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct SheetCursor;
struct UndoLog;

struct ShapeEditServices {
    // The document's default line, fill and text styles for new shapes.
    ErrorCode (*GetDefaultStyles)(BlockRef* store, WORD* line, WORD* fill, WORD* text);
    // Sets the cursor's sheet's styles (0xFFFE keeps one), with propagation.
    ErrorCode (*SetSheetStyles)(SheetCursor* cursor, WORD line, WORD fill, WORD text, UndoLog* undoLog);
    // The drawing scale and page scale of the page that holds the sheet.
    ErrorCode (*GetDrawingScale)(BlockRef* store, WORD sheet, double* drawingScale, double* pageScale);
    // Non-zero when the curve of the cursor's row (an arc row) is closed.
    int (*IsRowCurveClosed)(SheetCursor* cursor);
    // Writes the shape's Angle through the placement setters.
    ErrorCode (*SetShapeAngle)(SheetCursor* cursor, double angle, UndoLog* undoLog);
    // Brings the glue trigger of an end (cell of the endpoints row) up to date;
    // without one, the shape model's own UpdateEndTrigger does.
    ErrorCode (*UpdateEndTrigger)(SheetCursor* cursor, BYTE cell, UndoLog* undoLog);
    // Hides a User or Prop row that only the master holds (by its name).
    ErrorCode (*HideInheritedListRow)(SheetCursor* cursor, BYTE section, WORD row, UndoLog* undoLog);
    // Creates the instance record under the cursor's sheet.
    ErrorCode (*CreateInstanceRecord)(SheetCursor* cursor);
    // The picture of a sheet (block type 12): copies the master's into the
    // sheet, and deletes the sheet's.
    ErrorCode (*CopyShapePicture)(SheetCursor* cursor, BlockRef* masterPicture);
    ErrorCode (*DeleteShapePictureData)(SheetCursor* cursor);
    // Before a row of a Geometry section goes: what the curve it belongs to
    // needs first (a spline joined at the removed vertex, its degree
    // lowered), and in *rowToDelete the row to delete in its place (0xFFFF:
    // the row itself). 14 refuses the deletion (the user's cancel).
    ErrorCode (*RemoveGeometryVertex)(SheetCursor* cursor, BYTE section, WORD row, WORD* rowToDelete,
                                      UndoLog* undoLog);
};

void RegisterShapeEditServices(const ShapeEditServices* services);
// Gives the cursor's sheet the styles (0xFFFE keeps one) through the styles
// service; nothing to do when they are the sheet's already, 2419 when a
// change is asked for and no styles service is there.
ErrorCode SetSheetStylesChecked(SheetCursor* cursor, WORD line, WORD fill, WORD text, UndoLog* undoLog);
const ShapeEditServices* ShapeEdit();
