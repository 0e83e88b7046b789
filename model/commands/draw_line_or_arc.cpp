/*
 * Turns a drawn line or arc into a new one-dimensional shape, by direct call or as a command that
 * writes the new shape's id back into its record. The work runs in a fixed order on one cursor:
 * create the shape, move its begin and end, read back the end cells, get the arc's row from the
 * geometry services, then write one section with a start row and a segment row. The rows depend on
 * the size settled before them, so the section comes last. A failure on the way rolls the log back
 * to its state on entry.
 */
#include "model/commands/draw_line_or_arc.h"

#include <algorithm>
#include <cstring>

#include "formula/eval/formula_sheet_services.h"
#include "model/commands/geometry_row_commands.h"
#include "model/commands/selection_commands.h"
#include "model/masters/master_services.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/group_members.h"
#include "model/structure/model_undo.h"
#include "model/structure/sheet_structure.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/undo.h"
#include "text/units.h"

namespace {

// Base added to __LINE__ in the ReportError calls, so a reported position shifts when lines are
// added or removed above the call.
constexpr SHORT kLine = 28400;
constexpr WORD kStartRowType = 138;
constexpr BYTE kS1 = kSectionSingleRows;
constexpr BYTE kCellX = 0, kCellY = 1, kCellA = 2, kCellB = 3, kCellC = 4, kCellD = 5;

// X = own Width * fx, Y = own Height * fy on the row.
ErrorCode SetRowPoint(SheetCursor* c, BYTE section, WORD row, double fx, double fy, UndoLog* log) {
    ErrorCode e = SetCellToWidthRatio(c, section, row, kCellX, fx, kNoSheetId, log);
    if (!e) e = SetCellToHeightRatio(c, section, row, kCellY, fy, kNoSheetId, log);
    return e;
}

// The shape's section: its start row at the begin point, the segment row at
// the end, both on the chord.
ErrorCode WriteSegment(SheetCursor* c, WORD rowType, const double cells[4], double baseline, UndoLog* log) {
    const WORD sheet = c->sheet;
    const double width = ReadCellNumber(c, kS1, kTransformRow, kCellWidth);
    const double height = ReadCellNumber(c, kS1, kTransformRow, kCellHeight);
    ErrorCode e = AppendGeometry(c, true, log);
    if (e) return e;
    const BYTE section = c->section;
    if ((e = InsertRows(c, section, kStartRowType, 1, 0xFFFF, nullptr, log)) != 0) return e;
    // Both rows use the same fraction of Height, which keeps the chord level in the shape's own
    // coordinates. With height 4 and baseline 0.25 the path runs from (0, 1) to (Width, 1).
    if ((e = SetRowPoint(c, section, 1, 0, baseline, log)) != 0) return e;
    if ((e = SeekSheet(c, sheet)) != 0 || (e = InsertRows(c, section, rowType, 2, 0xFFFF, nullptr, log)) != 0) return e;
    if ((e = SetRowPoint(c, section, 2, 1, baseline, log)) != 0) return e;
    if (rowType == kDrawArc) return SetCellLength(c, section, 2, kCellA, cells[0], log);
    if (rowType != kDrawEllipticalArc) return 0;
    // The control point follows the shape's size; a size of 0 holds a length.
    e = std::abs(width) > kMinDivisor ? SetCellToWidthRatio(c, section, 2, kCellA, cells[0] / width, kNoSheetId, log)
                                      : SetCellLength(c, section, 2, kCellA, cells[0], log);
    // Height is tested apart from width, as one of them may be 0 without the other. A control
    // point at y 1 in a shape of height 4 becomes Height * 0.25; at height 0 the 1 is stored as it
    // is, since the division has no result.
    if (!e)
        e = std::abs(height) > kMinDivisor
                ? SetCellToHeightRatio(c, section, 2, kCellB, cells[1] / height, kNoSheetId, log)
                : SetCellLength(c, section, 2, kCellB, cells[1], log);
    if (!e) e = SetCellNumber(c, section, 2, kCellC, cells[2], kUnitRadians, log);
    if (!e) e = SetCellNumber(c, section, 2, kCellD, cells[3], kUnitNone, log);
    return e;
}

ErrorCode BuildShape(SheetCursor* c, WORD parent, const AddShapeParams& p, WORD* id, UndoLog* log) {
    ErrorCode e = CreateOneDShape(c, 0, parent, id, log);
    if (e) return e;
    const WORD sheet = *id;
    if ((e = MoveShapeEnd(c, 1, p.begin, log)) != 0) return e;
    if ((e = SeekSheet(c, sheet)) != 0 || (e = MoveShapeEnd(c, 0, p.end, log)) != 0) return e;
    if ((e = SeekSheet(c, sheet)) != 0) return e;
    // The ends come from the cells and not from the record, so the arc is fitted to where both
    // moves left the shape.
    const double begin[2] = {ReadCellNumber(c, kS1, kEndpointsRow, kCellBeginX),
                             ReadCellNumber(c, kS1, kEndpointsRow, kCellBeginY)};
    const double end[2] = {ReadCellNumber(c, kS1, kEndpointsRow, kCellEndX),
                           ReadCellNumber(c, kS1, kEndpointsRow, kCellEndY)};
    const double cells[4] = {p.a, p.b, p.c, p.d};
    // These defaults serve a line, which skips the services: no further cells, and a chord halfway
    // up the shape.
    double out[4] = {}, height = 0, baseline = 0.5;
    if (p.rowType != kDrawLine) {
        const GeometryRowCommandServices* s = GeometryRowServices();
        if (!s || !s->ArcRowFromBulge) return ReportError(kErrNotSupportedForRow, nullptr, kLine + __LINE__);
        if ((e = s->ArcRowFromBulge(begin, end, p.rowType, cells, out, &height, &baseline)) != 0)
            return ReportError(e, nullptr, kLine + __LINE__);
        // The local pin goes to the height of the chord: height 4 and baseline 0.25 give LocPinY
        // 1, the same y that WriteSegment gives both rows. A height of 0 leaves size and pin as
        // they are.
        if (height > 0) {
            if ((e = SetShapeHeight(c, height, log)) != 0) return e;
            if ((e = SetCellToHeightRatio(c, kS1, kTransformRow, kCellLocPinY, baseline, kNoSheetId, log)) != 0)
                return e;
        }
    }
    if ((e = SeekSheet(c, sheet)) != 0) return e;
    return WriteSegment(c, p.rowType, out, baseline, log);
}

}  // namespace

ErrorCode DrawLineOrArc(BlockRef* store, WORD parent, AddShapeParams* params, UndoLog* undoLog) {
    if (!store || !params) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // Set before the checks, so that an early return leaves no stale id in the record.
    params->shape = kNewShapeId;
    const WORD type = params->rowType;
    if (type != kDrawLine && type != kDrawArc && type != kDrawEllipticalArc)
        return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
    UndoLog temporary;
    // Without a caller's log a local one records the changes, so a failed shape can still be
    // rolled back.
    UndoLog* log = undoLog ? undoLog : &temporary;
    const int mark = UndoMarkOf(log);
    WORD id = kNoSheetId;
    ErrorCode e;
    {
        AutomationEventsSuspended quiet;
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        e = BuildShape(&c, parent, *params, &id, log);
        // Nothing of a failed shape stays.
        if (e) RollBackToMark(log, mark, &c);
        ReleaseSheetCursor(&c);
    }
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    params->shape = id;
    // Runs after the block above has ended the suspension of events and released the cursor, and
    // when the record already holds the id.
    FireShapeAdded(store, id);
    return 0;
}

WORD DrawLineOrArcCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    switch (context->phase) {
    case kPhaseDescribe:
        if (parameter) static_cast<CommandProperties*>(parameter)->parameterSize = kAddShapeParamsSize;
        return 0;
    case kPhaseUndo: RollBackGeometryCommand(GeometryCommandStore(context), context->undoUnit); return 0;
    case kPhaseDo:
    case kPhaseRedo: {
        if (!parameter) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
        if (ActionRecordLength(context, parameter) < kAddShapeParamsSize) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
        AddShapeParams p;
        std::memcpy(&p, parameter, sizeof p);
        BlockRef* selection = ActionSelection(context);
        const SelectionHeader* h = selection ? SelectionHeaderOf(selection) : nullptr;
        BlockRef* store = GeometryCommandStore(context);
        ErrorCode e = DrawLineOrArc(store, h ? h->pageSheet : 0, &p, context->undoUnit);
        // Written after a failure too, where it is 0xFFFF. A redo draws a new shape, so its id
        // replaces the one from the earlier run.
        std::memcpy(static_cast<BYTE*>(parameter) + offsetof(AddShapeParams, shape), &p.shape, sizeof p.shape);
        return e;
    }
    default: return 0;
    }
}
