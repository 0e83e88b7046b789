/*
 * Creates shape sheets and edits their single rows and geometry sections through a SheetCursor,
 * which serves as the current place and is moved by the calls. A creation makes the sheet, fills
 * its transform row and applies styles; if a later step fails, UndoCreation takes the sheet away
 * again. Geometry grows from the outside in: AppendGeometry makes a section with header row 0,
 * AppendGeometryRow inserts rows into it, and the closing functions compare row 1 with the last
 * row to settle the NoFill cell. Since helpers move the cursor, functions note their sheet,
 * section or row first and seek back to it.
 */
#include "model/shapes/shape_creation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/store/object_store.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/cell_values_read.h"
#include "formula/recalc/store_formula.h"
#include "formula/recalc/store_standard_formula.h"
#include "formula/recalc/store_value.h"
#include "formula/values/value_record.h"
#include "model/structure/group_members.h"
#include "model/structure/localize_rows.h"
#include "model/structure/model_undo.h"
#include "model/structure/section_row_ops.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/services/shape_edit_services.h"
#include "model/structure/sheet_structure.h"
#include "sheet/row_defaults.h"
#include "sheet/section_map.h"
#include "formula/eval/formula_sheet_services.h"
#include "formula/values/tokens.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

// The base to which __LINE__ is added for ReportError, so a reported number shifts whenever lines
// are added or removed above the call.
constexpr SHORT kLine = 31800;
constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kLineRow = 2;
constexpr BYTE kCellLineWeight = 0;
constexpr BYTE kCellNoFill = 0;
constexpr BYTE kUnitAngle = 80;  // the document's default angle unit
constexpr WORD kAppend = 65534;
// The floor of the tolerance in CloseNearlyClosedPath: a line weight of 0 still lets ends within
// 0.001 of each other meet.
constexpr double kMinTolerance = 0.001;
// About 0.0139; CloseNearlyClosedPaths takes it in place of a line weight that reads 0, not as a
// floor.
constexpr double kPointTolerance = 1.0 / 72;

double ReadNumber(SheetCursor* c, BYTE section, WORD row, BYTE cell, bool* found = nullptr) {
    return ReadCellNumber(c, section, row, cell, found);
}

// The magnitude counts, so a size of -2 may divide, while 0 and 1e-9 itself may not.
bool Usable(double size) { return std::fabs(size) > kMinDivisor; }

// The cursor's sheet has the row itself, or a source supplies it.
bool HasRow(SheetCursor* c, BYTE section, WORD row) {
    // The search runs on a second cursor, which must be released when it finds a supplier. The
    // caller's cursor is put back in either case, so this can be asked in the middle of other
    // work.
    CellAddress saved;
    GetCursorAddress(c, &saved);
    SheetCursor supplier;
    bool has = SeekRowSupplier(c, &supplier, section, row, kNoCell, 0, nullptr) == 0;
    if (has) ReleaseSheetCursor(&supplier);
    SeekCellAddress(c, &saved);
    return has;
}

ErrorCode AddSingleRow(SheetCursor* c, WORD row, WORD rowType, UndoLog* log) {
    // A row already on the sheet is success and nothing is inserted, so adding twice gives no
    // duplicate. The cursor then stands on that row.
    if (SeekSheetCell(c, c->sheet, kS1, row, kNoCell) == 0) return 0;
    // These are starting values only: LocateRowBlock gets both by address and may replace them
    // before InsertRows uses them as the place of the new row.
    WORD position = row, entry = 0xFFFF;
    LocateRowBlock(nullptr, kS1, row, &position, &entry);
    return InsertRows(c, kS1, rowType, position, entry, nullptr, log);
}

ErrorCode RemoveSingleRow(SheetCursor* c, WORD row, UndoLog* log) {
    // A row that cannot be reached counts as absent, so removing it again succeeds without
    // touching the sheet.
    if (SeekSheetCell(c, c->sheet, kS1, row, kNoCell) != 0) return 0;
    // DeleteRows works on the cursor's section, so the cursor goes back from the row to the
    // section level first.
    ErrorCode e = SeekSheetCell(c, c->sheet, kS1, kNoRow, kNoCell);
    if (!e) e = DeleteRows(c, row, 1, log);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

// A standard formula on an explicit cell unless the cell is guarded.
ErrorCode StoreUnlessGuarded(SheetCursor* c, BYTE section, WORD row, BYTE cell, const StandardFormula& f,
                             UndoLog* log) {
    // A guarded cell is left alone and reported as success, so a chain of writes goes on to its
    // next cell.
    if (IsCellGuarded(c, section, row, cell)) return 0;
    return StoreStandardFormula(c, section, row, cell, f, kUserUIChoiceUser, true, log);
}

StandardFormula Factor(WORD kind, double k) {
    StandardFormula f = StandardFormulaOfKind(kind);
    f.k = k;
    return f;
}

ErrorCode SetBoolean(SheetCursor* c, BYTE section, WORD row, BYTE cell, bool value, UndoLog* log) {
    // The same guard rule as in StoreUnlessGuarded: here a NoFill formula wrapped in GUARD
    // survives, and the caller sees success.
    if (IsCellGuarded(c, section, row, cell)) return 0;
    ValueRecord v;
    InitValue(&v);
    SetBooleanValue(&v, value);
    BYTE formula[24];
    *ValueToToken(&v, formula) = kTokEnd;
    return SetCellFormula(c, section, row, cell, formula, log);
}

ErrorCode ApplyDefaultStyles(SheetCursor* c, UndoLog* log) {
    const ShapeEditServices* s = ShapeEdit();
    WORD line = 0xFFFE, fill = 0xFFFE, text = 0xFFFE;
    // The sheet keeps the styles it has when the service is not installed; creation does not fail
    // for that.
    if (!s || !s->GetDefaultStyles) return 0;  // no document: no default styles
    ErrorCode e = s->GetDefaultStyles(c->store, &line, &fill, &text);
    if (e) return e;
    return SetSheetStylesChecked(c, line, fill, text, log);
}

// Undoes a creation that failed after its sheet was made: back to the mark
// taken on entry with a log, else the sheet is deleted.
void UndoCreation(SheetCursor* c, UndoLog* log, int mark, WORD sheet) {
    if (sheet == kNoSheetId) return;
    if (log) {
        RollBackToMark(log, mark, c);
    } else {
        // Without a log there is no mark to return to. The cursor gives up its levels before the
        // sheet it may stand on is deleted.
        UnlockCursorLevels(c, kLevelsAll);
        DeleteSheet(c, sheet, nullptr);
    }
}

// Reads cells 0 and 1 of a row as a point. The outputs are written only when both cells exist, and
// a row or cell that is not there is reported as kErrNotGeometry.
ErrorCode PointOf(SheetCursor* c, BYTE section, WORD row, double* x, double* y) {
    ErrorCode e = SeekSheetCell(c, c->sheet, section, row, 0);
    if (e) return e == kErrNoElement ? kErrNotGeometry : e;
    ValueRecord v;
    InitValue(&v);
    double out[2] = {0, 0};
    for (BYTE cell = 0; cell < 2 && !e; ++cell) {
        e = SeekSheetCell(c, c->sheet, section, row, cell);
        // A cell that exists but is empty or not a number keeps 0 for its coordinate; that is not
        // an error.
        if (!e && ReadStoredCellValue(c, &v) == 0 && v.tag != kTagEmpty && ValueToNumber(&v, false)) out[cell] = v.number;
        // Freed on every pass, also after a failed read, since the next cell reuses the same
        // record.
        FreeValue(&v);
    }
    if (e) return e == kErrNoElement ? kErrNotGeometry : e;
    *x = out[0];
    *y = out[1];
    return 0;
}

// Closes one geometry section (the cursor on it) when its ends lie within
// the tolerance; withCurveTest asks the geometry code about a closed arc row.
ErrorCode ClosePath(SheetCursor* c, double tolerance, bool withCurveTest, UndoLog* log) {
    // The section is noted because the seeks below move the cursor. The result goes into the
    // NoFill cell whatever happened: an open path, or one with fewer than three segment rows, gets
    // NoFill true.
    const BYTE section = c->section;
    // The segment rows after the section's header row: a closed path has
    // at least three, so a single line never closes onto itself.
    const WORD rows = CountRows(c);
    // The test for zero keeps the subtraction from wrapping to 65535 in a section without rows.
    // Four rows, a header and three others, are the fewest that go on to the closing test.
    const WORD segments = rows ? WORD(rows - 1) : 0;
    bool noFill = true;
    ErrorCode e = 0;
    if (segments >= 3) {
        bool closed = false;
        // The seek is part of the test: it puts the cursor on row 2, the row that IsRowCurveClosed
        // is then asked about.
        if (withCurveTest && SeekSheetCell(c, c->sheet, section, 2, kNoCell) == 0 && c->rowType == kArcRowType) {
            const ShapeEditServices* s = ShapeEdit();
            closed = s && s->IsRowCurveClosed && s->IsRowCurveClosed(c) != 0;
        }
        if (closed) {
            // A curve that closes by itself needs no cell rewritten; only the fill is switched on.
            noFill = false;
        } else {
            double x1 = 0, y1 = 0, xn = 0, yn = 0;
            const WORD last = static_cast<WORD>(rows - 1);
            if ((e = PointOf(c, section, 1, &x1, &y1)) != 0) return e;
            if ((e = PointOf(c, section, last, &xn, &yn)) != 0) return e;
            // Compares the straight distance between row 1 and the last row, the limit included.
            // With ends at (0, 0) and (0.003, 0.004) the gap is 0.005, so a tolerance of 0.01
            // closes the path and one of 0.001 leaves it open.
            if (std::hypot(xn - x1, yn - y1) <= tolerance) {
                for (BYTE cell = 0; cell < 2 && !e; ++cell) {
                    // SetCurrentCellToRef writes to the cursor's current row, so the last row is
                    // sought again before each of the two cells.
                    e = SeekSheetCell(c, c->sheet, section, last, kNoCell);
                    // The end gets a reference to the same cell of row 1, not a copy of its
                    // number, so it follows when the start point moves later.
                    if (!e) e = SetCurrentCellToRef(c, cell, CellRef{kNoSheetId, 1, section, cell}, log);
                }
                if (e) return e;
                noFill = false;
            }
        }
    }
    // Row 0 is the header row. This overwrites a NoFill value set earlier, unless the cell is
    // guarded.
    return SetBoolean(c, section, 0, kCellNoFill, noFill, log);
}

}  // namespace

ErrorCode SetGeometryNoFill(SheetCursor* cursor, BYTE section, bool noFill, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    return SetBoolean(cursor, section, 0, kCellNoFill, noFill, undoLog);
}

ErrorCode GetShapeDimension(SheetCursor* cursor, WORD* dimension) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // The order of the tests matters: an endpoints row, own or inherited, gives 2 even for a
    // foreign sheet. Without one, a foreign sheet gives 1 whatever its angle, and another sheet
    // gives 1 only when its angle is not 0.
    if (HasRow(cursor, kS1, kEndpointsRow)) *dimension = 2;
    else if (cursor->sheetType == kSheetForeign) *dimension = 1;
    else *dimension = ReadNumber(cursor, kS1, kTransformRow, kCellAngle) != 0 ? 1 : 0;
    return 0;
}

ErrorCode GetShapeXForm(SheetCursor* cursor, ShapeXForm* out) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // The order must match the cell numbers of the transform row, kCellPinX = 0 to kCellResizeMode
    // = 9, because the loop uses its index as the cell number.
    double* fields[] = {&out->pinX,  &out->pinY,  &out->width, &out->height, &out->locPinX,
                        &out->locPinY, &out->angle, &out->flipX, &out->flipY,  &out->resizeMode};
    // A cell without a number reads as 0, so the caller cannot tell a missing width from a width
    // of 0.
    for (BYTE i = 0; i < 10; ++i) *fields[i] = ReadNumber(cursor, kS1, kTransformRow, i);
    return 0;
}

ErrorCode SetXFormCells(SheetCursor* cursor, WORD sheet, double pinX, double pinY, double width, double height,
                        double locPinXFactor, double locPinYFactor, double angle) {
    if (!cursor) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // The seek comes first because the setters that follow work on the cursor's sheet. From here
    // each step runs only if those before it succeeded, and the first error is the one reported.
    ErrorCode e = SeekSheetCell(cursor, sheet, kS1, kTransformRow, kNoCell);
    // No write in this function leaves an undo record. Pins and sizes go through the group-aware
    // setters, so the sheet must already be in its group if they are to be relative to it.
    if (!e) e = SetHorizontalCell(cursor, kS1, kTransformRow, kCellPinX, pinX, nullptr);
    if (!e) e = SetVerticalCell(cursor, kS1, kTransformRow, kCellPinY, pinY, nullptr);
    if (!e) e = SetShapeWidth(cursor, width, nullptr);
    if (!e) e = SetShapeHeight(cursor, height, nullptr);
    // The local pin is stored as a share of the shape's own size: a factor of 0.5 and a width of 4
    // put it at 2, and it moves along when the width changes.
    if (!e) e = SetCellToWidthRatio(cursor, kS1, kTransformRow, kCellLocPinX, locPinXFactor, kNoSheetId, nullptr);
    if (!e) e = SetCellToHeightRatio(cursor, kS1, kTransformRow, kCellLocPinY, locPinYFactor, kNoSheetId, nullptr);
    if (!e) {
        const ShapeEditServices* s = ShapeEdit();
        // The angle service is preferred; without it the angle is stored as a plain number in the
        // default angle unit.
        e = s && s->SetShapeAngle ? s->SetShapeAngle(cursor, angle, nullptr)
                                  : SetCellNumber(cursor, kS1, kTransformRow, kCellAngle, angle, kUnitAngle, nullptr);
    }
    for (BYTE cell : {kCellFlipX, kCellFlipY, kCellResizeMode})
        if (!e) e = SetCellInteger(cursor, kS1, kTransformRow, cell, 0, nullptr);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode CreateShape(SheetCursor* cursor, WORD parent, double pinX, double pinY, double width, double height,
                      UndoLog* undoLog) {
    if (!cursor || !cursor->store) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    const int mark = UndoMarkOf(undoLog);
    // A failure here returns at once, as there is no sheet yet for UndoCreation to remove.
    ErrorCode e = CreateSheet(cursor, kSheetShape, undoLog);
    if (e) return e;
    const WORD sheet = cursor->sheet;
    // The sheet joins its parent before the transform is written. SetXFormCells looks at the group
    // to decide between relative formulas and plain lengths, so the other order would leave a
    // group member with fixed sizes.
    e = AddSheetToGroup(cursor->store, parent, sheet, kAppend, undoLog);
    if (!e) e = SetXFormCells(cursor, sheet, pinX, pinY, width, height, 0.5, 0.5, 0);
    // The cursor may have been moved by the writes, so it is brought back before the styles are
    // applied, and once more so that the caller finds it on the new sheet.
    if (!e) e = SeekSheet(cursor, sheet);
    if (!e) e = ApplyDefaultStyles(cursor, undoLog);
    if (!e) e = SeekSheet(cursor, sheet);
    if (e) {
        UndoCreation(cursor, undoLog, mark, sheet);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    return 0;
}

ErrorCode CreateShapeWithStyles(SheetCursor* cursor, double pinX, double pinY, double width, double height,
                                double locPinXFactor, double locPinYFactor, double angle, WORD lineStyle,
                                WORD fillStyle, WORD textStyle, WORD* sheet) {
    // Set before any check, so that after a failure the caller holds kNoSheetId and not a stale
    // id.
    if (sheet) *sheet = kNoSheetId;
    if (!cursor || !cursor->store) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    ErrorCode e = CreateSheet(cursor, kSheetShape, nullptr);
    if (e) return e;
    const WORD id = cursor->sheet;
    // The sheet is given to no group here, and none of the steps is logged; a caller that wants it
    // in a group adds it afterwards.
    e = SetXFormCells(cursor, id, pinX, pinY, width, height, locPinXFactor, locPinYFactor, angle);
    if (!e) e = SeekSheet(cursor, id);
    if (!e) e = SetSheetStylesChecked(cursor, lineStyle, fillStyle, textStyle, nullptr);
    if (!e) e = SeekSheet(cursor, id);
    if (e) {
        // The null log makes UndoCreation delete the sheet, so the mark of 0 is not used.
        UndoCreation(cursor, nullptr, 0, id);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    if (sheet) *sheet = id;
    return 0;
}

ErrorCode CreateOneDShape(SheetCursor* cursor, double height, WORD parent, WORD* sheet, UndoLog* undoLog) {
    if (sheet) *sheet = kNoSheetId;
    if (!cursor || !cursor->store) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // A failure rolls back to this mark, so a caller's earlier changes stay.
    const int mark = UndoMarkOf(undoLog);
    ErrorCode e = CreateSheet(cursor, kSheetShape, undoLog);
    if (e) return e;
    const WORD id = cursor->sheet;
    // Once this row is in, GetShapeDimension answers 2 for the sheet, whatever its angle.
    e = AddEndpointsRow(cursor, undoLog);
    if (!e) e = SeekSheetCell(cursor, id, kS1, kTransformRow, kNoCell);
    // The transform gets formulas in place of positions passed in; only the height comes from the
    // caller. Like the integer cells below, they leave no undo records, while the creation of the
    // sheet is logged.
    if (!e) e = SetDefaultXFormFormulas(cursor, height, nullptr);
    for (BYTE cell : {kCellFlipX, kCellFlipY, kCellResizeMode})
        if (!e) e = SetCellInteger(cursor, kS1, kTransformRow, cell, 0, nullptr);
    if (!e) e = SeekSheet(cursor, id);
    if (!e) e = ApplyDefaultStyles(cursor, undoLog);
    if (!e) e = AddSheetToGroup(cursor->store, parent, id, kAppend, undoLog);
    if (!e) e = SeekSheet(cursor, id);
    if (e) {
        UndoCreation(cursor, undoLog, mark, id);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    // The id is handed out only after the last step has succeeded.
    if (sheet) *sheet = id;
    return 0;
}

ErrorCode AddEndpointsRow(SheetCursor* cursor, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    return AddSingleRow(cursor, kEndpointsRow, kEndpointsRowType, undoLog);
}
ErrorCode RemoveEndpointsRow(SheetCursor* cursor, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    return RemoveSingleRow(cursor, kEndpointsRow, undoLog);
}
ErrorCode RemoveAlignmentRow(SheetCursor* cursor, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    return RemoveSingleRow(cursor, kAlignmentRow, undoLog);
}

ErrorCode AddTextTransformRow(SheetCursor* cursor, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    // The shape's transform is read before the new row is added and written, since the factors
    // come from it.
    ShapeXForm x{};
    GetShapeXForm(cursor, &x);
    // A size that cannot divide gives the middle.
    const double fx = Usable(x.width) ? x.locPinX / x.width : 0.5;
    // A height of 4 with the local pin at 1 gives 0.25, so the text pin lands where the shape's
    // own pin lies and keeps that share when the shape is resized.
    const double fy = Usable(x.height) ? x.locPinY / x.height : 0.5;
    // When the row is already there it is kept, and its cells are set anew below.
    ErrorCode e = AddSingleRow(cursor, kTextTransformRow, kTextTransformRowType, undoLog);
    const WORD r = kTextTransformRow;
    if (!e) e = SetCellToWidthRatio(cursor, kS1, r, kCellWidth, 1, kNoSheetId, undoLog);
    if (!e) e = SetCellToHeightRatio(cursor, kS1, r, kCellHeight, 1, kNoSheetId, undoLog);
    if (!e) e = SetCellToWidthRatio(cursor, kS1, r, kCellPinX, fx, kNoSheetId, undoLog);
    if (!e) e = SetCellToHeightRatio(cursor, kS1, r, kCellPinY, fy, kNoSheetId, undoLog);
    // Both local pin cells carry the same factors as the pin cells above, so the two stay matched.
    if (!e) e = StoreUnlessGuarded(cursor, kS1, r, kCellLocPinX, Factor(39, fx), undoLog);
    if (!e) e = StoreUnlessGuarded(cursor, kS1, r, kCellLocPinY, Factor(40, fy), undoLog);
    if (!e) e = SetCellNumber(cursor, kS1, r, kCellAngle, 0, kUnitAngle, undoLog);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode AppendGeometry(SheetCursor* cursor, bool noFill, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    const WORD sheet = cursor->sheet;
    ErrorCode e = InsertSection(cursor, kGeometrySectionType, 0xFFFE, undoLog);
    if (e) return e;
    // InsertSection leaves the cursor on the new section; its number is noted for the steps that
    // follow.
    const BYTE section = cursor->section;
    e = InsertRows(cursor, section, kGeometryHeaderRowType, 0, 0xFFFF, nullptr, undoLog);
    // The defaults go in before NoFill, so that the caller's choice is the last value written to
    // that cell.
    if (!e) e = SetRowDefaults(cursor, kNoPreviousRowType, nullptr);
    if (!e) e = SetBoolean(cursor, section, 0, kCellNoFill, noFill, undoLog);
    // Back to the section level, where AppendGeometryRow expects the cursor: it takes the section
    // from there.
    if (!e) e = SeekSheetCell(cursor, sheet, section, kNoRow, kNoCell);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode SetRowCellsFromRecord(SheetCursor* cursor, const GeometryRowRecord& record, UndoLog* undoLog) {
    if (!cursor || cursor->row == kNoRow) return ReportError(kErrNoActiveCell, nullptr, kLine + __LINE__);
    // Section and row are kept because a store may move the cursor; each cell is sought afresh
    // from them.
    const BYTE section = cursor->section;
    const WORD row = cursor->row;
    for (BYTE cell = 0; cell < kMaxGeometryCells; ++cell) {
        // A cell of kind 0 in the record means no entry: the row keeps whatever it has there.
        if (!record.cells[cell].kind) continue;
        ErrorCode e = SeekSheetCell(cursor, cursor->sheet, section, row, cell);
        // Rows of different types have different numbers of cells, so running out of them ends the
        // loop normally. Entries of the record beyond that point are dropped.
        if (e == kErrNoElement) break;  // the end of the row
        BYTE formula[kMaxFormulaLength];
        if (!e) e = BuildStandardFormula(formula, sizeof formula, record.cells[cell]);
        if (!e) e = StoreCellFormula(cursor, formula, undoLog);
        if (e) return ReportError(e, nullptr, kLine + __LINE__);
    }
    return SeekSheetCell(cursor, cursor->sheet, section, row, kNoCell);
}

ErrorCode AppendGeometryRow(SheetCursor* cursor, const GeometryRowRecord& record, WORD rowIndex, UndoLog* undoLog) {
    if (!cursor || cursor->section == kNoSection) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    ErrorCode e = InsertRows(cursor, cursor->section, record.rowType, rowIndex, 0xFFFF, nullptr, undoLog);
    // Only the insertion is logged. The row is new, so its cells have no earlier content that an
    // undo would have to bring back.
    if (!e) e = SetRowCellsFromRecord(cursor, record, nullptr);
    return e;
}

ErrorCode ReplaceGeometryRow(SheetCursor* cursor, const GeometryRowRecord& record, WORD rowIndex,
                             UndoLog* undoLog) {
    if (!cursor || cursor->section == kNoSection) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    const BYTE section = cursor->section;
    ErrorCode e = SeekSheetCell(cursor, cursor->sheet, section, rowIndex, kNoCell);
    // The type is changed first, and only when it differs, because it decides which cells the row
    // has. The row is then sought again, as the change may have moved the cursor.
    if (!e && cursor->rowType != record.rowType) e = ChangeRowType(cursor, section, rowIndex, record.rowType, undoLog);
    if (!e) e = SeekSheetCell(cursor, cursor->sheet, section, rowIndex, kNoCell);
    // The row existed before, so its cell writes are logged, unlike those of AppendGeometryRow.
    if (!e) e = SetRowCellsFromRecord(cursor, record, undoLog);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode GetGeometryRowPoint(SheetCursor* cursor, WORD rowIndex, double* x, double* y) {
    if (!cursor || cursor->section == kNoSection) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    CellAddress saved;
    GetCursorAddress(cursor, &saved);
    // The result is kept over the restoring seek, so the caller gets the outcome of the read with
    // its cursor back in place. After a failure x and y are unchanged.
    ErrorCode e = PointOf(cursor, cursor->section, rowIndex, x, y);
    SeekCellAddress(cursor, &saved);
    return e;
}

ErrorCode CloseNearlyClosedPath(SheetCursor* cursor, UndoLog* undoLog) {
    // Returned without a report, so a caller may try this on a section that is not geometry.
    if (!cursor || cursor->sectionType != kGeometrySectionType) return kErrNotGeometry;
    const BYTE section = cursor->section;
    // The line weight is read with inheritance, so a style may supply it.
    double tolerance = std::max(ReadNumber(cursor, kS1, kLineRow, kCellLineWeight), kMinTolerance);
    const ShapeEditServices* s = ShapeEdit();
    double drawing = 1, page = 1;
    // A tolerance of 0.01 at a drawing scale of 48 to 1 becomes 0.48, in line with coordinates
    // held in drawing units. If the scale is not available or its quotient is not finite, the
    // tolerance stays as it is.
    if (s && s->GetDrawingScale && s->GetDrawingScale(cursor->store, cursor->sheet, &drawing, &page) == 0 &&
        Usable(page) && std::isfinite(drawing / page))
        tolerance *= drawing / page;
    ErrorCode e = SeekSheetCell(cursor, cursor->sheet, section, kNoRow, kNoCell);
    if (!e) e = ClosePath(cursor, tolerance, true, undoLog);
    // The cursor returns to the section even after a failure, and the error of ClosePath is the
    // one returned.
    SeekSheetCell(cursor, cursor->sheet, section, kNoRow, kNoCell);
    return e;
}

ErrorCode CloseNearlyClosedPaths(SheetCursor* cursor, WORD sheet, UndoLog* undoLog) {
    if (!cursor) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    ErrorCode e = SeekSheet(cursor, sheet);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    // Unlike CloseNearlyClosedPath, this one applies no drawing scale and does not ask about
    // closed curves.
    double tolerance = ReadNumber(cursor, kS1, kLineRow, kCellLineWeight);
    if (tolerance == 0) tolerance = kPointTolerance;
    // The sections are gathered before any is changed, because ClosePath moves the cursor that
    // StepSection walks with.
    std::vector<BYTE> sections;
    for (e = StepSection(cursor, kStepFirst); !e; e = StepSection(cursor, kStepNext))
        if (IsGeometrySection(cursor->section)) sections.push_back(cursor->section);
    for (BYTE s : sections) {
        // The first failure ends the run; sections closed before it stay closed, and undoing them
        // is up to the caller.
        if ((e = SeekSheetCell(cursor, sheet, s, kNoRow, kNoCell)) == 0) e = ClosePath(cursor, tolerance, false, undoLog);
        if (e) return e;
    }
    return SeekSheet(cursor, sheet);
}
