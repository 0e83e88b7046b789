/*
 * Carries out the commands that move or size one shape. MoveSizeObjectCommand acts by phase; for
 * do and redo, Run picks the record layout from the command id, checks the bytes, the lock and the
 * shape's dimension, and passes a cursor to RunShapeCellChange. That suspends recalculation, calls
 * MoveSizeOneD or MoveSizeBox to write the cells, and rolls the action back if they fail.
 */
#include "drawwin/tools/pointer/move_size_object.h"

#include <cmath>
#include <cstring>

#include "drawwin/select/select_commands.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/standard_formula_read.h"
#include "formula/recalc/store_standard_formula.h"
#include "model/commands/selection_commands.h"
#include "model/glue/placement_setters.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_protection.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 0;
constexpr WORD kEndPointRow = 4;
constexpr ErrorCode kErrNotDone = 0;

bool Finite(const SnapResult& s) {
    for (const SnapPart& p : s.part)
        if (!std::isfinite(p.coordinate) || !std::isfinite(p.reference)) return false;
    return true;
}

bool IsOneDCommand(WORD id) { return id == kCmdMoveObjectOneD || id == kCmdSizeObjectOneD; }

// A half that names the shape itself glues to nothing.
void ClearSelfGlue(SnapResult* s, WORD shape) {
    // Only the kind changes; the coordinate stays, so that half is still placed where the drag
    // left it. The halves are judged separately, and one may lose its glue while the other keeps
    // it.
    for (SnapPart& p : s->part)
        if (p.kind != kSnapFree && p.sheet == shape) p.kind = kSnapFree;
}

// Control handles that name a sheet in their X or Y formula are made to
// name none, so that they stay where they are drawn.
ErrorCode ClearControlSheetRefs(SheetCursor* c, WORD shape, UndoLog* log) {
    for (WORD row = 0;; ++row) {
        // The row count is not known beforehand: the first row that cannot be found ends the loop.
        // That failure is expected, so its error trace is cleared and 0 returned.
        if (SeekSheetCell(c, shape, kSectionControls, row, kNoCell) != 0) {
            ClearErrorTrace();
            return 0;
        }
        for (BYTE cell = 0; cell < 2; ++cell) {
            StandardFormula f{};
            // A cell whose formula cannot be read as a standard one is left as it is, and the loop
            // goes on to the next cell.
            if (ReadStandardFormula(c, kSectionControls, row, cell, &f, 0) != 0) {
                ClearErrorTrace();
                continue;
            }
            const bool namesSheet = f.kind == 5 || f.kind == 6 || f.kind == 7 || f.kind == 53 || f.kind == 67;
            // Sheet 0 already names none, so skipping it avoids a needless write and undo entry.
            if (!namesSheet || f.sheet == 0) continue;
            f.sheet = 0;
            if (ErrorCode e = StoreStandardFormula(c, kSectionControls, row, cell, f, 0, true, log)) return e;
        }
    }
}

// The record comes by value because ClearSelfGlue edits its snaps, and the caller's operand must
// stay unchanged for a redo. The first step relies on the cursor standing on the shape, where
// IsLiveShape left it.
ErrorCode MoveSizeOneD(SheetCursor* c, OneDMoveSizeRecord r, UndoLog* log) {
    if (r.mask & kOneDHeight)
        if (ErrorCode e = SetHeightCell(c, r.height, log)) return e;
    if (r.mask & kOneDBegin) {
        ClearSelfGlue(&r.beginSnap, r.shape);
        if (ErrorCode e = MoveShapeEnd(c, 1, r.beginSnap, log)) return e;
    }
    if (r.mask & kOneDEnd) {
        // Moving the begin point may have taken the cursor elsewhere, so the shape is sought again
        // before its end is moved.
        if (ErrorCode e = SeekSheet(c, r.shape)) return e;
        ClearSelfGlue(&r.endSnap, r.shape);
        if (ErrorCode e = MoveShapeEnd(c, 0, r.endSnap, log)) return e;
    }
    return ClearControlSheetRefs(c, r.shape, log);
}

ErrorCode MoveSizeBox(SheetCursor* c, BoxMoveSizeRecord r, UndoLog* log) {
    if (r.mask & kBoxWidth)
        if (ErrorCode e = SetShapeWidth(c, r.width, log)) return e;
    if (r.mask & kBoxHeight) {
        if (ErrorCode e = SeekSheet(c, r.shape)) return e;
        if (ErrorCode e = SetShapeHeight(c, r.height, log)) return e;
    }
    // The pin comes last, so the shape is placed with its final width and height. As above, each
    // later step seeks the shape again.
    if (r.mask & kBoxPin) {
        if (ErrorCode e = SeekSheet(c, r.shape)) return e;
        ClearSelfGlue(&r.pin, r.shape);
        if (ErrorCode e = MoveShapeBySnap(c, r.pin, log)) return e;
    }
    return 0;
}

// The shape must live in the store and be one the command can change: a
// shape or group, one-dimensional for 1186 and 1188 (it has an end-point
// row), two-dimensional for 1187 and 1189.
bool IsLiveShape(SheetCursor* c, WORD shape, bool oneD) {
    const bool found = SeekSheet(c, shape) == 0 && (c->sheetType == kSheetShape || c->sheetType == kSheetGroup);
    if (!found) {
        ClearErrorTrace();
        return false;
    }
    // For a 2-D shape this search is meant to fail, so the trace is cleared whatever the answer.
    // The search also moves the cursor, and the last SeekSheet puts it back on the shape for the
    // change that follows.
    const bool hasEnds = SeekSheetCell(c, shape, kSectionSingleRows, kEndPointRow, kNoCell) == 0;
    ClearErrorTrace();
    return hasEnds == oneD && SeekSheet(c, shape) == 0;
}

WORD Run(ActionContext* context, void* parameter) {
    const bool oneD = IsOneDCommand(context->commandId);
    // The leading length word is passed as the size, and a null parameter gives 0, which both
    // checks refuse before the shape id is read.
    const WORD length = parameter ? *static_cast<const WORD*>(parameter) : 0;
    if (oneD ? !IsOneDMoveSizeRecordSound(parameter, length) : !IsBoxMoveSizeRecordSound(parameter, length))
        return ReportError(kErrDamagedOperand, nullptr, kLine + __LINE__);
    WORD shape;
    // Both layouts keep the shape id in the two bytes after the length word, so it can be read
    // before choosing one.
    std::memcpy(&shape, static_cast<const BYTE*>(parameter) + 2, 2);
    BlockRef* store = SelectionStore(ActionSelection(context));
    if (!store) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // A locked shape is no error: the command returns 0 and marks in resultFlags that nothing was
    // done. This comes before the cursor is set up, so there is nothing to release.
    if (IsShapeLocked(store, shape, 0)) {
        if (context->phase == kPhaseDo) PostLockedShapesWarning();
        context->resultFlags |= kResultNothingDone;
        return kErrNotDone;
    }
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    if (!IsLiveShape(&c, shape, oneD)) {
        // Only this exit releases the cursor in Run; past it, RunShapeCellChange does so.
        ReleaseSheetCursor(&c);
        return ReportError(kErrDamagedOperand, nullptr, kLine + __LINE__);
    }
    if (oneD)
        return RunShapeCellChange(context, &c, parameter, [](SheetCursor* cursor, const void* p, UndoLog* log) {
            OneDMoveSizeRecord r;
            std::memcpy(&r, p, sizeof r);
            return MoveSizeOneD(cursor, r, log);
        });
    return RunShapeCellChange(context, &c, parameter, [](SheetCursor* cursor, const void* p, UndoLog* log) {
        BoxMoveSizeRecord r;
        std::memcpy(&r, p, sizeof r);
        return MoveSizeBox(cursor, r, log);
    });
}

}  // namespace

// Takes over the cursor and releases it whether the change succeeds or not, so the caller must not
// use or release it afterwards. Recalculation comes back on only if it was on before, and ahead of
// any rollback.
WORD RunShapeCellChange(ActionContext* context, SheetCursor* cursor, const void* record, ShapeCellChange change) {
    const int wasOff = IsRecalcOff();
    if (!wasOff) SetRecalcOff(1);
    const ErrorCode e = change(cursor, record, context->undoUnit);
    ReleaseSheetCursor(cursor);
    if (!wasOff) SetRecalcOff(0);
    if (e) {
        RollBackSelectionAction(context, 0);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    return 0;
}

bool IsOneDMoveSizeRecordSound(const void* bytes, size_t size) {
    if (!bytes || size != sizeof(OneDMoveSizeRecord)) return false;
    OneDMoveSizeRecord r;
    std::memcpy(&r, bytes, sizeof r);
    // The mask may use only its three low bits: 5 passes and 8 is refused. The numbers must be
    // finite even where the mask does not select them.
    return r.length == sizeof r && !(r.mask & ~WORD{7}) && std::isfinite(r.height) && Finite(r.beginSnap) &&
           Finite(r.endSnap);
}

bool IsBoxMoveSizeRecordSound(const void* bytes, size_t size) {
    if (!bytes || size != sizeof(BoxMoveSizeRecord)) return false;
    BoxMoveSizeRecord r;
    std::memcpy(&r, bytes, sizeof r);
    return r.length == sizeof r && !(r.mask & ~WORD{7}) && std::isfinite(r.width) && std::isfinite(r.height) &&
           Finite(r.pin);
}

WORD MoveSizeObjectCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    switch (context->phase) {
    case kPhaseDo:
    // Redo runs the whole command again from the same record, checks included, instead of
    // replaying logged values.
    case kPhaseRedo: return Run(context, parameter);
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseDescribe:
        // The two layouts differ in size, so the operand size given here has to follow the command
        // id just as Run does.
        DescribeCommand(parameter,
                        IsOneDCommand(context->commandId) ? sizeof(OneDMoveSizeRecord) : sizeof(BoxMoveSizeRecord), 0,
                        kPropRepeatable);
        return 0;
    default: return 0;
    }
}
