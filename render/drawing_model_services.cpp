/*
 * Fills two tables of model functions for geometry code: a small one with the layer state and the
 * text test, and a whole one that starts as its copy and adds creation, editing and undo. Only the
 * small one is registered here; the whole one is handed out by pointer. Entries that change a
 * shape's ends, cells, path or bounds first put the cursor on it and return the seek's error if
 * that fails.
 */
#include "render/drawing_model_services.h"

#include <cstring>

#include "geometry/editing/action_links.h"
#include "geometry/editing/segment_commands.h"
#include "geometry/shapes/frame_fit.h"
#include "model/glue/shape_ends.h"
#include "model/shapes/copy_shape_format.h"
#include "model/shapes/layers.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/sheet_structure.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/undo.h"
#include "model/shapes/shape_text.h"

namespace {
// The braces zero the table, so an entry not set here is null.
const GeometryModelServices kDrawing = [] {
    GeometryModelServices s{};
    s.GetShapeLayerState = GetShapeLayerState;
    s.HasTextBlock = HasShapeText;
    return s;
}();
// The shape model as the geometry creates and edits shapes through it;
// Automation's events are not there yet.
GeometryModelServices MakeGeometryModel() {
    GeometryModelServices s = kDrawing;  // layer state and text, as drawing reads them
    s.ActionStore = ActionTargetStore;
    s.ActionParent = [](ActionContext*) -> WORD { return 0; };
    s.ActionUndoLog = ActionUndoLog;
    s.GetUndoMark = [](UndoLog* log) { return GetUndoMark(log); };
    s.UndoToMark = RollBackActionLog;
    s.CreateShape = [](SheetCursor* c, WORD parent, double x, double y, double w, double h, UndoLog* log,
                       WORD* shape) -> ErrorCode {
        // The new shape's id is read from where CreateShape leaves the cursor; on an error *shape
        // keeps its old value.
        const ErrorCode e = CreateShape(c, parent, x, y, w, h, log);
        if (!e) *shape = c->sheet;
        return e;
    };
    s.CreateOneDShape = [](SheetCursor* c, WORD parent, double height, UndoLog* log, WORD* shape) {
        return CreateOneDShape(c, height, parent, shape, log);
    };
    s.DeleteSheet = [](SheetCursor* c, WORD sheet) { return DeleteSheet(c, sheet, nullptr); };
    // Places are the shape model's snap results (SnapResult); end 0 is the begin point.
    static_assert(sizeof(SnapPart) == kSnapYOffset, "the vertical part's coordinate");
    // The model's argument is 1 for the begin point, so end 0 is passed as 1 and end 1 as 0. The
    // place is read as a SnapResult and must point to one.
    s.MoveShapeEnd = [](SheetCursor* c, WORD shape, int end, const SnapPlace* place) -> ErrorCode {
        if (!place) return kErrNullPointer;
        const ErrorCode e = SeekSheet(c, shape);
        return e ? e : MoveShapeEnd(c, end == 0 ? 1 : 0, *reinterpret_cast<const SnapResult*>(place), nullptr);
    };
    s.PlacePoint = [](const SnapPlace* place, double point[2]) {
        // The vertical coordinate starts kSnapYOffset bytes in, right after the horizontal part;
        // copying bytes asks no alignment of the place.
        const BYTE* p = reinterpret_cast<const BYTE*>(place);
        std::memcpy(&point[0], p, sizeof(double));
        std::memcpy(&point[1], p + kSnapYOffset, sizeof(double));
    };
    s.AppendGeometry = [](SheetCursor* c, BYTE noFill, BYTE* section) {
        const ErrorCode e = AppendGeometry(c, noFill != 0, nullptr);
        if (!e) *section = c->section;
        return e;
    };
    s.SetShapeHeight = [](SheetCursor* c, WORD shape, double h) {
        const ErrorCode e = SeekSheet(c, shape);
        return e ? e : SetShapeHeight(c, h, nullptr);
    };
    s.SetLocPinYToHeightRatio = [](SheetCursor* c, WORD shape, double ratio) {
        const ErrorCode e = SeekSheet(c, shape);
        return e ? e : SetCellToHeightRatio(c, kSectionSingleRows, 1, kCellLocPinY, ratio, kNoSheetId, nullptr);
    };
    s.CloseNearlyClosedPath = [](SheetCursor* c, WORD shape, BYTE section) {
        const ErrorCode e = SeekSheetCell(c, shape, section, kNoRow, kNoCell);
        return e ? e : CloseNearlyClosedPath(c, nullptr);
    };
    s.UpdateShapeBounds = [](SheetCursor* c, WORD shape, UndoLog* log) {
        const ErrorCode e = SeekSheet(c, shape);
        return e ? e : UpdateShapeBounds(c, log);
    };
    // The pieces of Fragment and Trim take the template's look without its text.
    s.CopyShapeFormat = [](BlockRef* store, WORD shape, WORD templateShape, int pieceFlag, UndoLog* log) {
        return CopyShapeFormat(store, shape, templateShape, pieceFlag != 0, log);
    };
    return s;
}

}  // namespace

int HasShapeText(SheetCursor* shape) {
    SheetText text;
    // A failed read counts as no text, and the text is released on either outcome.
    const bool has = GetSheetText(shape, &text, false, false) == 0 && text.text;
    ReleaseSheetText(&text);
    return has ? 1 : 0;
}

const GeometryModelServices* DrawingModelServices() { return &kDrawing; }
void InstallDrawingModelServices() { RegisterGeometryModelServices(&kDrawing); }

const GeometryModelServices* ShapeModelGeometryServices() {
    // Built at the first call and kept, so the pointer stays valid and later calls get the same
    // table.
    static const GeometryModelServices services = MakeGeometryModel();
    return &services;
}
