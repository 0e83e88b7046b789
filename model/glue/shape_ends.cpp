/*
 * Turns snap results into glue for a shape's ends or pin, and keeps the trigger cells that tell
 * which shape an end follows. MoveShapeEnd builds a small glue list, creating a connection point
 * on the target when the snap needs one, and hands it to the endpoint setters, which call back
 * into SetWalkGlue and SetEndTriggerTarget here. MoveShapeBySnap does the same for the pin, axis
 * by axis, through the alignment setters. The getters at the end read back what those writers
 * stored. Whether an end may walk or own a trigger depends on bits in the glue type cell.
 */
#include "model/glue/shape_ends.h"

#include "formula/compile/standard_formulas.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/cell_values_read.h"
#include "formula/recalc/standard_formula_read.h"
#include "formula/recalc/store_standard_formula.h"
#include "formula/values/value_record.h"
#include "model/structure/cursor_spot.h"
#include "model/glue/glue_records.h"
#include "model/glue/placement_setters.h"
#include "model/masters/master_replay.h"
#include "model/structure/section_row_ops.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/undo_scope.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr SHORT kLine = 17500;  // trace lines of this file: kLine + line
constexpr BYTE kS1 = kSectionSingleRows;
// Formula kinds, used both to build a standard formula and to recognise one when reading a cell.
constexpr WORD kKindRef = 3, kKindMarker = 45, kKindPar = 46, kKindXfTrigger = 67, kKindWalkGlue = 68,
               kKindInteger = 69;

StandardFormula Formula(WORD kind) { return StandardFormulaOfKind(kind); }


// A cell of the glue row as an integer, read with inheritance; false when
// no sheet holds the row or the cell has no number.
bool ReadGlueInteger(SheetCursor* c, BYTE cell, long* out) {
    bool found = false;
    // When nothing is found, out keeps the caller's value, so callers set a default first. A
    // fractional value is cut toward zero.
    const double d = ReadCellNumber(c, kS1, kGlueInfoRow, cell, &found);
    if (found) *out = static_cast<long>(d);
    return found;
}

// A missing glue type cell counts as having no bit set.
bool HasGlueType(SheetCursor* c, long bit) {
    long type = 0;
    return ReadGlueInteger(c, kCellGlueType, &type) && (type & bit) != 0;
}

BYTE TriggerCell(int begin) { return begin ? kCellBegTrigger : kCellEndTrigger; }

ErrorCode StoreCell(SheetCursor* c, BYTE section, WORD row, BYTE cell, const StandardFormula& f, UndoLog* log) {
    // A guarded cell is left as it is and reported as success, so callers carry on as though it
    // had been written.
    if (IsCellGuarded(c, section, row, cell)) return 0;
    return StoreStandardFormula(c, section, row, cell, f, kUserUIChoiceUser, true, log);
}

CellRef Target(const SnapPart& p) { return CellRef{p.sheet, p.row, p.section, p.cell}; }

// Whether the target shape carries glue that names the sheet.
bool TargetGluedTo(BlockRef* store, WORD target, WORD sheet) {
    GlueList list{};
    // A target whose glue cannot be read counts as not glued to the sheet.
    if (GetSheetGlueFlags(store, target, &list) != 0) return false;
    for (WORD i = 0; i < list.count; ++i)
        if (list.records[i].target.sheet == sheet) return true;
    return false;
}

// Kinds 2 and 4: a connection point made on the target; the part then
// names it (kind 8).
ErrorCode MakeSnapPoint(SheetCursor* c, SnapResult* s, UndoLog* log) {
    SnapPart& p = s->part[0];
    if (p.kind != kSnapFraction && p.kind != kSnapCellPoint) return 0;
    WORD row = kAppendConnectionRow;
    ErrorCode e = p.kind == kSnapCellPoint
                      ? AddConnectionPointRefs(c, p.sheet, &row, Target(s->part[0]), Target(s->part[1]), log)
                      : AddConnectionPointAt(c, p.sheet, &row, s->part[0].reference, s->part[1].reference, log);
    if (e) return e;
    p.kind = kSnapConnection;
    p.section = kSectionConnections;
    p.row = row;
    p.cell = 0;
    return 0;
}

// The parts of a snap result that aim at the shape itself are free.
void DropSelfTargets(SnapResult* s, WORD sheet) {
    for (SnapPart& p : s->part)
        if (p.sheet == sheet) p.kind = kSnapFree;
}

// Rotated shapes take the variants that first make LocPin proportional to the size.
ErrorCode MovePinOfAxis(SheetCursor* c, int axis, bool rotated, double at, UndoLog* log) {
    if (axis == 0) return rotated ? MovePinXKeepLocPin(c, at, log) : MovePinX(c, at, log);
    return rotated ? MovePinYKeepLocPin(c, at, log) : MovePinY(c, at, log);
}

}  // namespace

bool HasWalkingGlue(SheetCursor* cursor) { return cursor && HasGlueType(cursor, kGlueTypeWalking); }

// Makes sure a sheet has an events row, its own or an inherited one, and adds the default row only
// when neither exists.
ErrorCode GiveEventsRow(SheetCursor* cursor, WORD sheet, UndoLog* undoLog) {
    constexpr WORD kEventsRow = 5;
    if (!cursor || !cursor->store) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // The seek below may go to another sheet. WriteEnds goes on using cursor->sheet as its own
    // shape after this call, so the spot has to bring the cursor back.
    CursorSpot spot(cursor);
    ErrorCode e = SeekSheet(cursor, sheet);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    BYTE row[64];
    if (GetRowWithInheritance(cursor, kS1, kEventsRow, row, sizeof row, nullptr, nullptr) == 0) return 0;
    // Failing to find the row is an expected outcome here, so its trace is cleared before the row
    // is added.
    ClearErrorTrace();
    e = AddDefaultRow(cursor, kS1, kEventsRow, undoLog);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

// row is both input and output: it enters as the wanted position, or kAppendConnectionRow, and
// leaves as the row the cursor stands on after the insertion.
ErrorCode AddConnectionRow(SheetCursor* cursor, WORD* row, UndoLog* undoLog) {
    if (!cursor || !row || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    CursorSpot spot(cursor);
    ErrorCode e = AddSectionRows(cursor, kSectionConnections, kConnectionRowType, *row, nullptr, undoLog);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    *row = cursor->row;
    return 0;
}

// Adds a point at fractions of the target's size: fx 0.5 and fy 1 on a shape 4 wide and 2 high
// give the point (2, 2). The cells hold ratio formulas, so the point moves along when the target
// is resized.
ErrorCode AddConnectionPointAt(SheetCursor* cursor, WORD target, WORD* row, double fx, double fy,
                               UndoLog* undoLog) {
    if (!cursor || !row || !cursor->store) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // A cursor of its own visits the target, so the caller's stays on its shape.
    SheetCursor t;
    InitSheetCursor(&t, cursor->store, 0);
    WriteScope scope(&t, undoLog, false);
    *row = kAppendConnectionRow;
    ErrorCode e = SeekSheet(&t, target);
    if (!e) e = AddConnectionRow(&t, row, undoLog);
    if (!e) e = SetCellToWidthRatio(&t, kSectionConnections, *row, 0, fx, kNoSheetId, undoLog);
    if (!e) e = SetCellToHeightRatio(&t, kSectionConnections, *row, 1, fy, kNoSheetId, undoLog);
    // With recalculation off, one turn on and off again gives the point values now.
    if (!e && IsRecalcOff()) {
        // Only the error from switching on is kept. Recalculation is off again afterwards, as the
        // outer writer left it.
        e = SetRecalcOff(0);
        SetRecalcOff(1);
    }
    // The scope was built on t, so it is finished before t is released.
    e = scope.Finish(e, kLine + __LINE__);
    ReleaseSheetCursor(&t);
    return e;
}

// Like AddConnectionPointAt, but the two cells refer to existing cells instead of holding
// fractions of the size.
ErrorCode AddConnectionPointRefs(SheetCursor* cursor, WORD target, WORD* row, const CellRef& x, const CellRef& y,
                                 UndoLog* undoLog) {
    if (!cursor || !row || !cursor->store) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    SheetCursor t;
    InitSheetCursor(&t, cursor->store, 0);
    WriteScope scope(&t, undoLog, false);
    *row = kAppendConnectionRow;
    ErrorCode e = SeekSheet(&t, target);
    if (!e) e = AddConnectionRow(&t, row, undoLog);
    for (BYTE cell = 0; cell < 2 && !e; ++cell) {
        StandardFormula f = Formula(kKindRef);
        // Cell 0 takes the X reference and cell 1 the Y reference.
        f.ref1 = cell ? y : x;
        e = StoreCell(&t, kSectionConnections, *row, cell, f, undoLog);
    }
    // The same brief switch as in AddConnectionPointAt, so the new point has its values before an
    // end is glued to it.
    if (!e && IsRecalcOff()) {
        e = SetRecalcOff(0);
        SetRecalcOff(1);
    }
    e = scope.Finish(e, kLine + __LINE__);
    ReleaseSheetCursor(&t);
    return e;
}

// Moves one end to a snap result and glues it there. Self targets and mutual glue are dropped
// before MakeSnapPoint runs; otherwise a connection point would be added for glue that is then
// refused.
ErrorCode MoveShapeEnd(SheetCursor* cursor, int begin, const SnapResult& snap, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // Rolls back to this mark, not to the log's start: a caller's earlier
    // changes in the same log stay.
    WriteScope scope(cursor, undoLog, false);
    SnapResult s = snap;
    DropSelfTargets(&s, cursor->sheet);
    // A reference into s, so the kind that MakeSnapPoint rewrites is the one tested when the
    // records are built.
    SnapPart& p = s.part[0];
    // Never glue two shapes to each other.
    const bool toShape = p.kind == kSnapFraction || p.kind == kSnapCellPoint || p.kind == kSnapConnection ||
                         p.kind == kSnapShape;
    // The end still moves to the snapped coordinates, but as a free point.
    if (toShape && TargetGluedTo(cursor->store, p.sheet, cursor->sheet)) p.kind = kSnapFree;
    ErrorCode e = MakeSnapPoint(cursor, &s, undoLog);
    GlueList glue{};
    auto add = [&](DWORD part, DWORD kind, const CellRef& target) {
        GlueRecord& r = glue.records[glue.count++];
        r.part = part;
        r.kind = kind;
        r.target = target;
        r.offset = 0;
    };
    if (p.kind == kSnapGuide) add(begin ? kGlueBeginX : kGlueEndX, kGlueToGuideX, Target(p));
    else if (p.kind == kSnapConnection) add(begin ? kGlueBegin : kGlueEnd, kGlueToPoint, CellRef{p.sheet, p.row, kSectionConnections, 0});
    else if (p.kind == kSnapShape) add(begin ? kGlueBegin : kGlueEnd, kGlueToShape, CellRef{p.sheet, kTransformRow, kS1, kNoCell});
    // Part 0 stands for both axes when it names a point or a shape, so part 1 counts only for a
    // guide. If both add a record, the one from part 0 comes first, and WriteEnds ignores the
    // second once the first has taken both cells.
    if (s.part[1].kind == kSnapGuide) add(begin ? kGlueBeginY : kGlueEndY, kGlueToGuideY, Target(s.part[1]));
    if (!e) {
        const GlueList* list = glue.count ? &glue : nullptr;
        e = begin ? MoveBeginPoint(cursor, p.coordinate, s.part[1].coordinate, list, undoLog)
                  : MoveEndPoint(cursor, p.coordinate, s.part[1].coordinate, list, undoLog);
    }
    return scope.Finish(e, kLine + __LINE__);
}

// Moves the pin to a snap result, each axis by itself. Only guides glue here; a part of another
// kind just gives its coordinate, and MovePinOfAxis drops the old guide glue of that axis.
ErrorCode MoveShapeBySnap(SheetCursor* cursor, const SnapResult& snap, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    WriteScope scope(cursor, undoLog, false);
    SnapResult s = snap;
    DropSelfTargets(&s, cursor->sheet);
    WORD dimension = 0;
    ErrorCode e = GetShapeDimension(cursor, &dimension);
    // Dimension 1 stands for rotated here, and selects the setters that use an offset or keep
    // LocPin.
    const bool rotated = dimension == 1;
    for (int axis = 0; axis < 2 && !e; ++axis) {
        const SnapPart& p = s.part[axis];
        if (p.kind == kSnapGuide) {
            // The extra word names the edge that met the guide; the centre (middle) by default.
            const DWORD low = axis ? kGlueBottom : kGlueLeft;
            GlueRecord r{};
            // On the horizontal axis low is 1, so extra 3 gives the right edge, while extra 5 is
            // out of range and gives 2, the centre.
            r.part = p.extra >= low && p.extra <= low + 2 ? p.extra : low + 1;
            r.kind = axis ? kGlueToGuideY : kGlueToGuideX;
            r.target = Target(p);
            // The distance from the part's reference to the new pin position: 5 against 3 gives 2.
            // Only the offset setters use it.
            r.offset = p.coordinate - p.reference;
            // A part that names no guide's position cell places without glue.
            if (!IsValidGlueRecord(cursor->store, r))
                e = MovePinOfAxis(cursor, axis, rotated, p.coordinate, undoLog);
            else if (axis == 0)
                e = rotated ? GlueAlignHorizontalOffset(cursor, r, undoLog) : GlueAlignHorizontal(cursor, r, undoLog);
            else
                e = rotated ? GlueAlignVerticalOffset(cursor, r, undoLog) : GlueAlignVertical(cursor, r, undoLog);
        } else {
            e = MovePinOfAxis(cursor, axis, rotated, p.coordinate, undoLog);
        }
    }
    return scope.Finish(e, kLine + __LINE__);
}

// Writes the trigger cell of one end. With no target it becomes a marker of 0; otherwise a formula
// naming the target sheet. An end of 0 or 1 means the begin, anything higher the end.
ErrorCode SetGlueTrigger(SheetCursor* cursor, WORD sheet, WORD end, WORD target, UndoLog* undoLog) {
    if (!cursor || !cursor->store) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    CursorSpot spot(cursor);
    StandardFormula f = Formula(target == kNoSheetId ? kKindMarker : kKindXfTrigger);
    if (target == kNoSheetId) f.index = 0;
    else f.sheet = target;
    // The target gets its events row before the formula naming it is stored.
    ErrorCode e = target == kNoSheetId ? 0 : GiveEventsRow(cursor, target, undoLog);
    if (!e) e = SeekSheet(cursor, sheet);
    if (!e) e = StoreCell(cursor, kS1, kGlueInfoRow, end <= 1 ? kCellBegTrigger : kCellEndTrigger, f, undoLog);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

// Points an end's trigger at the shape itself after one of its four endpoint cells changed.
// GetEndTriggerSheet reports such a self reference as no target.
ErrorCode UpdateEndTrigger(SheetCursor* cursor, BYTE cell, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId || cell > kCellEndY) return 0;
    if (!HasGlueType(cursor, kGlueTypeOwnTriggers)) return 0;
    const int begin = cell <= kCellBeginY;
    long stored = 0;
    // A trigger that already reads 1 is left as it is.
    if (ReadGlueInteger(cursor, TriggerCell(begin), &stored) && stored == 1) return 0;
    return SetGlueTrigger(cursor, cursor->sheet, begin ? 0 : 2, cursor->sheet, undoLog);
}

ErrorCode SetEndTriggerTarget(SheetCursor* cursor, WORD end, WORD target, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // A shape without the bit for its own triggers needs no write, and this counts as success.
    if (!HasGlueType(cursor, kGlueTypeOwnTriggers)) return 0;
    WriteScope scope(cursor, undoLog, false);
    return scope.Finish(SetGlueTrigger(cursor, cursor->sheet, end, target, undoLog), kLine + __LINE__);
}

// Makes an end walk around a shape. The low word of target is the sheet. The walk preference
// changes only when the high word is 1 and the low byte of request is 1; the next byte then sets
// the end's bit if it is 1 and clears it otherwise. Target 0x10005 with request 0x0101 glues to
// sheet 5 and sets the bit, while the request of 0 from WriteEnds leaves the preference alone.
ErrorCode SetWalkGlue(SheetCursor* cursor, WORD end, DWORD target, DWORD request, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    WriteScope scope(cursor, undoLog, false);
    const int begin = end <= 1;
    if (!HasGlueType(cursor, kGlueTypeWalking)) return scope.Finish(kErrNoWalkingGlue, kLine + __LINE__);
    ErrorCode e = SetGlueTrigger(cursor, cursor->sheet, end, LOWORD(target), undoLog);
    if (!e && (request & 0xFF) == 1 && HIWORD(target) == 1) {
        long preference = 0;
        ReadGlueInteger(cursor, kCellWalkPreference, &preference);
        const long bit = begin ? kWalkBegin : kWalkEnd;
        // Only this end's bit changes; the rest of the stored value, including the other end's
        // bit, is kept.
        preference = ((request >> 8) & 0xFF) == 1 ? (preference | bit) : (preference & ~bit);
        StandardFormula f = Formula(kKindInteger);
        f.index = static_cast<WORD>(preference);
        e = StoreCell(cursor, kS1, kGlueInfoRow, kCellWalkPreference, f, undoLog);
    }
    StandardFormula walk = Formula(kKindWalkGlue);
    walk.trigger = begin ? kNameBegTrigger : kNameEndTrigger;
    const BYTE x = begin ? kCellBeginX : kCellEndX;
    // X and Y get the same formula, tied to the trigger of this end.
    for (BYTE cell = x; cell < x + 2 && !e; ++cell) e = StoreCell(cursor, kS1, kEndpointsRow, cell, walk, undoLog);
    return scope.Finish(e, kLine + __LINE__);
}

// Glues whichever end of the connector lies closer to the shape's pin.
ErrorCode GlueNearerEndToShape(BlockRef* store, WORD connector, WORD shape, UndoLog* undoLog) {
    if (!store) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ShapeXForm target{};
    ErrorCode e = SeekSheet(&c, shape);
    if (!e) e = GetShapeXForm(&c, &target);
    // The target's transform is already copied, so the cursor can move to the connector, where it
    // must stay for MoveShapeEnd.
    if (!e) e = SeekSheet(&c, connector);
    if (!e) {
        const double bx = ReadCellNumber(&c, kS1, kEndpointsRow, kCellBeginX);
        const double by = ReadCellNumber(&c, kS1, kEndpointsRow, kCellBeginY);
        const double ex = ReadCellNumber(&c, kS1, kEndpointsRow, kCellEndX);
        const double ey = ReadCellNumber(&c, kS1, kEndpointsRow, kCellEndY);
        auto far2 = [&](double x, double y) { return (x - target.pinX) * (x - target.pinX) + (y - target.pinY) * (y - target.pinY); };
        // Squared distances are enough for comparing. With the pin at (0, 0), a begin at (3, 4)
        // gives 25 and an end at (1, 1) gives 2, so the end is glued; a tie goes to the begin.
        const bool begin = far2(bx, by) <= far2(ex, ey);
        const double x = begin ? bx : ex, y = begin ? by : ey;
        SnapResult snap{};
        // Both parts carry the end's present position, so it stays put if MoveShapeEnd refuses the
        // glue.
        snap.part[0] = SnapPart{x, kSnapShape, shape, 0, 0, 0, x, 0};
        snap.part[1] = SnapPart{y, kSnapShape, shape, 0, 0, 0, y, 0};
        e = MoveShapeEnd(&c, begin ? 1 : 0, snap, undoLog);
    }
    ReleaseSheetCursor(&c);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

// Finds the sheet an end's trigger names. No trigger formula, an unreadable one, or one naming the
// shape itself all give kNoSheetId with a success code.
ErrorCode GetEndTriggerSheet(SheetCursor* cursor, int begin, WORD* sheet) {
    if (!cursor || !sheet || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    *sheet = kNoSheetId;
    ErrorCode e = 0;
    if (GetCellFormulaKind(cursor, kS1, kGlueInfoRow, TriggerCell(begin), &e) != kKindXfTrigger) return 0;
    StandardFormula f{};
    if (ReadStandardFormulaEx(cursor, kS1, kGlueInfoRow, TriggerCell(begin), &f, kKindXfTrigger) != 0) return 0;
    if (f.sheet != cursor->sheet) *sheet = f.sheet;
    return 0;
}

ErrorCode GetEndTriggerRef(SheetCursor* cursor, int begin, CellRef* out) {
    if (!out) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    WORD sheet = kNoSheetId;
    // This call also rejects a null cursor before the preference is read. A result of 0 does not
    // mean a target exists: the sheet in out may still be kNoSheetId, and callers must check it.
    ErrorCode e = GetEndTriggerSheet(cursor, begin, &sheet);
    if (e) return e;
    long preference = 0;
    ReadGlueInteger(cursor, kCellWalkPreference, &preference);
    const long bit = begin ? kWalkBegin : kWalkEnd;
    *out = CellRef{sheet, kTransformRow, kS1, static_cast<BYTE>((preference & bit) ? 1 : 0)};
    return 0;
}

// Gives the connection point an end is glued to, as the first reference of its formula, which is
// the point's X cell. If the cell holds no such formula the error is returned and out names the
// shape's own sheet without row, section or cell.
ErrorCode GetEndParRef(SheetCursor* cursor, int begin, CellRef* out) {
    if (!cursor || !out || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    *out = CellRef{cursor->sheet, kNoRow, kNoSection, kNoCell};
    StandardFormula f{};
    ErrorCode e = ReadStandardFormulaEx(cursor, kS1, kEndpointsRow, begin ? kCellBeginX : kCellEndX, &f, kKindPar);
    if (e) return e;
    *out = f.ref1;
    return 0;
}
