/*
 * Mirrors the selected shapes in place or toggles both their flip cells, as one undoable command.
 * The command picks a callback by its id and runs it over the selection with the action's log as
 * argument. The two mirror callbacks share one routine, which first toggles a flip cell and then,
 * depending on the shape's dimension, either exchanges its end coordinates or places it again with
 * the opposite angle. The cursor is put back on the sheet between these steps. An error from a
 * shape rolls the whole run back.
 */
#include "model/commands/flip_commands.h"

#include "shell/shell_services.h"
#include "model/commands/selection_commands.h"
#include "model/glue/glue_records.h"
#include "model/glue/placement_setters.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_cells.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/model_undo.h"
#include "sheet/sheet_cursor.h"
#include "sheet/section_map.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 29400;
constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kEndpointsRow = 4;
constexpr DWORD kDescribeRepeatable = 8;

UndoLog* LogOf(void* argument) { return static_cast<UndoLog*>(argument); }

// A guarded cell counts as success and not as an error, so the caller goes on with its next step.
// A cell that holds a value other than 0 is on and becomes off.
ErrorCode ToggleFlip(SheetCursor* c, BYTE cell, UndoLog* log) {
    if (IsCellGuarded(c, kS1, kTransformRow, cell)) return 0;
    const bool on = ReadCellNumber(c, kS1, kTransformRow, cell) != 0;
    return SetCellBoolean(c, kS1, kTransformRow, cell, !on, log);
}

// Mirrors a one-dimensional shape's ends about their middle along x or y.
ErrorCode MirrorEnds(SheetCursor* c, bool alongX, UndoLog* log) {
    double bx = ReadCellNumber(c, kS1, kEndpointsRow, kCellBeginX), by = ReadCellNumber(c, kS1, kEndpointsRow, kCellBeginY);
    double ex = ReadCellNumber(c, kS1, kEndpointsRow, kCellEndX), ey = ReadCellNumber(c, kS1, kEndpointsRow, kCellEndY);
    if (alongX) {
        // m2 is twice the middle, so subtracting an end from it gives the mirrored end. Begin 2
        // and end 6 give 8, hence begin 6 and end 2: the ends trade this coordinate while the
        // other one stays.
        const double m2 = bx + ex;
        bx = m2 - bx;
        ex = m2 - ex;
    } else {
        const double m2 = by + ey;
        by = m2 - by;
        ey = m2 - ey;
    }
    // The glue flags are read before the ends are written, because the end setter takes them along
    // with the new coordinates.
    GlueList glue{};
    ErrorCode e = GetShapeGlueFlags(c, &glue);
    return e ? e : SetShapeEndpoints(c, bx, by, ex, ey, &glue, log);
}

ErrorCode Flip(SheetCursor* c, bool horizontal, UndoLog* log) {
    WORD dimension = 0;
    ErrorCode e = GetShapeDimension(c, &dimension);
    if (e) return e;
    const WORD sheet = c->sheet;
    if (dimension == 2) {
        e = ToggleFlip(c, horizontal ? kCellFlipY : kCellFlipX, log);
        // ToggleFlip may have moved the cursor to the cell, and MirrorEnds reads its rows from the
        // sheet the cursor stands on.
        if (!e) e = SeekSheet(c, sheet);
        return e ? e : MirrorEnds(c, horizontal, log);
    }
    if ((e = ToggleFlip(c, horizontal ? kCellFlipX : kCellFlipY, log)) != 0) return e;
    if ((e = SeekSheet(c, sheet)) != 0) return e;
    ShapeXForm x{};
    GlueList glue{};
    if ((e = GetShapeXForm(c, &x)) == 0) e = GetShapeGlueFlags(c, &glue);
    // Mirroring a turned shape equals mirroring it unturned and then turning it the other way, so
    // an angle of 30 degrees becomes -30. Pin, size and local pin go back unchanged, which keeps
    // the shape in its place.
    if (!e) e = SetShapePlacement(c, x.pinX, x.pinY, x.width, x.height, x.locPinX, x.locPinY, -x.angle, &glue, log);
    return e;
}

bool CanFlip(const ActionContext* context) {
    const SelectionHeader* h = SelectionHeaderOf(ActionSelection(context));
    if (!h || (h->topShapes == 0 && h->topPlainGroups == 0 && h->topOpenedGroups == 0)) return false;
    // Without a command window the selection alone decides. With one, its kind must be known, so
    // the command is disabled while no window services are registered.
    if (!context->commandWindow) return true;
    const WindowRecordServices* w = WindowRecords();
    return w && w->GetWindowKind && w->GetWindowKind(context->commandWindow) == kWindowKindDrawingView;
}

}  // namespace

ErrorCode FlipShapeHorizontal(SheetCursor* cursor, void* undoLog) {
    ErrorCode e = Flip(cursor, true, LogOf(undoLog));
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode FlipShapeVertical(SheetCursor* cursor, void* undoLog) {
    ErrorCode e = Flip(cursor, false, LogOf(undoLog));
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode ReverseShapeEnds(SheetCursor* cursor, void* undoLog) {
    const WORD sheet = cursor->sheet;
    ErrorCode e = ToggleFlip(cursor, kCellFlipX, LogOf(undoLog));
    if (!e) e = SeekSheet(cursor, sheet);
    if (!e) e = ToggleFlip(cursor, kCellFlipY, LogOf(undoLog));
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

WORD FlipCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    switch (context->phase) {
    case kPhaseEnable: SetCommandEnabled(parameter, CanFlip(context)); return 0;
    case kPhaseDescribe: DescribeCommand(parameter, 0, kDescribeRepeatable); return 0;
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseDo:
    case kPhaseRedo: break;
    default: return 0;
    }
    BlockRef* selection = ActionSelection(context);
    if (!selection) return 0;
    const SelectedShapeCallback callback = context->commandId == kCmdFlipHorizontal ? &FlipShapeHorizontal
                                           : context->commandId == kCmdFlipVertical ? &FlipShapeVertical
                                                                                    : &ReverseShapeEnds;
    // A failure midway rolls back to this mark, which also takes back the shapes already flipped
    // in this run.
    const int mark = UndoMarkOf(context->undoUnit);
    const ErrorCode e = ForEachSelectedShape(selection, callback, context->undoUnit);
    if (e) {
        RollBackSelectionAction(context, mark);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    return 0;
}
