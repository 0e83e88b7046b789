/*
 * Reads position, size and pin cells of the selected shapes into records of fields (state, unit,
 * number) and writes touched fields back. The two command handlers switch on the phase; reading
 * goes through WalkAndRead and writing through WalkAndApply, each given a test for the shape kind
 * and a function to run per shape. A read folds the shapes into one record, marking a field
 * ambiguous where they differ. A write works from a copy of the record, passes over guarded cells
 * and locked shapes, and logs to the context's undo unit, so that a failure can be rolled back to
 * where the command began. The cursor is sought again after a cell is written, before the next one
 * is touched.
 */
#include "dialogs/shapes/size_position_commands.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "formula/recalc/cell_values_read.h"
#include "formula/recalc/store_formula.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_cells.h"
#include "model/shapes/shape_protection.h"
#include "model/structure/change_notices.h"
#include "model/structure/model_undo.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "text/units.h"

namespace {

// Added to __LINE__ in the ReportError calls, so the reported numbers shift when lines are added
// or removed above them.
constexpr SHORT kLine = 31200;
constexpr BYTE kS1 = kSectionSingleRows;
// Absolute tolerance, used alike for lengths, angles and pin factors.
constexpr double kTiny = 1e-9;

// Kinds 4 to 15 alternate: the even ones (4, 6 ... 14) are one-dimensional, the odd ones (5, 7 ...
// 15) two-dimensional. Admits and the two public tests rest on this.
bool IsShapeKind(WORD kind) { return kind >= 4 && kind <= 15; }
// A filter value other than the two named ones admits both forms.
bool Admits(DWORD filter, WORD kind) {
    if (filter == kPinOneDOnly) return IsOneDKind(kind);
    if (filter == kPinTwoDOnly) return IsTwoDKind(kind);
    return IsShapeKind(kind);
}

// The cell as a field: where its value comes from, its unit and its number.
ErrorCode ReadField(SheetCursor* c, WORD row, BYTE cell, FormatField* out) {
    ValueRecord v;
    InitValue(&v);
    WORD flags = 0;
    // A result of 1 is not passed on as a failure: the field keeps the defaults set next (state 0,
    // drawing unit, number 0) and the function returns 0.
    const ErrorCode e = ReadCellValue(c, kS1, row, cell, &v, &flags);
    *out = FormatField{0, kUnitDefaultDrawing, 0};
    if (e == 0) {
        out->state = WORD(flags & (kCellValueLocalConstant | kCellValueInherited));
        out->tag = v.tag;
        // A value without a number unit is converted if possible; if not, the number stays 0 while
        // the tag still tells the value's own type.
        if (IsNumberTag(v.tag)) out->number = v.number;
        else if (ValueToNumber(&v, false)) out->number = v.number;
    }
    // Reached on success and failure alike, so the value is released on both paths.
    FreeValue(&v);
    return e == 1 ? 0 : e;
}

// The first shape's field is taken whole; later ones are compared byte by byte, so equal numbers
// with a different unit or state also count as different. That needs a field without padding:
// seven of them fill bytes 10 to 87 of EndpointParams, 11 each. Once ambiguous, a field stays so
// and keeps the first shape's number.
void Merge(FormatField* field, const FormatField& read, bool first) {
    if (first) *field = read;
    else if (!(field->state & kFieldAmbiguous) && std::memcmp(field, &read, sizeof read) != 0)
        field->state |= kFieldAmbiguous;
}
// For computed numbers, where rounding would defeat a byte comparison. It sets nothing but the
// number on the first shape, so the caller must have given the field its state and unit.
void MergeNumber(FormatField* field, double number, bool first) {
    if (first) field->number = number;
    else if (!(field->state & kFieldAmbiguous) && std::fabs(field->number - number) > kTiny)
        field->state |= kFieldAmbiguous;
}

BYTE UnitOf(const FormatField& f, BYTE fallback) { return IsNumberTag(f.tag) ? f.tag : fallback; }

// A guarded cell is skipped as a success and without the locked-shapes warning.
ErrorCode WriteField(SheetCursor* c, WORD row, BYTE cell, const FormatField& f, UndoLog* log) {
    if (IsCellGuarded(c, kS1, row, cell)) return 0;
    return SetCellValue(c, kS1, row, cell, UnitOf(f, kUnitDefaultDrawing), f.number, log);
}

// The walk every apply shares: locked items passed over, the first failure
// rolled back, the warning once the walk is over (not in a redo).
template <class PerShape>
ErrorCode WalkAndApply(ActionContext* context, bool (*takes)(WORD kind, const void* arg), const void* arg,
                       PerShape perShape) {
    BlockRef* selection = ActionSelection(context);
    BlockRef* store = SelectionStore(selection);
    if (!store) return 0;
    UndoLog* log = context->undoUnit;
    // The unit may already hold entries of an earlier command of the same action; the mark keeps a
    // rollback from undoing those.
    const int mark = UndoMarkOf(log);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    bool locked = false;
    ErrorCode e = 0;
    for (const SelectionTopItem& item : SelectionTopItems(selection, false)) {
        // Opened groups and the items inside them are left alone.
        if (item.flags & (kItemOpenedGroup | kItemInside)) continue;
        if (!takes(item.kindCode, arg)) continue;
        // The shape is skipped, not treated as a failure, but the user is to be told of it.
        if (item.flags & kItemOnLockedLayer) {
            locked = true;
            continue;
        }
        if ((e = SeekSheet(&c, item.sheet)) != 0) break;
        bool lockedHere = false;
        if ((e = perShape(&c, item, log, &lockedHere)) != 0) break;
        // Sent even when the shape's locks kept all its fields from being written.
        if ((e = NotifyChange(kChangeCell, store, item.sheetType, item.sheet, 0)) != 0) break;
        locked = locked || lockedHere;
    }
    // The rollback uses the cursor, so it must come before the release.
    if (e) RollBackToMark(log, mark, &c);
    ReleaseSheetCursor(&c);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    if (locked && context->phase != kPhaseRedo) PostLockedShapesWarning();
    return 0;
}

bool TakesOneD(WORD kind, const void*) { return IsOneDKind(kind); }
bool TakesTwoD(WORD kind, const void*) { return IsTwoDKind(kind); }
// The test is a plain function pointer and cannot capture, so the filter comes in through arg.
bool TakesFiltered(WORD kind, const void* arg) { return Admits(*static_cast<const DWORD*>(arg), kind); }

// The walk every read shares: the shapes the test takes, in selection
// order, the cursor on each; the first failure ends it and is reported.
template <class PerShape>
ErrorCode WalkAndRead(ActionContext* context, bool (*takes)(WORD kind, const void* arg), const void* arg,
                      PerShape perShape) {
    BlockRef* selection = ActionSelection(context);
    BlockRef* store = SelectionStore(selection);
    if (!store) return 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = 0;
    bool first = true;
    for (const SelectionTopItem& item : SelectionTopItems(selection, false)) {
        // Unlike the apply walk, this one also reads shapes on locked layers.
        if ((item.flags & (kItemOpenedGroup | kItemInside)) || !takes(item.kindCode, arg)) continue;
        if ((e = SeekSheet(&c, item.sheet)) != 0 || (e = perShape(&c, item, first)) != 0) break;
        // Cleared after a shape has been read, not at the first item, so skipped items do not use
        // up the seeding of the record. If no shape is taken, the record stays as the caller
        // prepared it.
        first = false;
    }
    ReleaseSheetCursor(&c);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode ReadEndpoints(ActionContext* context, EndpointParams* r) {
    // The clearing stops at offset 87, so the bytes of rest survive a read.
    std::memset(r, 0, offsetof(EndpointParams, rest));
    r->size = sizeof *r;
    r->mode = kShowEnds;
    return WalkAndRead(context, TakesOneD, nullptr, [r](SheetCursor* c, const SelectionTopItem&, bool first) {
        FormatField read[5];
        const BYTE cells[4] = {kCellBeginX, kCellBeginY, kCellEndX, kCellEndY};
        ErrorCode e = 0;
        for (int i = 0; i < 4 && !e; ++i) e = ReadField(c, kEndpointsRow, cells[i], &read[i]);
        if (!e) e = ReadField(c, kTransformRow, kCellHeight, &read[4]);
        if (e) return e;
        for (int i = 0; i < 4; ++i) Merge(EndpointField(r, i), read[i], first);
        Merge(&r->height, read[4], first);
        const double dx = read[2].number - read[0].number, dy = read[3].number - read[1].number;
        // Length and angle have no cells here and come from the ends: begin (1, 1) and end (4, 5)
        // give dx 3, dy 4, length 5 and atan2(4, 3), about 0.927 radians.
        const double length = std::sqrt(dx * dx + dy * dy);
        // Ends closer than the tolerance would give an angle made of rounding noise, so it is set
        // to 0.
        const double angle = std::fabs(dx) <= kTiny && std::fabs(dy) <= kTiny ? 0 : std::atan2(dy, dx);
        if (first) {
            // The whole field is set on the first shape because MergeNumber would leave state and
            // unit at zero.
            r->length = FormatField{kFieldConstant, kUnitDefaultDrawing, length};
            r->angle = FormatField{kFieldConstant, kUnitDefaultAngle, angle};
        } else {
            MergeNumber(&r->length, length, false);
            MergeNumber(&r->angle, angle, false);
        }
        return ErrorCode(0);
    });
}

ErrorCode ReadSizeAngle(ActionContext* context, SizeAngleParams* r) {
    std::memset(r, 0, sizeof *r);
    r->size = sizeof *r;
    return WalkAndRead(context, TakesTwoD, nullptr, [r](SheetCursor* c, const SelectionTopItem&, bool first) {
        const BYTE cells[5] = {kCellWidth, kCellHeight, kCellAngle, kCellFlipX, kCellFlipY};
        FormatField read[5];
        ErrorCode e = 0;
        for (int i = 0; i < 5 && !e; ++i) e = ReadField(c, kTransformRow, cells[i], &read[i]);
        if (e) return e;
        // The flips as 16-bit 0 or 1.
        for (int i = 3; i < 5; ++i) {
            // Any nonzero cell counts as on. The number is cleared before the integer goes in,
            // since Merge compares all its bytes and a 16-bit value need not cover them.
            const bool on = read[i].number != 0;
            read[i].number = 0;
            read[i].tag = kUnitNone;
            SetFieldInteger(&read[i], on ? 1 : 0);
        }
        // Walks the record as an array from width on, so the order of cells must match the order
        // of the fields in SizeAngleParams.
        for (int i = 0; i < 5; ++i) Merge(&r->width + i, read[i], first);
        return ErrorCode(0);
    });
}

ErrorCode ApplyEndpoints(ActionContext* context, EndpointParams* r) {
    // Fields written earlier by the Apply button are no longer touched; a redo turns them back so
    // that they are written again.
    if (context->phase == kPhaseRedo)
        for (int i = 0; i < kEndpointFieldCount; ++i)
            if (EndpointField(r, i)->state & kFieldApplied) EndpointField(r, i)->state = kFieldTouched;
    const EndpointParams op = *r;
    return WalkAndApply(context, TakesOneD, nullptr,
                        [&op](SheetCursor* c, const SelectionTopItem& item, UndoLog* log, bool* locked) -> ErrorCode {
        // A copy for each shape, because the gaps are filled below with that shape's own
        // coordinates.
        FormatField p[4] = {op.beginX, op.beginY, op.endX, op.endY};
        const BYTE cells[4] = {kCellBeginX, kCellBeginY, kCellEndX, kCellEndY};
        // Rows not on show in the mode are never written.
        if (op.mode == kShowBeginLengthAngle) p[2].state &= ~kFieldTouched, p[3].state &= ~kFieldTouched;
        if (op.mode == kShowEndLengthAngle) p[0].state &= ~kFieldTouched, p[1].state &= ~kFieldTouched;
        for (int i = 0; i < 4; ++i) {
            if (IsFieldTouched(&p[i])) continue;
            // The state is put back after the read, so a coordinate fetched just for the
            // arithmetic is not taken for an edit.
            const WORD keep = p[i].state;
            if (ErrorCode e = ReadField(c, kEndpointsRow, cells[i], &p[i])) return e;
            p[i].state = keep;
        }
        // The free end is worked out from the one on show, with both length and angle taken from
        // the record even if one was touched. Begin (1, 1), length 5 and angle 0 put the end at
        // (6, 1); in the other mode an end at (6, 1) puts the begin at (1, 1).
        if (op.mode != kShowEnds && (IsFieldTouched(&op.length) || IsFieldTouched(&op.angle))) {
            const double dx = std::cos(op.angle.number) * op.length.number;
            const double dy = std::sin(op.angle.number) * op.length.number;
            if (op.mode == kShowBeginLengthAngle) {
                p[2].number = p[0].number + dx, p[3].number = p[1].number + dy;
                // Marked touched so that the loop below writes the computed end.
                p[2].state |= kFieldTouched, p[3].state |= kFieldTouched;
            } else {
                p[0].number = p[2].number - dx, p[1].number = p[3].number - dy;
                p[0].state |= kFieldTouched, p[1].state |= kFieldTouched;
            }
        }
        ErrorCode e = 0;
        // Pass 0 handles p[0] and p[1], the begin; pass 1 handles p[2] and p[3], the end. A lock
        // on one end holds back both its coordinates but not the other end.
        for (int end = 0; end < 2 && !e; ++end) {
            FormatField& x = p[2 * end];
            FormatField& y = p[2 * end + 1];
            if (!IsFieldTouched(&x) && !IsFieldTouched(&y)) continue;
            if (item.lockBits & (end ? kLockEnd : kLockBegin)) {
                *locked = true;
                continue;
            }
            if (IsFieldTouched(&x) && (e = WriteField(c, kEndpointsRow, cells[2 * end], x, log)) != 0) break;
            // The cursor is not relied on to stay in place after the write of x.
            if (IsFieldTouched(&y) && (e = SeekSheet(c, item.sheet)) == 0)
                e = WriteField(c, kEndpointsRow, cells[2 * end + 1], y, log);
            if (!e) e = SeekSheet(c, item.sheet);
        }
        // Height belongs to no mode and is written in all three.
        if (!e && IsFieldTouched(&op.height)) {
            if (item.lockBits & kLockHeight) *locked = true;
            else e = WriteField(c, kTransformRow, kCellHeight, op.height, log);
        }
        return e;
    });
}

ErrorCode ApplySizeAngle(ActionContext* context, SizeAngleParams* r) {
    const SizeAngleParams op = *r;
    return WalkAndApply(context, TakesTwoD, nullptr,
                        [&op](SheetCursor* c, const SelectionTopItem& item, UndoLog* log, bool* locked) -> ErrorCode {
        const BYTE cells[5] = {kCellWidth, kCellHeight, kCellAngle, kCellFlipX, kCellFlipY};
        // The aspect lock holds back width and height alike. The flips have an empty mask, so no
        // lock bit stops them.
        const WORD locks[5] = {WORD(kLockWidth | kLockAspect), WORD(kLockHeight | kLockAspect), kLockRotate, 0, 0};
        const bool noFlips = item.sheetType == kSheetGuide || item.sheetType == kSheetForeign;
        ErrorCode e = 0;
        for (int i = 0; i < 5 && !e; ++i) {
            const FormatField& f = (&op.width)[i];
            // The guard is tested here for the flips as well, which do not go through WriteField.
            // Coming before the lock test, it keeps a guarded cell from causing a warning.
            if (!IsFieldTouched(&f) || IsCellGuarded(c, kS1, kTransformRow, cells[i])) continue;
            if (item.lockBits & locks[i]) {
                *locked = true;
                continue;
            }
            if (i >= 3) {
                // On guides and foreign objects a touched flip is ignored without a warning.
                if (!noFlips) e = SetCellBoolean(c, kS1, kTransformRow, cells[i], FieldInteger(&f) != 0, log);
            } else {
                e = WriteField(c, kTransformRow, cells[i], f, log);
            }
            if (!e) e = SeekSheet(c, item.sheet);
        }
        return e;
    });
}

bool IsOneDCommand(const ActionContext* context) { return context->commandId == kCmdSizePosition1D; }

}  // namespace

bool IsOneDKind(WORD kind) { return kind >= 4 && kind <= 14 && !(kind & 1); }
bool IsTwoDKind(WORD kind) { return kind >= 5 && kind <= 15 && (kind & 1); }

ErrorCode ReadSizePosition(ActionContext* context, void* record) {
    if (!context || !record) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    // The command id alone decides how the untyped record is read, so the caller must pass the
    // record that belongs to it.
    return IsOneDCommand(context) ? ReadEndpoints(context, static_cast<EndpointParams*>(record))
                                  : ReadSizeAngle(context, static_cast<SizeAngleParams*>(record));
}

ErrorCode ApplySizeAndPosition(ActionContext* context, void* record) {
    if (!context || !record) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    WORD size = 0;
    // Both records begin with their size, so it can be read before the type is settled. A larger
    // record is accepted; one below 113 bytes (lines) or 61 (boxes) is refused.
    std::memcpy(&size, record, sizeof size);
    const WORD wanted = IsOneDCommand(context) ? sizeof(EndpointParams) : sizeof(SizeAngleParams);
    if (size < wanted) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
    return IsOneDCommand(context) ? ApplyEndpoints(context, static_cast<EndpointParams*>(record))
                                  : ApplySizeAngle(context, static_cast<SizeAngleParams*>(record));
}

ErrorCode ReadPinParams(ActionContext* context, PinParams* r) {
    if (!context || !r) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    // A size that does not match means an unprepared record, which gets the filter for all shapes.
    // With the right size the caller's filter is kept.
    if (r->size != sizeof *r) {
        r->size = sizeof *r;
        r->filter = kPinAllShapes;
    }
    // Cleared here because MergeNumber later sets no state or unit for the factors.
    r->factorX = r->factorY = r->pinX = r->pinY = FormatField{};
    const DWORD filter = r->filter;
    return WalkAndRead(context, TakesFiltered, &filter, [r](SheetCursor* c, const SelectionTopItem& item, bool first) {
        FormatField x{}, y{};
        ErrorCode e = ReadField(c, kTransformRow, kCellPinX, &x);
        if (!e) e = ReadField(c, kTransformRow, kCellPinY, &y);
        if (e) return e;
        // Not of the form Width (Height) times a factor: -1.
        double fx = -1, fy = -1;
        // The reset to -1 also covers a call that fails after changing the number.
        if (GetCellWidthRatio(c, item.sheet, kS1, kTransformRow, kCellLocPinX, &fx) != 0) fx = -1;
        if (GetCellHeightRatio(c, item.sheet, kS1, kTransformRow, kCellLocPinY, &fy) != 0) fy = -1;
        // A pin placed by some other formula is an expected answer, so the trace of the failed
        // ratio call is dropped.
        ClearErrorTrace();
        Merge(&r->pinX, x, first);
        Merge(&r->pinY, y, first);
        MergeNumber(&r->factorX, fx, first);
        MergeNumber(&r->factorY, fy, first);
        return ErrorCode(0);
    });
}

ErrorCode ApplyPinParams(ActionContext* context, PinParams* r) {
    if (!context || !r) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    const PinParams op = *r;
    const DWORD filter = op.filter;
    return WalkAndApply(context, TakesFiltered, &filter,
                        [&op](SheetCursor* c, const SelectionTopItem& item, UndoLog* log, bool* locked) -> ErrorCode {
        ErrorCode e = 0;
        struct Step {
            const FormatField* field;
            WORD lock;
            int kind;  // 0 width factor, 1 height factor, 2 PinX, 3 PinY
        };
        // The factors come before the page position. Each factor shares its move lock with the pin
        // coordinate of the same axis, so a lock on X holds back both X steps and leaves Y
        // writable.
        const Step steps[4] = {{&op.factorX, kLockMoveX, 0}, {&op.factorY, kLockMoveY, 1},
                               {&op.pinX, kLockMoveX, 2}, {&op.pinY, kLockMoveY, 3}};
        for (const Step& s : steps) {
            if (e) break;
            if (!IsFieldTouched(s.field)) continue;
            if (item.lockBits & s.lock) {
                *locked = true;
                continue;
            }
            switch (s.kind) {
            case 0:
                e = SetCellToWidthRatio(c, kS1, kTransformRow, kCellLocPinX, s.field->number, item.sheet, log);
                break;
            case 1:
                e = SetCellToHeightRatio(c, kS1, kTransformRow, kCellLocPinY, s.field->number, item.sheet, log);
                break;
            case 2: e = SetHorizontalCell(c, kS1, kTransformRow, kCellPinX, s.field->number, log); break;
            default: e = SetVerticalCell(c, kS1, kTransformRow, kCellPinY, s.field->number, log); break;
            }
            if (!e) e = SeekSheet(c, item.sheet);
        }
        return e;
    });
}

WORD SizePositionCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    switch (context->phase) {
    case kPhaseDo:
    case kPhaseRedo: return ApplySizeAndPosition(context, parameter);
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseOperand: return ReadSizePosition(context, parameter);
    // Enabled by the type of the primary item: shape, group or foreign object. Without a selection
    // or a primary item the command is off.
    case kPhaseEnable: {
        const SelectionHeader* h = SelectionHeaderOf(ActionSelection(context));
        bool on = false;
        if (h)
            for (const SelectionTopItem& item : SelectionTopItems(ActionSelection(context), false))
                if (item.flags & kItemPrimary)
                    on = item.sheetType == kSheetShape || item.sheetType == kSheetGroup ||
                         item.sheetType == kSheetForeign;
        SetCommandEnabled(parameter, on);
        return 0;
    }
    case kPhaseDescribe:
        DescribeCommand(parameter, IsOneDCommand(context) ? sizeof(EndpointParams) : sizeof(SizeAngleParams),
                        kPropWaitCursor);
        return 0;
    default: return 0;
    }
}

WORD SetPinCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    auto* record = static_cast<PinParams*>(parameter);
    switch (context->phase) {
    case kPhaseDo:
    case kPhaseRedo:
        // Checked before the copy in ApplyPinParams, which reads a full record.
        if (!record || record->size < sizeof(PinParams)) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
        return ApplyPinParams(context, record);
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseOperand: return ReadPinParams(context, record);
    case kPhaseEnable: {
        const SelectionHeader* h = SelectionHeaderOf(ActionSelection(context));
        // Needs no primary item, just one top-level shape, foreign object or group.
        SetCommandEnabled(parameter, h && (h->topShapes || h->topForeign || h->topPlainGroups || h->topOpenedGroups));
        return 0;
    }
    case kPhaseDescribe: DescribeCommand(parameter, sizeof(PinParams), 0); return 0;
    default: return 0;
    }
}
