/*
 * Puts values into a shape's cells, mostly as standard formulas tied to a group's or the shape's
 * own size, so the cell follows when that size changes. A public setter describes the formula and
 * passes it to one of two store helpers: one writes in the cursor's current row, the other takes
 * an explicit cell. Where no usable size exists to relate to, it writes a plain length instead.
 * The store helpers and the plain number setter leave a guarded cell as it is and return 0. Group
 * data is read through separate cursors on the same store, while seeks on the caller's cursor can
 * move it.
 */
#include "model/shapes/shape_cell_setters.h"

#include <cmath>

#include "formula/compile/standard_formulas.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/cell_values_read.h"
#include "formula/recalc/standard_formula_read.h"
#include "formula/recalc/store_formula.h"
#include "formula/recalc/store_standard_formula.h"
#include "formula/values/value_record.h"
#include "model/services/shape_edit_services.h"
#include "model/glue/shape_ends.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

// Added to __LINE__ to form the line passed with an error. The helpers take that sum as a SHORT,
// so it fits up to __LINE__ 2367 (30400 + 2367 = 32767).
constexpr SHORT kLine = 30400;
constexpr BYTE kUnitDrawing = 64;  // the document's default drawing unit
constexpr WORD kGuardKind = 52;
constexpr BYTE kS1 = kSectionSingleRows;

StandardFormula Kind(WORD kind) { return StandardFormulaOfKind(kind); }
// A factor k applied to a cell of the given sheet; kNoSheetId stands for the formula's own sheet.
// Ratio(5, 0.25, group) means a quarter of the group's Width, and kind 6 does the same with
// Height.
StandardFormula Ratio(WORD kind, double k, WORD sheet) {
    StandardFormula f = Kind(kind);
    f.k = k;
    f.sheet = sheet;
    return f;
}
// The number is in the drawing unit. Kind 2 makes a plain length of it, and kinds 29 to 34 use it
// as the offset in the pin formulas further down.
StandardFormula Length(WORD kind, double n) {
    StandardFormula f = Kind(kind);
    f.unit = kUnitDrawing;
    f.n = n;
    return f;
}
CellRef OwnCell(WORD row, BYTE cell) { return CellRef{kNoSheetId, row, kS1, cell}; }

// Tests the magnitude, so a negative size can still divide. A NaN size fails the comparison and is
// refused as well.
bool Usable(double size) { return std::fabs(size) > kMinDivisor; }

// Drops the found flag: a cell that is absent, empty or not numeric reads as 0, the same as a
// stored 0.
double ReadNumber(SheetCursor* c, BYTE section, WORD row, BYTE cell) { return ReadCellNumber(c, section, row, cell); }

// Whether the sheet (own or inherited) has the cell's row at all.
bool RowReachable(SheetCursor* c, BYTE section, WORD row, BYTE cell) {
    // Only kErrNoElement can mean that the row is absent. Any other error counts as reachable,
    // which leaves it to the caller's later steps instead of passing it off as nothing to write.
    ErrorCode e = SeekSheetCell(c, c->sheet, section, row, cell);
    if (e != kErrNoElement) return true;
    // After the failed seek, kNoRow tells that the sheet has no row of its own; only then is the
    // inherit source asked, where a nonzero value in the masked bits means the row is inherited.
    return c->row == kNoRow && (GetCellInheritSource(c, section, row) & 0x0F000000) != 0;
}

// Builds the formula and stores it in cell n of the current row, making an
// inherited row local first; a guarded cell is left.
ErrorCode StoreOnCurrent(SheetCursor* c, BYTE n, const StandardFormula& f, UndoLog* log, SHORT line) {
    if (!c || c->row == kNoRow) return ReportError(kErrNoActiveCell, nullptr, line);
    // The place is copied first because the calls below work on this same cursor, and a seek that
    // finds nothing can leave its row at kNoRow. The branch for an inherited row still needs both
    // values.
    const BYTE section = c->section;
    const WORD row = c->row;
    // The caller gets the same 0 as for a completed write, so success does not prove that the cell
    // changed.
    if (IsCellGuarded(c, section, row, n)) return 0;
    BYTE formula[kMaxFormulaLength];
    ErrorCode e = BuildStandardFormula(formula, sizeof formula, f);
    if (!e) e = SeekSheetCell(c, c->sheet, section, row, n);
    // The branch after this one handles a kErrNoElement that was there before the store. If
    // StoreCellFormulaLocal itself returns that code, it is reported and not tried again through
    // SetCellFormula.
    if (!e) e = StoreCellFormulaLocal(c, formula, log);
    else if (e == kErrNoElement) e = SetCellFormula(c, section, row, n, formula, log);  // an inherited row
    // The line is the one handed in, so the report points at the setter that asked and not at this
    // shared helper.
    return e ? ReportError(e, nullptr, line) : 0;
}

// The same on an explicit cell, keeping a USERUI wrapper the cell has.
ErrorCode StoreOnCell(SheetCursor* c, BYTE section, WORD row, BYTE cell, const StandardFormula& f, UndoLog* log,
                      SHORT line) {
    // Only the sheet has to be set here. Section and row come as arguments, so callers that start
    // from the cursor's current row must test for kNoRow themselves.
    if (!c || c->sheet == kNoSheetId) return ReportError(kErrNoActiveCell, nullptr, line);
    if (IsCellGuarded(c, section, row, cell)) return 0;
    ErrorCode e = StoreStandardFormula(c, section, row, cell, f, kUserUIChoiceUser, true, log);
    return e ? ReportError(e, nullptr, line) : 0;
}

// A size setter of the transform row: relative to the group (the formula
// the make function gives from the group's size) unless the shape keeps its
// size absolute or the group's size cannot divide; else the plain length.
template <typename Make>
ErrorCode SetSizeCell(SheetCursor* c, BYTE cell, double value, UndoLog* log, Make make, SHORT line) {
    if (!c || c->sheet == kNoSheetId) return ReportError(kErrNoActiveCell, nullptr, line);
    int absolute = 1;
    ErrorCode e = IsShapeSizeAbsolute(c, c->sheet, &absolute);
    if (e) return ReportError(e, nullptr, line);
    StandardFormula f{};
    bool relative = false;
    if (!absolute) {
        double gw = 0, gh = 0;
        // The shape has a group at this point: IsShapeSizeAbsolute clears the flag only for a
        // sheet whose parent is one.
        WORD group = GetShapeGroup(c);
        if ((e = GetGroupSize(c, group, &gw, &gh)) != 0) return ReportError(e, nullptr, line);
        // The make function fills f and returns whether its divisor was usable. On false f is
        // dropped and the plain length is written.
        relative = make(group, gw, gh, &f);
    }
    if (!relative) return SetCellLength(c, kS1, kTransformRow, cell, value, log);
    // kNoCell asks for the row alone. A missing row is no error here, since it may be inherited
    // and StoreOnCurrent can still make it local.
    if ((e = SeekSheetCell(c, c->sheet, kS1, kTransformRow, kNoCell)) == kErrNoElement) e = 0;
    if (e) return ReportError(e, nullptr, line);
    // Set by hand because the seek may have left the row at kNoRow, which StoreOnCurrent would
    // refuse with kErrNoActiveCell.
    c->section = kS1;
    c->row = kTransformRow;
    return StoreOnCurrent(c, cell, f, log, line);
}

// Only cells of the endpoints row have a trigger; the rest return 0 at once. An installed edit
// service takes the call in place of the built-in UpdateEndTrigger.
ErrorCode UpdateTrigger(SheetCursor* c, BYTE section, WORD row, BYTE cell, UndoLog* log) {
    if (section != kS1 || row != kEndpointsRow) return 0;
    const ShapeEditServices* s = ShapeEdit();
    return s && s->UpdateEndTrigger ? s->UpdateEndTrigger(c, cell, log) : UpdateEndTrigger(c, cell, log);
}

// SetHorizontalCell and SetVerticalCell: relative to the group's Width
// (cell 2, kind 5) or Height (cell 3, kind 6).
ErrorCode SetGroupRelativeCell(SheetCursor* c, BYTE section, WORD row, BYTE cell, double value, bool vertical,
                               UndoLog* log, SHORT line) {
    if (!c || c->sheet == kNoSheetId) return ReportError(kErrNoActiveCell, nullptr, line);
    // Done before any write to the cell, so a failing trigger update leaves the cell as it was. It
    // also runs when the cell later turns out to be guarded.
    ErrorCode e = UpdateTrigger(c, section, row, cell, log);
    if (e) return ReportError(e, nullptr, line);
    WORD group = GetShapeGroup(c);
    double size = 0;
    if (group != kNoSheetId) {
        double gw = 0, gh = 0;
        if ((e = GetGroupSize(c, group, &gw, &gh)) != 0) return ReportError(e, nullptr, line);
        size = vertical ? gh : gw;
    }
    // The resize mode plays no part here, unlike in SetSizeCell: a group with a usable size is
    // enough to make the cell relative.
    if (group == kNoSheetId || !Usable(size)) return SetCellLength(c, section, row, cell, value, log);
    e = SeekSheetCell(c, c->sheet, section, row, kNoCell);
    if (e == kErrNoElement && c->row == kNoRow) {
        if (!(GetCellInheritSource(c, section, row) & 0x0F000000)) return 0;  // no such row: nothing to write
        e = 0;
    }
    if (e) return ReportError(e, nullptr, line);
    // As in SetSizeCell, the position is restored so that an inherited row passes StoreOnCurrent's
    // row test.
    c->section = section;
    c->row = row;
    // With value 3 in a group 12 wide the factor is 3 / 12 = 0.25 of kind 5; when the group grows
    // to 16, the cell gives 4.
    return StoreOnCurrent(c, cell, Ratio(vertical ? 6 : 5, value / size, group), log, line);
}

ErrorCode PinFromAlign(SheetCursor* c, BYTE pinCell, BYTE flipCell, WORD plain, WORD flipped, UndoLog* log,
                       SHORT line) {
    if (!c || c->sheet == kNoSheetId) return ReportError(kErrNoActiveCell, nullptr, line);
    // The flip is read once, at the call, and picks the kind to store; the stored kind does not
    // change when the flip cell does later. A missing flip cell reads as 0 and gives the plain
    // kind.
    bool flip = ReadNumber(c, kS1, kTransformRow, flipCell) != 0;
    return StoreOnCell(c, kS1, kTransformRow, pinCell, Kind(flip ? flipped : plain), log, line);
}

// The flip cells are not consulted here: one kind serves both orientations, unlike in
// PinFromAlign.
ErrorCode PinAtOffset(SheetCursor* c, BYTE pinCell, WORD kind, double offset, UndoLog* log, SHORT line) {
    return StoreOnCell(c, kS1, kTransformRow, pinCell, Length(kind, offset), log, line);
}

ErrorCode OneD(SheetCursor* c, BYTE cell, WORD kind, UndoLog* log, SHORT line) {
    return StoreOnCell(c, kS1, kTransformRow, cell, Kind(kind), log, line);
}

}  // namespace

double ReadCellNumber(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, bool* found) {
    ValueRecord v;
    InitValue(&v);
    double d = 0;
    // The order matters: the value must have been read before its tag is tested, and v.number is
    // taken only after ValueToNumber has succeeded.
    const bool ok = ReadCellValue(cursor, section, row, cell, &v) == 0 && v.tag != kTagEmpty && ValueToNumber(&v, false);
    if (ok) d = v.number;
    // Reached on failure too, so whatever the record holds is released on both paths.
    FreeValue(&v);
    // Lets a caller tell a real 0 from a cell without a number, as both return 0.
    if (found) *found = ok;
    return d;
}

// The lookup's error is dropped. Since the flag starts out false, a failed lookup that does not
// set it counts as not guarded.
int IsCellGuarded(SheetCursor* cursor, BYTE section, WORD row, BYTE cell) {
    ErrorCode e = 0;
    bool guarded = false;
    GetCellFormulaKindEx(cursor, section, row, cell, &guarded, &e);
    return guarded ? 1 : 0;
}

WORD GetShapeGroup(SheetCursor* cursor) {
    const SheetRecord* r = CursorSheetRecord(cursor);
    // Parent 0 and parent 0xFFFF both mean no group, and so does a cursor without a sheet record.
    // Callers need to test only for kNoSheetId.
    if (!r || r->parent == 0 || r->parent == 0xFFFF) return kNoSheetId;
    return r->parent;
}

ErrorCode GetGroupSize(SheetCursor* cursor, WORD group, double* width, double* height) {
    if (!cursor || !cursor->store) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // A cursor of its own leaves the caller's position alone. If the seek to the group fails,
    // width and height keep what they held, which is why callers set them to 0 first.
    SheetCursor t;
    InitSheetCursor(&t, cursor->store, cursor->access);
    ErrorCode e = SeekSheet(&t, group);
    if (!e) {
        if (width) *width = ReadNumber(&t, kS1, kTransformRow, kCellWidth);
        if (height) *height = ReadNumber(&t, kS1, kTransformRow, kCellHeight);
    }
    ReleaseSheetCursor(&t);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

namespace {
// The cursor must not be null. The factor is written only on success, and an error goes back
// without ReportError, leaving it to the caller to report.
ErrorCode RatioOf(SheetCursor* cursor, WORD sheet, BYTE section, WORD row, BYTE cell, WORD kind, double* factor) {
    SheetCursor t;
    InitSheetCursor(&t, cursor->store, cursor->access);
    ErrorCode e = SeekSheet(&t, sheet);
    StandardFormula f{};
    if (!e) e = ReadStandardFormula(&t, section, row, cell, &f, kind);
    ReleaseSheetCursor(&t);
    if (e) return e;
    *factor = f.k;
    return 0;
}
}  // namespace

ErrorCode GetCellWidthRatio(SheetCursor* cursor, WORD sheet, BYTE section, WORD row, BYTE cell, double* factor) {
    return RatioOf(cursor, sheet, section, row, cell, 5, factor);
}
ErrorCode GetCellHeightRatio(SheetCursor* cursor, WORD sheet, BYTE section, WORD row, BYTE cell, double* factor) {
    return RatioOf(cursor, sheet, section, row, cell, 6, factor);
}

ErrorCode IsShapeSizeAbsolute(SheetCursor* cursor, WORD sheet, int* absolute) {
    *absolute = 1;
    if (!cursor || !cursor->store) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    SheetCursor t;
    InitSheetCursor(&t, cursor->store, cursor->access);
    ErrorCode e = SeekSheet(&t, sheet);
    if (!e) {
        // Taken while t still stands on the shape; mode 0 below moves t to the group. Without a
        // group the answer stays 1, whatever the mode says.
        WORD group = GetShapeGroup(&t);
        // The low two bits are the shape's own choice: 1 absolute, 2 relative, 3 an error, 0
        // leaves it to the group. For 0 the group's bit of value 4 decides: a group cell of 6 (4 +
        // 2) makes such members absolute although the group's own mode is 2. If the group or its
        // transform row is not found, the answer stays 1 without an error.
        int mode = static_cast<int>(ReadNumber(&t, kS1, kTransformRow, kCellResizeMode)) & 3;
        if (group != kNoSheetId) {
            if (mode == 1) *absolute = 1;
            else if (mode == 2) *absolute = 0;
            else if (mode == 3) e = kErrBadResizeMode;
            else if (SeekSheet(&t, group) == 0 && SeekSheetCell(&t, group, kS1, kTransformRow, kNoCell) == 0)
                *absolute = (static_cast<int>(ReadNumber(&t, kS1, kTransformRow, kCellResizeMode)) & 4) ? 1 : 0;
        }
    }
    ReleaseSheetCursor(&t);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode SetCellLength(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double value, UndoLog* undoLog) {
    return SetCellNumber(cursor, section, row, cell, value, kUnitDrawing, undoLog);
}

// Writes a value, not a standard formula. A row that is neither local nor inherited, a guarded
// cell and a kErrNoElement from SetCellValue all end in 0, so a caller cannot tell them from a
// write.
ErrorCode SetCellNumber(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double value, BYTE unit,
                        UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNoActiveCell, nullptr, kLine + __LINE__);
    if (!RowReachable(cursor, section, row, cell)) return 0;  // no such cell: nothing to write
    if (IsCellGuarded(cursor, section, row, cell)) return 0;
    ErrorCode e = SetCellValue(cursor, section, row, cell, unit, value, undoLog);
    return e && e != kErrNoElement ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode PutCellNumber(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double value, BYTE unit,
                        UndoLog* undoLog) {
    return SetCellNumber(cursor, section, row, cell, value, unit, undoLog);
}

ErrorCode SetCellToWidthRatio(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double factor, WORD sheet,
                              UndoLog* undoLog) {
    // A reference to the cursor's own sheet is stored without a sheet id, as Ratio expects. The
    // null test protects only this comparison; StoreOnCell then refuses the null cursor.
    if (cursor && sheet == cursor->sheet) sheet = kNoSheetId;
    return StoreOnCell(cursor, section, row, cell, Ratio(5, factor, sheet), undoLog, kLine + __LINE__);
}
ErrorCode SetCellToHeightRatio(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double factor, WORD sheet,
                               UndoLog* undoLog) {
    if (cursor && sheet == cursor->sheet) sheet = kNoSheetId;
    return StoreOnCell(cursor, section, row, cell, Ratio(6, factor, sheet), undoLog, kLine + __LINE__);
}
// Stores the length as a formula through StoreOnCell, which keeps a USERUI wrapper. SetCellLength
// writes a bare value and first checks that the row is reachable.
ErrorCode SetCellLengthFormula(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double value,
                               UndoLog* undoLog) {
    return StoreOnCell(cursor, section, row, cell, Length(2, value), undoLog, kLine + __LINE__);
}
ErrorCode SetCellInteger(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, WORD value, UndoLog* undoLog) {
    StandardFormula f = Kind(69);
    f.index = value;
    return StoreOnCell(cursor, section, row, cell, f, undoLog, kLine + __LINE__);
}

// The sheet goes into the formula as given: to refer to the shape's own Width, pass kNoSheetId,
// because the cursor's sheet id is not replaced here as it is in SetCellToWidthRatio.
ErrorCode SetCurrentCellToWidthRatio(SheetCursor* cursor, BYTE n, double factor, WORD sheet, UndoLog* undoLog) {
    return StoreOnCurrent(cursor, n, Ratio(5, factor, sheet), undoLog, kLine + __LINE__);
}
ErrorCode SetCurrentCellToHeightRatio(SheetCursor* cursor, BYTE n, double factor, WORD sheet, UndoLog* undoLog) {
    return StoreOnCurrent(cursor, n, Ratio(6, factor, sheet), undoLog, kLine + __LINE__);
}
ErrorCode SetCurrentCellToRef(SheetCursor* cursor, BYTE n, const CellRef& ref, UndoLog* undoLog) {
    if (!cursor) return ReportError(kErrNoActiveCell, nullptr, kLine + __LINE__);
    // Saved because the trigger update and the seek both use this cursor and may move it; the
    // position is put back before the store.
    const BYTE section = cursor->section;
    const WORD row = cursor->row;
    ErrorCode e = UpdateTrigger(cursor, section, row, n, undoLog);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    if ((e = SeekSheetCell(cursor, cursor->sheet, section, row, kNoCell)) != 0 && e != kErrNoElement)
        return ReportError(e, nullptr, kLine + __LINE__);
    cursor->section = section;
    cursor->row = row;
    StandardFormula f = Kind(3);
    f.ref1 = ref;
    return StoreOnCurrent(cursor, n, f, undoLog, kLine + __LINE__);
}
ErrorCode SetCurrentCellToLoc(SheetCursor* cursor, BYTE n, const CellRef& a, const CellRef& b, UndoLog* undoLog) {
    // The row is tested here because StoreOnCell checks only the sheet. That helper is used in
    // place of StoreOnCurrent, so a USERUI wrapper on the cell survives.
    if (!cursor || cursor->row == kNoRow) return ReportError(kErrNoActiveCell, nullptr, kLine + __LINE__);
    StandardFormula f = Kind(4);
    f.ref1 = a;
    f.ref2 = b;
    return StoreOnCell(cursor, cursor->section, cursor->row, n, f, undoLog, kLine + __LINE__);
}
ErrorCode SetCurrentCellToPar(SheetCursor* cursor, BYTE n, const CellRef& a, const CellRef& b, UndoLog* undoLog) {
    StandardFormula f = Kind(46);
    f.ref1 = a;
    f.ref2 = b;
    return StoreOnCurrent(cursor, n, f, undoLog, kLine + __LINE__);
}
ErrorCode SetCurrentCellToGlueLoc(SheetCursor* cursor, BYTE n, const CellRef& a, const CellRef& b, double x,
                                  BYTE xUnit, double y, BYTE yUnit, double c, double d, UndoLog* undoLog) {
    if (!cursor || cursor->row == kNoRow) return ReportError(kErrNoActiveCell, nullptr, kLine + __LINE__);
    StandardFormula f = Kind(41);
    f.ref1 = a;
    f.ref2 = b;
    f.x = x;
    f.xUnit = xUnit;
    f.y = y;
    f.yUnit = yUnit;
    // Mind the names: the parameters c and d fill the fields a and b, while the parameters a and b
    // have gone into ref1 and ref2.
    f.a = c;
    f.b = d;
    return StoreOnCell(cursor, cursor->section, cursor->row, n, f, undoLog, kLine + __LINE__);
}
ErrorCode SetCurrentCellToMarker(SheetCursor* cursor, BYTE n, UndoLog* undoLog) {
    StandardFormula f = Kind(45);
    f.index = 1;
    return StoreOnCurrent(cursor, n, f, undoLog, kLine + __LINE__);
}

ErrorCode SetHorizontalCell(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double value, UndoLog* undoLog) {
    return SetGroupRelativeCell(cursor, section, row, cell, value, false, undoLog, kLine + __LINE__);
}
ErrorCode SetVerticalCell(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double value, UndoLog* undoLog) {
    return SetGroupRelativeCell(cursor, section, row, cell, value, true, undoLog, kLine + __LINE__);
}

ErrorCode SetShapeWidth(SheetCursor* cursor, double value, UndoLog* undoLog) {
    return SetSizeCell(cursor, kCellWidth, value, undoLog, [&](WORD g, double gw, double, StandardFormula* f) {
        *f = Ratio(5, value / gw, g);
        // Tested after the division. A zero width gives an infinite or NaN factor, which the false
        // result keeps from being stored. Value 2 in a group 8 wide gives 0.25.
        return Usable(gw);
    }, kLine + __LINE__);
}
// Ties the shape's Width to the group's Height: value 2 in a group 8 high stores 0.25 of that
// Height.
ErrorCode SetShapeWidthFromGroupHeight(SheetCursor* cursor, double value, UndoLog* undoLog) {
    return SetSizeCell(cursor, kCellWidth, value, undoLog, [&](WORD g, double, double gh, StandardFormula* f) {
        *f = Ratio(6, value / gh, g);
        return Usable(gh);
    }, kLine + __LINE__);
}
ErrorCode SetShapeHeight(SheetCursor* cursor, double value, UndoLog* undoLog) {
    return SetSizeCell(cursor, kCellHeight, value, undoLog, [&](WORD g, double, double gh, StandardFormula* f) {
        *f = Ratio(6, value / gh, g);
        return Usable(gh);
    }, kLine + __LINE__);
}
ErrorCode SetShapeHeightFromGroupWidth(SheetCursor* cursor, double value, UndoLog* undoLog) {
    return SetSizeCell(cursor, kCellHeight, value, undoLog, [&](WORD g, double gw, double, StandardFormula* f) {
        *f = Ratio(5, value / gw, g);
        return Usable(gw);
    }, kLine + __LINE__);
}

namespace {
// Kind 53: Width * a + Height * b of the group.
template <bool kWidth>
ErrorCode SizeAtAngle(SheetCursor* cursor, double value, double angle, UndoLog* undoLog, SHORT line) {
    // The angle is in radians. The squares add up to 1, so at the group's present size the two
    // terms give back the value. Width 4 at 30 degrees in a group 8 by 2: the factors are 4 * 0.75
    // / 8 = 0.375 and 4 * 0.25 / 2 = 0.5, and 8 * 0.375 + 2 * 0.5 = 4.
    const double c2 = std::cos(angle) * std::cos(angle), s2 = std::sin(angle) * std::sin(angle);
    return SetSizeCell(cursor, kWidth ? kCellWidth : kCellHeight, value, undoLog,
                       [&](WORD g, double gw, double gh, StandardFormula* f) {
                           // The formula needs both group sizes, so one that cannot divide is
                           // enough to fall back to the plain length.
                           if (!Usable(gw) || !Usable(gh)) return false;
                           *f = Ratio(53, value * (kWidth ? c2 : s2) / gw, g);
                           // The weights swap between the two setters. At angle 0 a width depends
                           // only on the group's Width and a height only on its Height.
                           f->k2 = value * (kWidth ? s2 : c2) / gh;
                           return true;
                       },
                       line);
}
}  // namespace

ErrorCode SetShapeWidthAtAngle(SheetCursor* cursor, double value, double angle, UndoLog* undoLog) {
    return SizeAtAngle<true>(cursor, value, angle, undoLog, kLine + __LINE__);
}
ErrorCode SetShapeHeightAtAngle(SheetCursor* cursor, double value, double angle, UndoLog* undoLog) {
    return SizeAtAngle<false>(cursor, value, angle, undoLog, kLine + __LINE__);
}

ErrorCode SetImageCells(SheetCursor* cursor, double offsetX, double offsetY, double width, double height,
                        UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNoActiveCell, nullptr, kLine + __LINE__);
    // The shape's own size must be read up front, as the image's size is stored as a multiple of
    // it.
    const double w = ReadNumber(cursor, kS1, kTransformRow, kCellWidth);
    const double h = ReadNumber(cursor, kS1, kTransformRow, kCellHeight);
    // A size that cannot divide gives the plain length.
    auto part = [&](BYTE cell, double value, double divisor, StandardFormula f) {
        // The formula argument is built before this test, so its factor may come from a division
        // by zero; in that case it is ignored and the plain value is used.
        return Usable(divisor) ? StoreOnCell(cursor, kS1, kImageRow, cell, f, undoLog, kLine + __LINE__)
                               : SetCellLength(cursor, kS1, kImageRow, cell, value, undoLog);
    };
    // Makes an offset a multiple of the image's own width or height cell, so it scales along with
    // the image and not directly with the shape.
    auto times = [](BYTE cell, double k) {
        StandardFormula f = Kind(44);
        f.ref1 = OwnCell(kImageRow, cell);
        f.k = k;
        return f;
    };
    // Example: a shape 4 wide with an image 8 wide at offset -2 gets an image width of 2 * Width
    // and an offset of -0.25 times that image width. The first error ends the chain, and cells
    // stored before it stay written.
    ErrorCode e = part(kCellImgWidth, width, w, Ratio(5, width / w, kNoSheetId));
    if (!e) e = part(kCellImgHeight, height, h, Ratio(6, height / h, kNoSheetId));
    if (!e) e = part(kCellImgOffsetX, offsetX, width, times(kCellImgWidth, offsetX / width));
    if (!e) e = part(kCellImgOffsetY, offsetY, height, times(kCellImgHeight, offsetY / height));
    return e;
}

ErrorCode SetOneDWidthFormula(SheetCursor* cursor, UndoLog* undoLog) {
    return OneD(cursor, kCellWidth, 35, undoLog, kLine + __LINE__);
}
ErrorCode SetOneDAngleFormula(SheetCursor* cursor, UndoLog* undoLog) {
    return OneD(cursor, kCellAngle, 36, undoLog, kLine + __LINE__);
}
ErrorCode SetOneDPinXFormula(SheetCursor* cursor, UndoLog* undoLog) {
    return OneD(cursor, kCellPinX, 37, undoLog, kLine + __LINE__);
}
ErrorCode SetOneDPinYFormula(SheetCursor* cursor, UndoLog* undoLog) {
    return OneD(cursor, kCellPinY, 38, undoLog, kLine + __LINE__);
}

// Height is the one cell given a number; the others are formulas, with the local pin at half the
// shape's own Width and Height, its middle. A guarded cell returns 0 and does not stop the
// sequence, but an error does, leaving the earlier cells stored.
ErrorCode SetDefaultXFormFormulas(SheetCursor* cursor, double height, UndoLog* undoLog) {
    ErrorCode e = SetOneDWidthFormula(cursor, undoLog);
    if (!e) e = StoreOnCell(cursor, kS1, kTransformRow, kCellHeight, Length(2, height), undoLog, kLine + __LINE__);
    if (!e) e = SetOneDAngleFormula(cursor, undoLog);
    if (!e) e = SetOneDPinXFormula(cursor, undoLog);
    if (!e) e = SetOneDPinYFormula(cursor, undoLog);
    if (!e) e = StoreOnCell(cursor, kS1, kTransformRow, kCellLocPinX, Ratio(5, 0.5, kNoSheetId), undoLog, kLine + __LINE__);
    if (!e) e = StoreOnCell(cursor, kS1, kTransformRow, kCellLocPinY, Ratio(6, 0.5, kNoSheetId), undoLog, kLine + __LINE__);
    return e;
}

// In each pair the first kind is for an unflipped shape and the second for a flipped one, with X
// pins tested on FlipX and Y pins on FlipY. The numbers do not follow the order of the functions:
// center is 15 and 16, right is 13 and 14.
ErrorCode SetPinXFromAlignLeft(SheetCursor* c, UndoLog* log) { return PinFromAlign(c, kCellPinX, kCellFlipX, 11, 12, log, kLine + __LINE__); }
ErrorCode SetPinXFromAlignCenter(SheetCursor* c, UndoLog* log) { return PinFromAlign(c, kCellPinX, kCellFlipX, 15, 16, log, kLine + __LINE__); }
ErrorCode SetPinXFromAlignRight(SheetCursor* c, UndoLog* log) { return PinFromAlign(c, kCellPinX, kCellFlipX, 13, 14, log, kLine + __LINE__); }
ErrorCode SetPinYFromAlignBottom(SheetCursor* c, UndoLog* log) { return PinFromAlign(c, kCellPinY, kCellFlipY, 20, 21, log, kLine + __LINE__); }
ErrorCode SetPinYFromAlignMiddle(SheetCursor* c, UndoLog* log) { return PinFromAlign(c, kCellPinY, kCellFlipY, 24, 25, log, kLine + __LINE__); }
ErrorCode SetPinYFromAlignTop(SheetCursor* c, UndoLog* log) { return PinFromAlign(c, kCellPinY, kCellFlipY, 22, 23, log, kLine + __LINE__); }

// An offset of 0 still stores the offset kind, here 29, and not the plain alignment kind 11 or 12.
ErrorCode SetPinXToAlignLeftOffset(SheetCursor* c, double o, UndoLog* log) { return PinAtOffset(c, kCellPinX, 29, o, log, kLine + __LINE__); }
ErrorCode SetPinXToAlignCenterOffset(SheetCursor* c, double o, UndoLog* log) { return PinAtOffset(c, kCellPinX, 30, o, log, kLine + __LINE__); }
ErrorCode SetPinXToAlignRightOffset(SheetCursor* c, double o, UndoLog* log) { return PinAtOffset(c, kCellPinX, 31, o, log, kLine + __LINE__); }
ErrorCode SetPinYToAlignBottomOffset(SheetCursor* c, double o, UndoLog* log) { return PinAtOffset(c, kCellPinY, 32, o, log, kLine + __LINE__); }
ErrorCode SetPinYToAlignMiddleOffset(SheetCursor* c, double o, UndoLog* log) { return PinAtOffset(c, kCellPinY, 33, o, log, kLine + __LINE__); }
ErrorCode SetPinYToAlignTopOffset(SheetCursor* c, double o, UndoLog* log) { return PinAtOffset(c, kCellPinY, 34, o, log, kLine + __LINE__); }
