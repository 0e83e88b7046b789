// What the geometry model needs of the subsystems above it: the shape
// model's sheet and shape creation, the command framework's undo log,
// Automation's events, the text and layer state of a shape. Filled in by
// those subsystems at their start-up; with nothing registered, queries
// answer as for a shape with no layer and no text, and every call that
// would change a document fails with 0xFFFF.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct ActionContext;
struct SheetCursor;
struct UndoLog;
struct SnapPlace;  // a snap result of the drawing windows

struct GeometryModelServices {
    // Layer state of the cursor's shape: a flags byte and a layer colour.
    ErrorCode (*GetShapeLayerState)(SheetCursor* shape, BYTE* flags, BYTE* colour);
    // 1 when the cursor's shape has a text block (looked up, never created).
    int (*HasTextBlock)(SheetCursor* shape);

    // The running command's object store, parent sheet and undo log (or null).
    BlockRef* (*ActionStore)(ActionContext* action);
    WORD (*ActionParent)(ActionContext* action);
    UndoLog* (*ActionUndoLog)(ActionContext* action);
    int (*GetUndoMark)(UndoLog* log);
    ErrorCode (*UndoToMark)(UndoLog* log, int mark);

    // Shape creation; the new sheet's id in *shape.
    ErrorCode (*CreateShape)(SheetCursor* cursor, WORD parent, double pinX, double pinY, double width, double height,
                             UndoLog* log, WORD* shape);
    ErrorCode (*CreateOneDShape)(SheetCursor* cursor, WORD parent, double height, UndoLog* log, WORD* shape);
    ErrorCode (*DeleteSheet)(SheetCursor* cursor, WORD sheet);
    // Moves the shape's begin (end 0) or end (end 1) to the place, glued as it says.
    ErrorCode (*MoveShapeEnd)(SheetCursor* cursor, WORD shape, int end, const SnapPlace* place);
    void (*PlacePoint)(const SnapPlace* place, double point[2]);
    // A new Geometry section of the cursor's sheet with its header row; the
    // cursor is left on its section (*section its id).
    ErrorCode (*AppendGeometry)(SheetCursor* cursor, BYTE noFill, BYTE* section);
    ErrorCode (*SetShapeHeight)(SheetCursor* cursor, WORD shape, double height);
    // LocPinY becomes Height times the ratio, as a formula.
    ErrorCode (*SetLocPinYToHeightRatio)(SheetCursor* cursor, WORD shape, double ratio);
    ErrorCode (*CloseNearlyClosedPath)(SheetCursor* cursor, WORD shape, BYTE section);
    // The shape's frame fitted to its geometry, its changes in the undo log (none without one).
    ErrorCode (*UpdateShapeBounds)(SheetCursor* cursor, WORD shape, UndoLog* undoLog);

    // Automation's events: suspension (1 when suspended by this call) and
    // the shape-added event of a store's document.
    int (*SuspendEvents)();
    void (*ResumeEvents)();
    void (*FireShapeAdded)(BlockRef* store, WORD shape);

    // The formatting of the template shape onto a shape an operation made
    // (pieceFlag 1 for one of several pieces).
    ErrorCode (*CopyShapeFormat)(BlockRef* store, WORD shape, WORD templateShape, int pieceFlag, UndoLog* log);
};
void RegisterGeometryModelServices(const GeometryModelServices* services);
const GeometryModelServices* GeometryServices();  // null with nothing registered
