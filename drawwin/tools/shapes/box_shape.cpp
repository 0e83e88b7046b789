/*
 * Adds a rectangle or an ellipse from two corners, as one undoable command. AddBoxShapeCommand
 * sorts the phases; do and redo reach AddBoxShape, which checks a copy of the record, lets
 * MakeBoxShape build the shape while events are suspended, and then either rolls back or hands the
 * new id to the caller and announces the shape. MakeBoxShape glues the shape where a corner met a
 * guide. JoinBoxShapeCommands has to run before the commands can be reached.
 */
#include "drawwin/tools/shapes/box_shape.h"

#include <cmath>
#include <cstring>

#include "core/store/block_ref.h"
#include "drawwin/glue/snap_search.h"
#include "drawwin/select/select_commands.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_window.h"
#include "formula/compile/standard_formulas.h"
#include "formula/events/event_cells.h"
#include "formula/recalc/store_formula.h"
#include "geometry/shapes/geometry_rows.h"
#include "geometry/shapes/geometry_services.h"
#include "model/commands/selection_commands.h"
#include "model/glue/glue_records.h"
#include "model/shapes/box_geometry.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/group_members.h"
#include "model/structure/model_undo.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 0;
constexpr WORD kOpenTextWindowFormula = 58;
constexpr WORD kPageBlock = 21, kMasterBlock = 30;

// The halves of the corners that met guides, each with the edge that met it.
bool GuideGlue(const BoxShapeRecord& r, double pinX, double pinY, SnapResult* out) {
    EmptySnapResult(out);
    // An axis without a guide keeps this plain pin coordinate.
    out->part[0].coordinate = pinX, out->part[1].coordinate = pinY;
    bool any = false;
    const struct {
        const SnapPart& half;
        int axis;
        DWORD edge;
    } halves[4] = {{r.corner1.part[0], 0, kGlueLeft},
                   {r.corner2.part[0], 0, kGlueRight},
                   {r.corner1.part[1], 1, kGlueTop},
                   {r.corner2.part[1], 1, kGlueBottom}};
    // Later entries overwrite earlier ones on the same axis: with guides at both left and right
    // the right one is kept, and the bottom one wins over the top one.
    for (const auto& h : halves) {
        if (h.half.kind != kSnapGuide) continue;
        out->part[h.axis] = h.half;
        out->part[h.axis].extra = h.edge;
        any = true;
    }
    return any;
}

// Expects the cursor on the shape's sheet and leaves it there on success.
ErrorCode SetOpenTextOnDoubleClick(SheetCursor* c, UndoLog* log) {
    const WORD sheet = c->sheet;
    if (SeekSheetCell(c, sheet, kEventSection, kEventsRow, kCellEventDblClick) != 0) {
        // A shape without this event cell is no failure, so the trace of the failed seek is wiped
        // and the shape stays as it is.
        ClearErrorTrace();
        return SeekSheet(c, sheet);
    }
    BYTE formula[kMaxFormulaLength];
    ErrorCode e = BuildStandardFormula(formula, sizeof formula, StandardFormulaOfKind(kOpenTextWindowFormula));
    if (!e) e = StoreCellFormula(c, formula, log);
    if (!e) e = SeekSheet(c, sheet);
    return e;
}

ErrorCode MakeBoxShape(BlockRef* store, WORD parent, bool rectangle, BoxShapeRecord* r, UndoLog* log) {
    const double x1 = r->corner1.part[0].coordinate, y1 = r->corner1.part[1].coordinate;
    const double x2 = r->corner2.part[0].coordinate, y2 = r->corner2.part[1].coordinate;
    // Corner 1 is the left top and corner 2 the right bottom, with y growing upward. Corners (1,
    // 3) and (3, 2) give a pin at (2, 2.5), width 2 and height 1.
    const double pinX = (x1 + x2) / 2, pinY = (y1 + y2) / 2;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = CreateShape(&c, parent, pinX, pinY, x2 - x1, y1 - y2, log);
    const WORD sheet = e ? kNoSheetId : c.sheet;
    r->newShapeId = sheet;
    if (!e) e = AddBoxGeometry(&c, rectangle ? kBoxRectangle : kBoxEllipse, log);
    SnapResult glue;
    if (!e && GuideGlue(*r, pinX, pinY, &glue)) {
        e = MoveShapeBySnap(&c, glue, log);
        // The move may leave the cursor elsewhere, and the next step takes its sheet from the
        // cursor.
        if (!e) e = SeekSheet(&c, sheet);
    }
    if (!e) e = SetOpenTextOnDoubleClick(&c, log);
    ReleaseSheetCursor(&c);
    return e;
}

bool Enabled(const ActionContext* context) {
    if (context->source != kSourceAutomation) return IsDrawingViewWindow(context->commandWindow);
    // An add-on or Automation request draws on a page or a master only.
    const BlockRef* store = SelectionStore(ActionSelection(context));
    return store && (store->type == kPageBlock || store->type == kMasterBlock);
}

ErrorCode AddBoxShape(ActionContext* context, void* parameter) {
    BlockRef* selection = ActionSelection(context);
    BlockRef* store = SelectionStore(selection);
    const SelectionHeader* h = SelectionHeaderOf(selection);
    if (!store || !h) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // A null parameter leaves the length at 0, which ReadBoxShapeRecord then refuses.
    WORD length = 0;
    if (parameter) std::memcpy(&length, parameter, sizeof length);
    BoxShapeRecord r;
    if (!ReadBoxShapeRecord(parameter, length, store, &r))
        return ReportError(kErrDamagedOperand, nullptr, kLine + __LINE__);
    const GeometryModelServices* events = GeometryServices();
    // Stays 0 when there is no service to suspend events, and the resume below then does nothing.
    const int suspended = events && events->SuspendEvents ? events->SuspendEvents() : 0;
    UndoLog* log = context->undoUnit;
    // Taken before the first change, so a failure takes back this command's own steps and leaves
    // earlier ones in the same undo unit.
    const int mark = UndoMarkOf(log);
    r.newShapeId = kNoSheetId;
    const ErrorCode e = MakeBoxShape(store, h->pageSheet, context->commandId == kCmdAddRectangle, &r, log);
    // Resumes before the error is looked at, so a failed build does not leave events suspended.
    if (suspended && events->ResumeEvents) events->ResumeEvents();
    if (e) {
        RollBackSelectionAction(context, mark);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    // The shape was built from a copy, so the id has to be written into the caller's record. It is
    // copied bytewise because the parameter may be unaligned.
    std::memcpy(static_cast<BYTE*>(parameter) + offsetof(BoxShapeRecord, newShapeId), &r.newShapeId, sizeof(WORD));
    FireShapeAdded(store, r.newShapeId);
    return 0;
}

// Both numbers must be finite whatever the kind. Only a guide half names a sheet to check, and
// that sheet must still exist and be a guide.
bool HalfSound(const SnapPart& p, SheetCursor* c) {
    if (!std::isfinite(p.coordinate) || !std::isfinite(p.reference)) return false;
    if (p.kind != kSnapGuide) return true;
    const bool live = SeekSheet(c, p.sheet) == 0 && c->sheetType == kSheetGuide;
    // A failed seek is an answer here, not an error to report.
    ClearErrorTrace();
    return live;
}

}  // namespace

// The given size and the record's own length field must both match exactly. The output is written
// only when all four halves pass, so after false the caller's record is untouched.
bool ReadBoxShapeRecord(const void* bytes, size_t size, BlockRef* store, BoxShapeRecord* out) {
    if (!bytes || size != sizeof(BoxShapeRecord) || !store) return false;
    BoxShapeRecord r;
    std::memcpy(&r, bytes, sizeof r);
    if (r.length != sizeof r) return false;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    bool sound = true;
    for (const SnapResult* s : {&r.corner1, &r.corner2})
        for (const SnapPart& p : s->part) sound = sound && HalfSound(p, &c);
    ReleaseSheetCursor(&c);
    if (sound) *out = r;
    return sound;
}

WORD AddBoxShapeCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    switch (context->phase) {
    // Redo builds the shape anew from the same record, so a guide deleted in the meantime makes it
    // fail.
    case kPhaseDo:
    case kPhaseRedo: return AddBoxShape(context, parameter);
    // Undo goes back to mark 0, while a failed build goes back only to its own mark.
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseEnable: SetCommandEnabled(parameter, Enabled(context)); return 0;
    case kPhaseDescribe: DescribeCommand(parameter, sizeof(BoxShapeRecord), 0); return 0;
    default: return 0;
    }
}

// Both commands share one handler, which tells them apart by the command id: kCmdAddRectangle
// makes a rectangle, the other an ellipse.
void JoinBoxShapeCommands() {
    JoinDrawingCommand(kCmdAddRectangle, &AddBoxShapeCommand);
    JoinDrawingCommand(kCmdAddOval, &AddBoxShapeCommand);
}
