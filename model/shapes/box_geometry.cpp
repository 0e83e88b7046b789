#include "model/shapes/box_geometry.h"

#include "model/shapes/geometry_row_record.h"
#include "model/shapes/shape_creation.h"
#include "sheet/sheet_cursor.h"

namespace {

// Standard formula kinds: a number, Width * k, Height * k, Width / Height * k,
// a reference to a cell.
constexpr WORD kNumber = 1, kCellRef = 3, kWidthTimes = 5, kHeightTimes = 6, kAspectTimes = 7;
constexpr WORD kRowStart = 138, kRowLine = 139, kRowEllipticalArc = 144;
constexpr BYTE kX = 0, kY = 1, kA = 2, kB = 3, kC = 4, kD = 5;
constexpr WORD kMaxPolygonPoints = 16;

StandardFormula Formula(WORD kind, double k) {
    StandardFormula f{};
    f.kind = kind;
    f.sheet = kNoSheetId;
    f.k = k;
    f.n = k;
    return f;
}

StandardFormula RefToFirstRow(BYTE section, BYTE cell) {
    StandardFormula f{};
    f.kind = kCellRef;
    f.sheet = kNoSheetId;
    f.ref1 = CellRef{kNoSheetId, 1, section, cell};
    return f;
}

GeometryRowRecord Row(WORD type, double fx, double fy) {
    GeometryRowRecord r{};
    r.rowType = type;
    r.cells[kX] = Formula(kWidthTimes, fx);
    r.cells[kY] = Formula(kHeightTimes, fy);
    return r;
}

// The last row closes the figure on the first row's point.
GeometryRowRecord Closing(WORD type, BYTE section) {
    GeometryRowRecord r{};
    r.rowType = type;
    r.cells[kX] = RefToFirstRow(section, kX);
    r.cells[kY] = RefToFirstRow(section, kY);
    return r;
}

// An arc through the middle of the top (heightFactor 1) or the bottom (0).
void SetArcCells(GeometryRowRecord* r, double heightFactor) {
    r->cells[kA] = Formula(kWidthTimes, 0.5);
    r->cells[kB] = Formula(kHeightTimes, heightFactor);
    r->cells[kC] = Formula(kNumber, 0);
    r->cells[kD] = Formula(kAspectTimes, 1);
}

// The rows into a new filled section of the cursor's shape.
ErrorCode AddRows(SheetCursor* c, const GeometryRowRecord* rows, WORD n, UndoLog* log) {
    const WORD sheet = c->sheet;
    const BYTE section = c->section;
    for (WORD i = 0; i < n; ++i) {
        if (ErrorCode e = AppendGeometryRow(c, rows[i], WORD(i + 1), log)) return e;
        if (ErrorCode e = SeekSheetCell(c, sheet, section, kNoRow, kNoCell)) return e;
    }
    return SeekSheet(c, sheet);
}

}  // namespace

ErrorCode AddPolygonGeometry(SheetCursor* c, const OutlinePoint* points, WORD count, UndoLog* log) {
    if (!c || !points || count < 3 || count > kMaxPolygonPoints) return 2;
    if (ErrorCode e = AppendGeometry(c, false, log)) return e;
    GeometryRowRecord rows[kMaxPolygonPoints + 1];
    for (WORD i = 0; i < count; ++i)
        rows[i] = Row(i ? kRowLine : kRowStart, points[i].ofWidth, points[i].ofHeight);
    rows[count] = Closing(kRowLine, c->section);
    return AddRows(c, rows, WORD(count + 1), log);
}

ErrorCode AddBoxGeometry(SheetCursor* c, BoxOutline outline, UndoLog* log) {
    if (outline == kBoxRectangle) {
        const OutlinePoint corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        return AddPolygonGeometry(c, corners, 4, log);
    }
    if (ErrorCode e = AppendGeometry(c, false, log)) return e;
    GeometryRowRecord rows[3] = {Row(kRowStart, 0, 0.5), Row(kRowEllipticalArc, 1, 0.5),
                                 Closing(kRowEllipticalArc, c->section)};
    SetArcCells(&rows[1], 1);
    SetArcCells(&rows[2], 0);
    return AddRows(c, rows, 3, log);
}
