/*
 * Turns the coordinates of geometry rows into formulas that scale with the shape, and writes them
 * into its sheet. BuildRowFormulas fills a record according to its row type, KeepCustomFormulas
 * can then blank entries the user has changed, and AppendGeometryRow passes the record to the
 * registered writers. The CGeomPoint methods do the same for single points, either as new rows or
 * by rewriting the X and Y cells of an existing one. The builders set only the fields their
 * formula needs, so a record has to be cleared before it is filled. Adding and deleting rows fails
 * until RegisterGeometryRowWriters has been called.
 */
#include "geometry/shapes/geometry_rows.h"

#include <cmath>
#include <cstring>

#include "core/base/service_tables.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/standard_formula_read.h"
#include "formula/recalc/store_formula.h"
#include "core/store/object_store.h"
#include "formula/values/tokens.h"
#include "geometry/base/transform.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr SHORT kLine = 28600;
// An arc angle of this size or less is treated as unturned when the formula for the axis ratio is
// chosen.
constexpr double kAngleTolerance = 0.0002777777777777778;  // 1/3600 radian

// The table is kept by pointer, not copied, so it has to outlive the calls made through it.
const GeometryRowWriters* g_writers = nullptr;

void SetPlainLength(StandardFormula* f, double value) {
    f->kind = kFormulaNumberUnit;
    f->unit = kUnitDefaultDrawing;
    f->n = value;
}

void SetSizeFactor(StandardFormula* f, WORD kind, WORD sheet, double k) {
    f->kind = kind;
    f->sheet = sheet;
    f->k = k;
}

void SetNumber(StandardFormula* f, double value) {
    f->kind = kFormulaNumber;
    f->n = value;
}

// Whether the present formula kind is one the geometry writes for the key.
bool IsWrittenForm(DWORD key, WORD kind) {
    // Cells 0 and 1 have one rule for all row types, so their key is the bare cell number; later
    // cells depend on the row, so their key is cell * 256 + row type. The bow of an ArcTo row,
    // cell 2 of type 140, has key 652. A key not listed accepts whatever kind is present, so that
    // cell is overwritten.
    switch (key) {
    case 0:
    case 2 * 256 + kRowEllipticalArcTo: return kind == 5 || kind == 2;
    case 1:
    case 3 * 256 + kRowEllipticalArcTo: return kind == 6 || kind == 2;
    case 2 * 256 + kRowArcTo: return kind == 43 || kind == 1 || kind == 2 || kind == 6;
    case 4 * 256 + kRowEllipticalArcTo: return kind == 1 || kind == 2 || kind == 47;
    case 5 * 256 + kRowEllipticalArcTo: return kind == 7 || kind == 1 || kind == 2 || kind == 48;
    default: return true;
    }
}

// A reference to the own sheet's section, row 1, the given cell.
bool RefersToFirstPoint(SheetCursor* cursor, BYTE section, WORD row, BYTE cell) {
    // A read error or a formula of another form counts as no reference.
    StandardFormula f{};
    if (ReadStandardFormula(cursor, section, row, cell, &f, kFormulaCellRef) != 0) return false;
    return f.ref1.sheet == kOwnSheet && f.ref1.section == section && f.ref1.row == 1 && f.ref1.cell == cell;
}

}  // namespace

double GeometryRowImage::Cell(int cell) const {
    double v;
    // Copied bytewise because a value follows its unit byte and is not aligned: cell 2 starts at
    // byte 19. Cells 0 to 5 are valid, the last one filling bytes 46 to 53.
    std::memcpy(&v, bytes + 9 * cell + 1, 8);
    return v;
}

// Writes each coordinate as a fraction of its own dimension: the point (1, 1) in a shape 4 wide
// and 2 high becomes 0.25 of Width and 0.5 of Height. Coordinates within the tolerance, here 6e-9,
// are first set to 0 so that rounding noise does not end up in a formula.
void BuildPointFormulas(GeometryRowRecord* record, double x, double y, int cell, double width, double height) {
    double t = ShapeTolerance(width, height);
    if (std::fabs(x) <= t) x = 0;
    if (std::fabs(y) <= t) y = 0;
    StandardFormula* fx = &record->cells[cell];
    StandardFormula* fy = &record->cells[cell + 1];
    // No size of 1e-9 or less is a divisor, whatever the other size.
    const double least = std::fmax(t, 1e-9);
    // The axes are decided separately: a shape of width 0 and height 2 gets a plain length for X
    // and still a fraction of Height for Y.
    if (std::fabs(width) <= least)
        SetPlainLength(fx, x);
    else
        SetSizeFactor(fx, kFormulaWidthTimes, kOwnSheet, x / width);
    if (std::fabs(height) <= least)
        SetPlainLength(fy, y);
    else
        SetSizeFactor(fy, kFormulaHeightTimes, kOwnSheet, y / height);
}

void BuildRowPointFormulas(GeometryRowRecord* record, const GeometryRowImage& row, double width, double height) {
    BuildPointFormulas(record, row.Cell(0), row.Cell(1), 0, width, height);
}

void BuildBowFormula(GeometryRowRecord* record, double px, double py, double x, double y, double bow, BYTE section,
                     WORD row) {
    // The limit is relative to the bow, so the factor bow / d stays below 1e9 in size. An arc from
    // (0, 0) to (4, 3) with a bow of 1 has a chord of 5 and a factor of 0.2. When the two ends
    // coincide there is no chord to scale by, and the bow is stored as a plain length.
    double t = std::fabs(bow) * 1e-9;
    double d = std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
    StandardFormula* f = &record->cells[2];
    if (std::fabs(d) > t) {
        f->kind = kFormulaChordTimes;
        f->section = section;
        f->row = row;
        f->k = bow / d;
    } else {
        SetPlainLength(f, bow);
    }
}

void BuildEllipseFormulas(GeometryRowRecord* record, double c, double d, BYTE section, WORD row, double width,
                          double height) {
    double t = ShapeTolerance(width, height);
    // With either dimension near zero no ratio between them can be formed, so both the angle and
    // the axis ratio become fixed numbers.
    bool plain = std::fabs(height) <= t || std::fabs(width) <= t;
    bool angled = std::fabs(c) > kAngleTolerance;
    StandardFormula* fc = &record->cells[4];
    StandardFormula* fd = &record->cells[5];
    if (angled && !plain) {
        // A turned ellipse changes both its angle and its ratio under uneven scaling, so both
        // formulas carry the present angle, ratio, width and height as their starting values.
        fc->kind = kFormulaEllipseTheta;
        fc->a = c;
        fc->b = d;
        fc->c = width;
        fc->d = height;
    } else {
        SetNumber(fc, c);
    }
    if (plain) {
        SetNumber(fd, d);
    } else if (angled) {
        fd->kind = kFormulaEllipseEcc;
        fd->section = section;
        fd->row = row;
        fd->a = c;
        fd->b = d;
        fd->c = width;
        fd->d = height;
    } else {
        // The factor is chosen so that multiplying it by width / height gives back d. With a width
        // of 4, a height of 2 and d = 2 the factor is 1, and 1 * 4 / 2 is 2 again.
        SetSizeFactor(fd, kFormulaAspectTimes, kOwnSheet, d * height / width);
    }
}

// The point (px, py) is the end of the preceding row, needed for the chord of an ArcTo row and
// unused otherwise. Row types other than the two arcs get just X and Y.
void BuildRowFormulas(GeometryRowRecord* record, const GeometryRowImage& row, double width, double height, double px,
                      double py, BYTE section, WORD rowIndex) {
    BuildRowPointFormulas(record, row, width, height);
    if (record->rowType == kRowArcTo) {
        BuildBowFormula(record, px, py, row.Cell(0), row.Cell(1), row.Cell(2), section, rowIndex);
    } else if (record->rowType == kRowEllipticalArcTo) {
        // Cells 2 and 3 hold the arc's control point, which scales with the shape just as the end
        // point does.
        BuildPointFormulas(record, row.Cell(2), row.Cell(3), 2, width, height);
        BuildEllipseFormulas(record, row.Cell(4), row.Cell(5), section, rowIndex, width, height);
    }
}

ErrorCode KeepCustomFormulas(SheetCursor* cursor, GeometryRowRecord* record) {
    ErrorCode e;
    for (e = StepCell(cursor, kStepFirst); e == 0; e = StepCell(cursor, kStepNext)) {
        BYTE cell = cursor->cell;
        // The record has entries for cells 0 to 5; a higher cell number would index outside them.
        if (cell >= 6) continue;
        ErrorCode readError = 0;
        WORD kind = GetCellFormulaKind(cursor, cursor->section, cursor->row, cell, &readError);
        if (readError) return readError;
        DWORD key = cell < 2 ? cell : cell * 256u + record->rowType;
        // Kind 0 marks the entry as having nothing to write. It is applied after the record is
        // built, since building would set the kind again.
        if (!IsWrittenForm(key, kind)) record->cells[cell].kind = 0;
    }
    return e == kErrNoElement ? 0 : e;
}

bool IsClosedSection(SheetCursor* cursor, BYTE section) {
    BYTE header = 0;
    if (GetRowWithInheritance(cursor, section, 0, &header, 1, nullptr, nullptr) != 0) return false;
    if (header & kGeometryNoFill) return false;
    CellAddress saved;
    GetCursorAddress(cursor, &saved);
    // The cursor is moved to count the rows and put back before anything else is tested, whether
    // or not the section was found.
    WORD rows = SeekSection(cursor, section) == 0 ? CountRows(cursor) : 0;
    SeekCellAddress(cursor, &saved);
    if (rows < 2) return false;
    // Row 0 is the header and is included in the count: with 5 rows the points are rows 1 to 4,
    // and the last is 4. Both X and Y of that row must refer to row 1; equal coordinates without
    // such formulas do not count as closed.
    WORD last = static_cast<WORD>(rows - 1);
    return RefersToFirstPoint(cursor, section, last, 0) && RefersToFirstPoint(cursor, section, last, 1);
}

bool IsNearlyCollinear(double x1, double y1, double x2, double y2, double x3, double y3) {
    double ax = x1 - x3, ay = y1 - y3, bx = x2 - x3, by = y2 - y3;
    // The cross product of the vectors from point 3 is compared with their squared lengths, so the
    // test does not depend on the drawing's size. For (1, 0), (2, 0.004) and (0, 0) it is 0.004
    // against a limit of about 0.005, which is collinear; with 0.01 in place of 0.004 it is not.
    // Three identical points give 0 < 0 and so false.
    return std::fabs(ax * by - ay * bx) < 0.001 * ((ax * ax + ay * ay) + (bx * bx + by * by));
}

ErrorCode WriteCoordinateCell(double value, double scale, SheetCursor* cursor, BYTE cell, UndoLog* undoLog) {
    StandardFormula f{};
    // A value of 3 with a scale of 4 is stored as 0.75 of the dimension. Here the formula names
    // the cursor's sheet by its number, where the record builders use kOwnSheet.
    if (std::fabs(scale) > 1e-9)
        SetSizeFactor(&f, cell == 0 ? kFormulaWidthTimes : kFormulaHeightTimes, cursor->sheet, value / scale);
    else
        SetPlainLength(&f, value);
    ErrorCode e = SeekCell(cursor, cell);
    BYTE tokens[kMaxFormulaLength];
    if (!e) e = BuildStandardFormula(tokens, sizeof tokens, f);
    // The formula is stored last, so a failed seek or build does not touch the cell.
    if (!e) e = StoreCellFormulaLocal(cursor, tokens, undoLog);
    return e ? ReportError(e, nullptr, kLine + 1) : 0;
}

void RegisterGeometryRowWriters(const GeometryRowWriters* writers) { g_writers = writers; }
PLEXA_SERVICE_TABLE(GeometryRowWriters, g_writers);

ErrorCode AppendGeometryRow(SheetCursor* cursor, const GeometryRowRecord* record, WORD row, UndoLog* undoLog) {
    // Both the table and the single entry are tested, since a registered table may leave an entry
    // null.
    if (!g_writers || !g_writers->AppendGeometryRow) return ReportError(kErrGeomUnsupported, nullptr, kLine + 2);
    return g_writers->AppendGeometryRow(cursor, record, row, undoLog);
}

ErrorCode DeleteGeometryRows(SheetCursor* cursor, WORD row, WORD count, UndoLog* undoLog) {
    // Deleting no rows succeeds even when no writers are registered.
    if (!count) return 0;
    if (!g_writers || !g_writers->DeleteGeometryRows) return ReportError(kErrGeomUnsupported, nullptr, kLine + 6);
    return g_writers->DeleteGeometryRows(cursor, row, count, undoLog);
}

// --- point writers --------------------------------------------------------------

ErrorCode CGeomPoint::AppendRelativeRow(SheetCursor* cursor, GeometryRowRecord* record, WORD* row) const {
    // The point's coordinates are already fractions of Width and Height here, so they are used as
    // factors without dividing.
    SetSizeFactor(&record->cells[0], kFormulaWidthTimes, kOwnSheet, x);
    SetSizeFactor(&record->cells[1], kFormulaHeightTimes, kOwnSheet, y);
    // *row is the last row written: the new row goes in after it and *row then moves onto it.
    // AppendScaledRow instead takes *row as the place to insert, so the two counters differ by
    // one. This insertion is not given an undo log.
    ErrorCode e = AppendGeometryRow(cursor, record, static_cast<WORD>(*row + 1), 0);
    if (e) return ReportError(e, nullptr, kLine + 3);
    ++*row;
    return 0;
}

ErrorCode CGeomPoint::AppendScaledRow(const CTransform* m, double width, double height, SheetCursor* cursor,
                                      GeometryRowRecord* record, WORD* row, UndoLog* undoLog) const {
    // Works on a copy, so the point itself is unchanged. The map, when given, is applied before
    // the tolerance and the division, so width and height must belong to the space it maps into.
    CGeomPoint p = *this;
    if (m) m->Map(p, &p);
    BuildPointFormulas(record, p.x, p.y, 0, width, height);
    ErrorCode e = AppendGeometryRow(cursor, record, *row, undoLog);
    if (e) return ReportError(e, nullptr, kLine + 4);
    ++*row;
    return 0;
}

ErrorCode CGeomPoint::WriteRowCells(const CTransform* m, double width, double height, SheetCursor* cursor, WORD* row,
                                    UndoLog* undoLog) const {
    CellAddress saved;
    GetCursorAddress(cursor, &saved);
    ErrorCode e = SeekRow(cursor, *row);
    CGeomPoint p = *this;
    if (m) m->Map(p, &p);
    if (!e) e = WriteCoordinateCell(p.x, width, cursor, 0, undoLog);
    if (!e) e = WriteCoordinateCell(p.y, height, cursor, 1, undoLog);
    // The index advances only when both cells were written. If Y fails, X may already hold its new
    // formula.
    if (!e) ++*row;
    // The cursor is put back after a failure too, and an earlier error is kept in preference to
    // one from this seek.
    ErrorCode back = SeekCellAddress(cursor, &saved);
    if (!e) e = back;
    return e ? ReportError(e, nullptr, kLine + 5) : 0;
}
