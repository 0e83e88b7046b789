#include "geometry/shapes/model_frame_setters.h"

#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/section_row_ops.h"
#include "sheet/section_map.h"

namespace {

ErrorCode DeleteSingleRow(SheetCursor* cursor, WORD row, UndoLog* undoLog) {
    return DeleteRowsChecked(cursor, kSectionSingleRows, row, 1, undoLog);
}

FrameCellSetters MakeFrameSetters() {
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

}  // namespace

const FrameCellSetters* ShapeModelFrameSetters() {
    static const FrameCellSetters kSetters = MakeFrameSetters();
    return &kSetters;
}
