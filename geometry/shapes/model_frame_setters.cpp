/*
 * Supplies function tables that let the frame fits, the path writers and the Behavior settings
 * work on the shape model without calling it by name. Small adapters bring model functions to the
 * signatures the tables want, and each getter builds its table on the first call and then returns
 * the same pointer. InstallGeometryLinks registers the control placement and Behavior tables; the
 * setters and row writers are fetched through their getters.
 */
#include "geometry/shapes/model_frame_setters.h"

#include "model/glue/connection_points.h"
#include "model/shapes/group_refit.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/section_row_ops.h"
#include "model/structure/sheet_structure.h"
#include "sheet/section_map.h"

namespace {

// Pins the section to the single rows and the count to 1, so the caller supplies just the row.
ErrorCode DeleteSingleRow(SheetCursor* cursor, WORD row, UndoLog* undoLog) {
    return DeleteRowsChecked(cursor, kSectionSingleRows, row, 1, undoLog);
}

FrameCellSetters MakeFrameSetters() {
    // Value-initialised, so a setter left unassigned below is null and not an indeterminate
    // pointer.
    FrameCellSetters s{};
    s.SetShapeWidth = SetShapeWidth;
    s.SetShapeHeight = SetShapeHeight;
    s.SetHorizontalCell = SetHorizontalCell;
    s.SetVerticalCell = SetVerticalCell;
    s.SetCellLength = SetCellLength;
    s.SetCellNumber = SetCellNumber;
    s.SetCellToWidthRatio = SetCellToWidthRatio;
    s.SetCellToHeightRatio = SetCellToHeightRatio;
    s.SetOneDWidthFormula = SetOneDWidthFormula;
    s.SetOneDAngleFormula = SetOneDAngleFormula;
    s.SetOneDPinXFormula = SetOneDPinXFormula;
    s.SetOneDPinYFormula = SetOneDPinYFormula;
    s.ReplaceGeometryRow = ReplaceGeometryRow;
    s.DeleteSingleRow = DeleteSingleRow;
    return s;
}

// A null record ends here, before it would be dereferenced; the cursor and undo log are passed on
// unchecked.
ErrorCode AppendRowFromRecord(SheetCursor* cursor, const GeometryRowRecord* record, WORD row, UndoLog* undoLog) {
    return record ? AppendGeometryRow(cursor, *record, row, undoLog) : kErrNullPointer;
}
ErrorCode DeleteRowsOfSection(SheetCursor* cursor, WORD row, WORD count, UndoLog* undoLog) {
    return DeleteRows(cursor, row, count, undoLog);
}

}  // namespace

const FrameCellSetters* ShapeModelFrameSetters() {
    static const FrameCellSetters kSetters = MakeFrameSetters();
    return &kSetters;
}

const GeometryRowWriters* ShapeModelRowWriters() {
    static const GeometryRowWriters kWriters = {AppendRowFromRecord, DeleteRowsOfSection};
    return &kWriters;
}

const BehaviorServices* GeometryBehaviorServices() {
    static const BehaviorServices kBehavior = {MakeShapeOneDimensional, FreezeShapeTransform};
    return &kBehavior;
}

void InstallGeometryLinks() {
    // Static because registration receives the table's address, which has to stay valid after this
    // function returns.
    static const ControlPlacementServices kControlPlacement = {UpdateShapeBounds, UpdateGroupShapeAt};
    RegisterControlPlacementServices(&kControlPlacement);
    RegisterBehaviorServices(GeometryBehaviorServices());
}
