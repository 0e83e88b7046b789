/*
 * Carries out the rotate, quarter turn and set pin commands in their do, redo, undo, describe and
 * enable phases. A command function switches on the phase; do and redo share one worker, which
 * checks its input, marks the undo log, pauses recalculation and writes cells. On an error the
 * worker rolls back to its mark, so no half-finished change remains. Both turning commands end in
 * the three-argument SetShapeAngle, which treats lines with end points and two-dimensional shapes
 * differently. One sheet cursor is handed through the helpers, and many of them move it, hence the
 * repeated seeks back to the shape.
 */
#include "drawwin/tools/shapes/rotate_commands.h"

#include <cmath>
#include <cstring>

#include "drawwin/glue/snap_search.h"
#include "drawwin/select/select_commands.h"
#include "drawwin/view/drawing_module.h"
#include "model/commands/selection_commands.h"
#include "model/glue/placement_setters.h"
#include "model/glue/shape_ends.h"
#include "model/structure/model_undo.h"
#include "formula/recalc/recalc_loop.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/shapes/shape_protection.h"
#include "render/render_context.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/undo.h"
#include "shell/shell_services.h"

namespace {

constexpr SHORT kLine = 0;
// The three values are exact multiples of each other, as decimals and as doubles, so quarter turns
// add up without drift.
constexpr double kPi = 3.1415926535898, kTwoPi = 6.2831853071796, kQuarter = 1.5707963267949;
constexpr double kTiny = 1e-9;
// From here on neighbouring doubles lie two radians or more apart.
constexpr double kLargestAngle = 9007199254740992.0;

// Recalculation waits for the end of the command while its cells are written.
struct RecalcPause {
    // Set before the constructor's body runs. If recalculation was already off, neither end of the
    // pause touches it, so pauses can nest. In the workers the destructor runs after any rollback,
    // so recalculation resumes only on restored cells.
    const int wasOff = IsRecalcOff();
    RecalcPause() {
        if (!wasOff) SetRecalcOff(1);
    }
    ~RecalcPause() {
        if (!wasOff) SetRecalcOff(0);
    }
};

// A shape counts as a line when it has an end points row. A failed seek is simply the answer no,
// so its trace is cleared. The cursor is moved, and callers must seek the shape again.
bool HasEndPoints(SheetCursor* c, WORD shape) {
    const bool has = SeekSheetCell(c, shape, kSectionSingleRows, kEndpointsRow, kNoCell) == 0;
    ClearErrorTrace();
    return has;
}

// A shape or group of the store; the cursor then stands on it.
bool SeekLiveShape(SheetCursor* c, WORD shape) {
    if (SeekSheet(c, shape) == 0 && (c->sheetType == kSheetShape || c->sheetType == kSheetGroup)) return true;
    ClearErrorTrace();
    return false;
}

// Keeps each end's distance from the pin and lays the end point along the angle, the begin point
// opposite. With the pin at (2, 2), begin (0, 2), end (4, 2) and a quarter turn, begin goes to (2,
// 0) and end to (2, 4). The cursor must stand on the shape.
ErrorCode TurnOneD(SheetCursor* c, WORD shape, double angle, const ShapeXForm& x, UndoLog* log) {
    // All four coordinates are read before the first write, since moving one end can change the
    // cells the other is computed from.
    const double bx = ReadCellNumber(c, kSectionSingleRows, kEndpointsRow, kCellBeginX);
    const double by = ReadCellNumber(c, kSectionSingleRows, kEndpointsRow, kCellBeginY);
    const double ex = ReadCellNumber(c, kSectionSingleRows, kEndpointsRow, kCellEndX);
    const double ey = ReadCellNumber(c, kSectionSingleRows, kEndpointsRow, kCellEndY);
    const double l1 = std::hypot(bx - x.pinX, by - x.pinY), l2 = std::hypot(ex - x.pinX, ey - x.pinY);
    const double nbx = x.pinX - std::cos(angle) * l1, nby = x.pinY - std::sin(angle) * l1;
    const double nex = x.pinX + std::cos(angle) * l2, ney = x.pinY + std::sin(angle) * l2;
    // An end that stays where it is, within 1e-9, is not written at all.
    if (std::fabs(nbx - bx) > kTiny || std::fabs(nby - by) > kTiny)
        if (ErrorCode e = MoveShapeEnd(c, 1, UngluedSnapResult(nbx, nby), log)) return e;
    if (std::fabs(nex - ex) > kTiny || std::fabs(ney - ey) > kTiny) {
        // Moving the begin point may have left the cursor elsewhere.
        if (ErrorCode e = SeekSheet(c, shape)) return e;
        if (ErrorCode e = MoveShapeEnd(c, 0, UngluedSnapResult(nex, ney), log)) return e;
    }
    return 0;
}

WORD Describe(ActionContext* context, void* parameter, WORD size) {
    (void)context;
    DescribeCommand(parameter, size, 0, kPropRepeatable);
    return 0;
}

ErrorCode RunRotate(ActionContext* context, void* parameter) {
    RotateRecord r;
    // The record's first word is its own length; the reader wants both this and the struct size to
    // agree. A null parameter gives 0 and is refused.
    const WORD length = parameter ? *static_cast<const WORD*>(parameter) : 0;
    if (!ReadRotateRecord(parameter, length, &r)) return ReportError(kErrDamagedOperand, nullptr, kLine + __LINE__);
    BlockRef* store = SelectionStore(ActionSelection(context));
    if (!store) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    if (!SeekLiveShape(&c, r.shape)) {
        ReleaseSheetCursor(&c);
        return ReportError(kErrDamagedOperand, nullptr, kLine + __LINE__);
    }
    // A lock is not an error: the user is warned, the action is flagged as having done nothing,
    // and no cell is written.
    if (IsShapeLocked(store, r.shape, kLockRotate)) {
        ReleaseSheetCursor(&c);
        PostLockedShapesWarning();
        context->resultFlags |= kResultNothingDone;
        return 0;
    }
    // Taken before the first write, so a rollback removes this command's entries and leaves
    // earlier ones in the log.
    const int mark = UndoMarkOf(context->undoUnit);
    RecalcPause pause;
    const ErrorCode e = SetShapeAngle(&c, r.angle, context->undoUnit);
    ReleaseSheetCursor(&c);
    if (e) {
        RollBackSelectionAction(context, mark);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    return 0;
}

// Finds which point of the shape lies under the new pin by inverting the shape's matrix, and
// stores it as a fraction of width and height beside the new pin coordinates.
ErrorCode MovePinTo(ActionContext* context, void* parameter) {
    SetPinRecord r;
    const WORD length = parameter ? *static_cast<const WORD*>(parameter) : 0;
    if (!ReadSetPinRecord(parameter, length, &r)) return ReportError(kErrDamagedOperand, nullptr, kLine + __LINE__);
    BlockRef* selection = ActionSelection(context);
    BlockRef* store = SelectionStore(selection);
    const SelectionHeader* h = SelectionHeaderOf(selection);
    if (!store || !h) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    if (!SeekLiveShape(&c, r.shape)) {
        ReleaseSheetCursor(&c);
        return ReportError(kErrDamagedOperand, nullptr, kLine + __LINE__);
    }
    if (HasEndPoints(&c, r.shape)) {
        ReleaseSheetCursor(&c);
        return 0;  // a line's pin follows its ends
    }
    AffineMatrix m{1, 0, 0, 1, 0, 0};
    ShapeXForm x{};
    ErrorCode e = GetShapeToAncestorMatrix(&m, store, r.shape, h->pageSheet);
    // The end points test has moved the cursor, and the transform is read from where it stands.
    if (!e) e = SeekSheet(&c, r.shape);
    if (!e && GetShapeXForm(&c, &x) != 0) e = kErrNoTransform;
    const double det = m.m00 * m.m11 - m.m01 * m.m10;
    // Written as a negated comparison so that a determinant that is not a number is refused along
    // with one near zero; the division below needs neither.
    if (!e && !(std::fabs(det) > 1e-300)) e = kErrNoTransform;
    if (e) {
        ReleaseSheetCursor(&c);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    const double dx = r.x - m.tx, dy = r.y - m.ty;
    // For a shape turned a quarter, m01 is -1, m10 is 1 and det is 1. An offset of dx = -1, dy = 1
    // gives lx = 1, ly = 1; with width 4 and height 2 the fractions are 0.25 and 0.5.
    const double lx = (m.m11 * dx - m.m01 * dy) / det, ly = (-m.m10 * dx + m.m00 * dy) / det;
    // A shape without width or height gets fraction 0 in that direction instead of a division by
    // zero.
    const double fx = x.width != 0 ? lx / x.width : 0, fy = x.height != 0 ? ly / x.height : 0;
    UndoLog* log = context->undoUnit;
    const int mark = UndoMarkOf(log);
    RecalcPause pause;
    // From here each step runs only if those before it succeeded; the first error falls through to
    // the release and rollback.
    e = RemoveAlignmentRow(&c, log);
    if (!e) e = SeekSheet(&c, r.shape);
    if (!e) e = SetHorizontalCell(&c, kSectionSingleRows, kTransformRow, kCellPinX, r.x, log);
    if (!e) e = SetVerticalCell(&c, kSectionSingleRows, kTransformRow, kCellPinY, r.y, log);
    if (!e) e = SetCellToWidthRatio(&c, kSectionSingleRows, kTransformRow, kCellLocPinX, fx, r.shape, log);
    if (!e) e = SetCellToHeightRatio(&c, kSectionSingleRows, kTransformRow, kCellLocPinY, fy, r.shape, log);
    ReleaseSheetCursor(&c);
    if (e) {
        RollBackSelectionAction(context, mark);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    return 0;
}

}  // namespace

bool ReadRotateRecord(const void* bytes, size_t size, RotateRecord* out) {
    if (!bytes || size != sizeof(RotateRecord)) return false;
    // Copied before it is looked at, since the bytes may be unaligned; the caller's record is
    // written only once every check has passed.
    RotateRecord r;
    std::memcpy(&r, bytes, sizeof r);
    if (r.length != sizeof r || !std::isfinite(r.angle)) return false;
    *out = r;
    return true;
}

bool ReadSetPinRecord(const void* bytes, size_t size, SetPinRecord* out) {
    if (!bytes || size != sizeof(SetPinRecord)) return false;
    SetPinRecord r;
    std::memcpy(&r, bytes, sizeof r);
    if (r.length != sizeof r || !std::isfinite(r.x) || !std::isfinite(r.y)) return false;
    *out = r;
    return true;
}

// fmod keeps the sign and leaves less than a full turn, so a single correction is enough: 4
// becomes about -2.283, and kPi itself becomes -kPi. Four left turns from 0 pass through kQuarter,
// -kPi and -kQuarter back to exactly 0.
bool ReduceAngle(double angle, double* out) {
    if (!std::isfinite(angle) || std::fabs(angle) >= kLargestAngle) return false;
    double a = std::fmod(angle, kTwoPi);
    if (a >= kPi) a -= kTwoPi;
    else if (a < -kPi) a += kTwoPi;
    *out = a;
    return true;
}

ErrorCode SetShapeAngle(SheetCursor* cursor, double angle, UndoLog* undoLog) {
    if (!cursor) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // Comes before the angle check, so a guide succeeds with any angle.
    if (cursor->sheetType == kSheetGuide) return 0;
    double a;
    if (!ReduceAngle(angle, &a)) return ReportError(kErrNoTransform, nullptr, kLine + __LINE__);
    // Kept because the helpers below move the cursor.
    const WORD shape = cursor->sheet;
    const bool oneD = HasEndPoints(cursor, shape);
    ShapeXForm x{};
    if (ErrorCode e = SeekSheet(cursor, shape)) return e;
    if (ErrorCode e = GetShapeXForm(cursor, &x)) return e;
    if (oneD) return a == x.angle ? 0 : TurnOneD(cursor, shape, a, x, undoLog);
    // Done before the angles are compared, so the pin is set at its own place, unglued, even when
    // the angle does not change.
    if (ErrorCode e = MoveShapeBySnap(cursor, UngluedSnapResult(x.pinX, x.pinY), undoLog)) return e;
    if (a == x.angle) return 0;
    if (ErrorCode e = SeekSheet(cursor, shape)) return e;
    // The overload gets the width and height read before the move, so the turn keeps the size.
    return SetShapeAngle(cursor, a, x.width, x.height, 0, undoLog);
}

ErrorCode RotateShapes90(ActionContext* context) {
    if (!context) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    BlockRef* selection = ActionSelection(context);
    BlockRef* store = SelectionStore(selection);
    if (!store) {
        context->resultFlags |= kResultNothingDone;
        return 0;
    }
    // Page y points up, so a positive angle turns to the left.
    const double turn = context->commandId == kCmdRotateRight ? -kQuarter : kQuarter;
    UndoLog* log = context->undoUnit;
    const int mark = UndoMarkOf(log);
    RecalcPause pause;
    bool locked = false, turned = false;
    ErrorCode e = 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    for (const SelectionTopItem& i : SelectionTopItems(selection, false)) {
        // Opened groups and items inside another are passed over; only the remaining top items
        // turn.
        if (i.flags & (kItemOpenedGroup | kItemInside)) continue;
        if (i.sheetType == kSheetGuide || i.sheetType == kSheetForeign) continue;
        // A locked shape is skipped while the others still turn; the warning waits until the loop
        // is done.
        if (IsShapeLocked(store, i.sheet, kLockRotate)) {
            locked = true;
            continue;
        }
        ShapeXForm x{};
        if ((e = SeekSheet(&c, i.sheet)) == 0) e = GetShapeXForm(&c, &x);
        if (!e) e = SeekSheet(&c, i.sheet);
        if (!e) e = SetShapeAngle(&c, x.angle + turn, log);
        // One failure ends the loop, and the rollback below also undoes the shapes already turned.
        if (e) break;
        turned = true;
    }
    ReleaseSheetCursor(&c);
    if (e) {
        RollBackSelectionAction(context, mark);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    // Redo stays silent, as the user saw the warning the first time.
    if (locked && context->phase == kPhaseDo) PostLockedShapesWarning();
    if (!turned) context->resultFlags |= kResultNothingDone;
    return 0;
}

WORD RotateShapeCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    switch (context->phase) {
    case kPhaseDo:
    case kPhaseRedo: return RunRotate(context, parameter);
    // Mark 0 takes back the whole log of this action, unlike the rollbacks in the workers.
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseDescribe: return Describe(context, parameter, sizeof(RotateRecord));
    default: return 0;
    }
}

WORD MovePinCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    switch (context->phase) {
    case kPhaseDo:
    case kPhaseRedo: return MovePinTo(context, parameter);
    case kPhaseUndo:
        RollBackSelectionAction(context, 0);
        ClearUndoLog(context->undoUnit);
        return 0;
    case kPhaseDescribe: return Describe(context, parameter, sizeof(SetPinRecord));
    default: return 0;
    }
}

WORD RotateQuarterCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    switch (context->phase) {
    case kPhaseDo:
    case kPhaseRedo: return RotateShapes90(context);
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseEnable: {
        // A drawing view or a Formgrid window with top shapes or groups.
        const WindowRecordServices* w = WindowRecords();
        // The service table or its function may be absent; the kind is then 0.
        const WORD kind = w && w->GetWindowKind ? w->GetWindowKind(context->commandWindow) : 0;
        const SelectionHeader* h = SelectionHeaderOf(ActionSelection(context));
        const bool top = h && (h->topShapes || h->topPlainGroups || h->topOpenedGroups);
        SetCommandEnabled(parameter, top && (kind == kWindowKindDrawingView || kind == kWindowKindFormgrid));
        return 0;
    }
    // No record size is given, because a quarter turn takes no parameter.
    case kPhaseDescribe: DescribeCommand(parameter, 0, kPropRepeatable); return 0;
    default: return 0;
    }
}

void JoinRotateCommands() {
    JoinDrawingCommand(kCmdRotate, &RotateShapeCommand);
    JoinDrawingCommand(kCmdSetPin, &MovePinCommand);
    // Left and right share a handler; RotateShapes90 tells them apart by the context's command id.
    JoinDrawingCommand(kCmdRotateLeft, &RotateQuarterCommand);
    JoinDrawingCommand(kCmdRotateRight, &RotateQuarterCommand);
}
