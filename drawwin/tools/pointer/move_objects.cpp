/*
 * Moves the selection's top-level items by one distance and joins the pointer tools' commands to
 * the drawing window's table. MoveObjectsCommand acts by phase: do and redo check the record and
 * run MoveObjects, which takes the items through MoveOne with a shared cursor and Move state. Cell
 * changes go to the action's undo log, so the undo phase and a failed move both end in
 * RollBackSelectionAction. MoveTopItem offers the same step for one item.
 */
#include "drawwin/tools/pointer/move_objects.h"
#include "drawwin/tools/pointer/move_size_object.h"
#include "drawwin/tools/pointer/resize_drag.h"

#include <cmath>
#include <cstring>

#include "drawwin/select/select_commands.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/shape_layer_check.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/recalc_loop.h"
#include "model/commands/selection_commands.h"
#include "model/glue/glue_records.h"
#include "model/glue/shape_ends.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_protection.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/undo.h"

namespace {

constexpr double kTiny = 1e-9;
constexpr WORD kGuideRow = 7, kTransformRow = 1, kEndPointRow = 4;
constexpr DWORD kItemLocked = 0x40;
constexpr WORD kGuideAllowsX = 0x400, kGuideAllowsY = 0x800;

// Between 4 and 15 the lowest bit decides: kind 6 is one-dimensional, kind 7 two-dimensional.
// Kinds 1 to 3 are guides, so a kind meets at most one of the three tests.
bool IsOneD(WORD kind) { return kind >= 4 && kind <= 14 && !(kind & 1); }
bool IsTwoD(WORD kind) { return kind >= 5 && kind <= 15 && (kind & 1); }
bool IsGuide(WORD kind) { return kind >= 1 && kind <= 3; }

// A cell takes nine bytes, one byte followed by a double, so the value of cell 1 starts at byte
// 10. It is copied out because that address is not aligned for a double.
double Cell(const BYTE* row, int cell) {
    double v;
    std::memcpy(&v, row + 9 * cell + 1, 8);
    return v;
}

// Shared by the items of one move. lockedNoted is only ever raised, so several locked shapes still
// lead to one warning.
struct Move {
    double dx, dy;
    UndoLog* log;
    bool lockedNoted = false;
};

// Whether a part of the glue list in [from, to] glues along the axis kinds.
bool GluedOn(const GlueList& list, DWORD from, DWORD to) { return FindGluePart(list, from, to) != nullptr; }

// An item that is held back returns 0, not an error, so the rest of the selection still moves.
ErrorCode MoveOne(SheetCursor* c, const SelectionTopItem& item, Move* m) {
    const WORD locks = item.lockBits;
    if ((locks & kLockMoveX) && (locks & kLockMoveY)) {
        m->lockedNoted = true;
        return 0;
    }
    const bool oneD = IsOneD(item.kindCode);
    // Moving a 1-D shape shifts both its ends, so a lock on either end holds the whole shape.
    if ((item.flags & kItemLocked) || (oneD && (locks & (kLockBegin | kLockEnd)))) {
        m->lockedNoted = true;
        return 0;
    }
    if (ErrorCode e = SeekSheet(c, item.sheet)) return e;
    if (LayersHoldShapeBack(c)) return 0;
    // A lock on one axis removes only that part of the distance: with X locked, a move by (2, 3)
    // becomes (0, 3).
    const double dx = (locks & kLockMoveX) ? 0 : m->dx, dy = (locks & kLockMoveY) ? 0 : m->dy;
    BYTE row[96] = {};
    if (IsGuide(item.kindCode)) {
        if (ErrorCode e = GetRowWithInheritance(c, kSectionSingleRows, kGuideRow, row, sizeof row, nullptr, nullptr))
            return e;
        WORD flags;
        // The flags follow the row's two nine-byte cells, hence byte 18. They decide along which
        // axes this guide may move.
        std::memcpy(&flags, row + 18, 2);
        if ((flags & kGuideAllowsX) && std::fabs(dx) > kTiny)
            if (ErrorCode e = SetHorizontalCell(c, kSectionSingleRows, kGuideRow, 0, Cell(row, 0) + dx, m->log)) return e;
        if ((flags & kGuideAllowsY) && std::fabs(dy) > kTiny)
            if (ErrorCode e = SetVerticalCell(c, kSectionSingleRows, kGuideRow, 1, Cell(row, 1) + dy, m->log)) return e;
        return 0;
    }
    GlueList glue{};
    if (ErrorCode e = GetShapeGlueFlags(c, &glue)) return e;
    if (IsTwoD(item.kindCode)) {
        if (ErrorCode e = GetRowWithInheritance(c, kSectionSingleRows, kTransformRow, row, sizeof row, nullptr, nullptr))
            return e;
        // Glue parts 1 to 3 belong to X and 4 to 6 to Y. A glued axis is left alone, since writing
        // a plain number would replace the cell the glue works through; the other axis still
        // moves.
        if (std::fabs(dx) > kTiny && !GluedOn(glue, 1, 3))
            if (ErrorCode e = SetHorizontalCell(c, kSectionSingleRows, kTransformRow, 0, Cell(row, 0) + dx, m->log))
                return e;
        if (std::fabs(dy) > kTiny && !GluedOn(glue, 4, 6))
            if (ErrorCode e = SetVerticalCell(c, kSectionSingleRows, kTransformRow, 1, Cell(row, 1) + dy, m->log))
                return e;
        return 0;
    }
    if (!oneD) return 0;
    if (ErrorCode e = GetRowWithInheritance(c, kSectionSingleRows, kEndPointRow, row, sizeof row, nullptr, nullptr))
        return e;
    for (int begin = 1; begin >= 0; --begin) {
        // An end glued along an axis keeps its glue there.
        const DWORD first = begin ? 7 : 10;
        // Parts 7 to 9 belong to the begin point and 10 to 12 to the end point. Kind 1 holds X,
        // kind 2 holds Y, and 3 and 100 hold both.
        const GlueRecord* g = FindGluePart(glue, first, first + 2);
        const bool keepX = g && (g->kind == 1 || g->kind == 3 || g->kind == 100);
        const bool keepY = g && (g->kind == 2 || g->kind == 3 || g->kind == 100);
        SnapResult snap{};
        // The row was read before the loop, so moving the begin point does not disturb the end's
        // starting values. With ends at X 1 and 4, dx 2 and the end point glued in X, the begin
        // point goes to 3 and the end stays at 4.
        snap.part[0].coordinate = Cell(row, begin ? 0 : 2) + (keepX ? 0 : dx);
        snap.part[1].coordinate = Cell(row, begin ? 1 : 3) + (keepY ? 0 : dy);
        if (keepX && keepY) continue;
        if (ErrorCode e = MoveShapeEnd(c, begin, snap, m->log)) return e;
    }
    return 0;
}

ErrorCode MoveObjects(ActionContext* context, const MoveObjectsRecord& r) {
    BlockRef* selection = ActionSelection(context);
    if (!selection) return 0;
    Move m{std::fabs(r.dx) > kTiny ? r.dx : 0, std::fabs(r.dy) > kTiny ? r.dy : 0, context->undoUnit};
    const std::vector<SelectionTopItem> items = SelectionTopItems(selection, false);
    // Recalculation is held off so that formulas are not worked out between items. It is turned on
    // again only if it was on, which keeps an outer suspension in force.
    const int wasOff = IsRecalcOff();
    if (!wasOff) SetRecalcOff(1);
    SheetCursor c;
    InitSheetCursor(&c, SelectionStore(selection), 0);
    ErrorCode e = 0;
    // The first pass takes everything that is not one-dimensional, guides included; the second
    // takes the 1-D shapes. An error ends both loops.
    for (int pass = 0; pass < 2 && !e; ++pass)
        for (const SelectionTopItem& item : items) {
            if (item.flags & kItemOpenedGroup) continue;
            if (IsOneD(item.kindCode) != (pass == 1)) continue;
            if ((e = MoveOne(&c, item, &m)) != 0) break;
        }
    // The cursor is released and recalculation restored before the error is looked at, so both
    // happen on failure as well, ahead of the rollback.
    ReleaseSheetCursor(&c);
    if (!wasOff) SetRecalcOff(0);
    if (e) {
        RollBackSelectionAction(context, 0);
        return ReportError(e, nullptr, static_cast<SHORT>(__LINE__));
    }
    // Redo repeats the move without showing the warning again.
    if (m.lockedNoted && context->phase == kPhaseDo) PostLockedShapesWarning();
    return 0;
}

}  // namespace

ErrorCode MoveTopItem(SheetCursor* cursor, const SelectionTopItem& item, double dx, double dy, UndoLog* undoLog,
                      bool* lockedNoted) {
    // Recalculation and rollback are left to the caller here. The caller's flag is set but never
    // cleared, so one flag can gather the result of several calls.
    Move m{dx, dy, undoLog};
    const ErrorCode e = MoveOne(cursor, item, &m);
    if (m.lockedNoted && lockedNoted) *lockedNoted = true;
    return e;
}

bool IsMoveObjectsRecordSound(const void* bytes, size_t size) {
    if (!bytes || size != sizeof(MoveObjectsRecord)) return false;
    MoveObjectsRecord r;
    // The bytes are copied into a local record because they need not be aligned for its doubles.
    std::memcpy(&r, bytes, sizeof r);
    return r.length == sizeof r && std::isfinite(r.dx) && std::isfinite(r.dy);
}

WORD MoveObjectsCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, static_cast<SHORT>(__LINE__));
    switch (context->phase) {
    case kPhaseDo:
    case kPhaseRedo: {
        // The record's own length word serves as the size; a missing operand gives 0 and fails the
        // test.
        if (!IsMoveObjectsRecordSound(parameter, parameter ? static_cast<const MoveObjectsRecord*>(parameter)->length : 0))
            return ReportError(kErrDamagedOperand, nullptr, static_cast<SHORT>(__LINE__));
        MoveObjectsRecord r;
        std::memcpy(&r, parameter, sizeof r);
        return MoveObjects(context, r);
    }
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseEnable: {
        const SelectionHeader* h = SelectionHeaderOf(ActionSelection(context));
        SetCommandEnabled(parameter, h && h->topItems);
        return 0;
    }
    case kPhaseDescribe: DescribeCommand(parameter, sizeof(MoveObjectsRecord), kPropRepeatable); return 0;
    default: return 0;
    }
}

void JoinToolCommands() {
    JoinDrawingCommand(kCmdMoveObjects, &MoveObjectsCommand);
    // The four ids share one handler, which tells them apart by the context's commandId.
    for (WORD id : {kCmdMoveObjectOneD, kCmdMoveObjectTwoD, kCmdSizeObjectOneD, kCmdSizeObjectTwoD})
        JoinDrawingCommand(id, &MoveSizeObjectCommand);
    JoinResizeDrags();
}
