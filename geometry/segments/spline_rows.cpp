// Spline curves written as Geometry rows: the row before the spline holds
// P0, a SplineStart row P1 with the knot range and the degree, and a
// SplineKnot row each further control point with its knot.
#include <cstring>

#include "formula/compile/standard_formulas.h"
#include "formula/eval/cell_inheritance.h"
#include "sheet/sheet_cursor.h"
#include "geometry/shapes/geometry_rows.h"
#include "geometry/segments/param_curve.h"

namespace {

// Base for the line numbers passed to ReportError; each call here adds its own offset from 1 to 7.
constexpr SHORT kLine = 29800;
// Slack for comparing t0 and t1 with the knots, so that a bound equal to an end knot up to
// rounding does not count as a trim.
constexpr double kEps = 1e-9;
constexpr WORD kFormulaSmallInteger = 69;

void SetNumberCell(StandardFormula* f, double value) {
    f->kind = kFormulaNumber;
    f->n = value;
}

// Builds the record of row i (1 the SplineStart row, 2.. the SplineKnot rows).
void BuildSplineRecord(const CParamCurve& c, INT i, GeometryRowRecord* record) {
    *record = GeometryRowRecord{};
    // Row i carries knot i. The start row also takes knot 0 and the end of the range, the knot at
    // index count, which P0's row does not hold. Cells 0 and 1 stay blank here; the point's own
    // append call receives the record next.
    if (i == 1) {
        record->rowType = kRowSplineStart;
        SetNumberCell(&record->cells[2], c.knots->KnotAt(1));
        SetNumberCell(&record->cells[3], c.knots->KnotAt(0));
        SetNumberCell(&record->cells[4], c.knots->KnotAt(c.controlPoints->count));
        record->cells[5].kind = kFormulaSmallInteger;
        record->cells[5].index = static_cast<WORD>(c.knots->degree);
    } else {
        record->rowType = kRowSplineKnot;
        SetNumberCell(&record->cells[2], c.knots->KnotAt(i));
    }
}

// The image opens with two nine-byte cells, a lead byte and then a double, so x is at 1 and y at
// 10. Bare doubles follow: the row's knot at 18, and in the start row the first knot at 26 and the
// last at 34, with the degree at 42. These offsets are not aligned for a double, hence memcpy.
double RowValue(const GeometryRowImage& image, int offset) {
    double v;
    std::memcpy(&v, image.bytes + offset, 8);
    return v;
}

CGeomPoint RowPoint(const GeometryRowImage& image) { return CGeomPoint(RowValue(image, 1), RowValue(image, 10)); }

}  // namespace

// Walks the rows from r through the callback until the section ends or a row of another type
// comes. On failure the lists built so far are freed and the code is left in *status, so the
// caller must check it before using the curve.
CParamCurve::CParamCurve(SplineRowReader read, void* context, WORD r, ErrorCode* status) {
    GeometryRowImage image{};
    WORD firstType = 0, type = 0;
    ErrorCode e = read(context, r, &image, &firstType);
    CGeomPoint p0 = RowPoint(image);
    if (!e) {
        e = read(context, static_cast<WORD>(r + 1), &image, &type);
        // A missing second row becomes kErrBadSpline, because kErrNoElement further down means an
        // ordinary end of the rows.
        if (e == kErrNoElement || (!e && type != kRowSplineStart)) e = kErrBadSpline;
    }
    if (!e) {
        WORD degree;
        std::memcpy(&degree, image.bytes + 42, 2);
        knots = new CKnotVector(0, degree, &e);
        if (!knots) e = kErrOutOfMemory;
        if (!e) {
            controlPoints = new CCyclicPointArray();
            if (!controlPoints) e = kErrOutOfMemory;
        }
        if (!e) {
            knots->period = RowValue(image, 34) - RowValue(image, 26);
            // The knots go in by index: knot 0 from offset 26, then knot 1 from offset 18.
            if ((e = knots->Append(RowValue(image, 26))) == 0 && (e = controlPoints->Add(p0)) == 0 &&
                (e = controlPoints->Add(RowPoint(image))) == 0)
                e = knots->Append(RowValue(image, 18));
        }
    }
    ErrorCode walk = 0;
    // walk keeps the reason the loop ended, apart from e: the test for a closed spline below needs
    // to know whether the section ran out or another row followed.
    for (WORD row = static_cast<WORD>(r + 2); !e; ++row) {
        walk = read(context, row, &image, &type);
        if (walk || type != kRowSplineKnot) break;
        // The limit is checked before the lists grow.
        if (knots->count >= kMaxKnots) e = kErrTooManyKnots;
        if (!e && (e = controlPoints->Add(RowPoint(image))) == 0) e = knots->Append(RowValue(image, 18));
        // 0xFFFF is the last row a WORD can name; one more step would wrap to row 0 and read the
        // section again.
        if (row == 0xFFFF) break;
    }
    if (!e && walk && walk != kErrNoElement) e = walk;
    if (!e) e = FinishCurve();
    // A closed spline takes its section alone: a start row, then its rows.
    if (!e && period != 0 && !(firstType == kRowStart && walk == kErrNoElement)) e = kErrPeriodicNotAlone;
    *status = e;
    if (e) FreeCurveData();
}

namespace {

struct CursorRows {
    SheetCursor* cursor;
    BYTE section;
};

ErrorCode ReadCursorRow(void* context, WORD row, GeometryRowImage* image, WORD* rowType) {
    CursorRows* rows = static_cast<CursorRows*>(context);
    return GetRowWithInheritance(rows->cursor, rows->section, row, image->bytes, sizeof image->bytes, nullptr, rowType);
}

}  // namespace

// The walk moves the cursor, so its address is saved and restored on success and failure alike.
// The caller owns the curve returned; on null the error is in *status and has been reported.
CParamCurve* ReadSplineRows(SheetCursor* cursor, BYTE section, WORD r, ErrorCode* status) {
    CellAddress saved;
    GetCursorAddress(cursor, &saved);
    CursorRows rows{cursor, section};
    CParamCurve* curve = new CParamCurve(ReadCursorRow, &rows, r, status);
    SeekCellAddress(cursor, &saved);
    if (!curve) {
        *status = ReportError(kErrOutOfMemory, nullptr, kLine + 6);
        return nullptr;
    }
    if (*status) {
        ReportError(*status, nullptr, kLine + 7);
        delete curve;
        return nullptr;
    }
    return curve;
}

// Stored rows describe a whole knot range, so a trimmed curve is split first and the remaining
// piece writes itself. With both ends trimmed this recurses twice: the part after t0 is cut again
// at t1.
ErrorCode CParamCurve::AppendRow(SheetCursor* cursor, WORD* row) const {
    if (!knots || !controlPoints || controlPoints->count < 2)
        return ReportError(kErrGeomUnsupported, nullptr, kLine + 1);
    const INT n = controlPoints->count;
    CSegment *before = nullptr, *after = nullptr;
    ErrorCode e = 0;
    if (knots->KnotAt(0) + kEps < t0) {
        if ((e = Split(t0, 1, &before, &after)) == 0 && after) e = after->AppendRow(cursor, row);
    } else if (knots->KnotAt(n) - kEps > t1) {
        if ((e = Split(t1, -1, &before, &after)) == 0 && before) e = before->AppendRow(cursor, row);
    } else {
        for (INT i = 1; i < n && !e; ++i) {
            GeometryRowRecord record;
            BuildSplineRecord(*this, i, &record);
            e = controlPoints->points[i].AppendRelativeRow(cursor, &record, row);
        }
    }
    // Split may give the same object for both parts, which must be deleted once only.
    if (before != after) delete before;
    delete after;
    if (e) return ReportError(e, nullptr, kLine + 2);
    return 0;
}

ErrorCode CParamCurve::AppendRowEx(const CTransform* m, double width, double height, SheetCursor* cursor, WORD* row,
                                   UndoLog* undoLog) const {
    if (!knots || !controlPoints || controlPoints->count < 2)
        return ReportError(kErrGeomUnsupported, nullptr, kLine + 3);
    // Starts at 1 because point 0 belongs to the row before the spline, written by
    // AppendStartRowEx.
    for (INT i = 1; i < controlPoints->count; ++i) {
        GeometryRowRecord record;
        BuildSplineRecord(*this, i, &record);
        ErrorCode e = controlPoints->points[i].AppendScaledRow(m, width, height, cursor, &record, row, undoLog);
        if (e) return ReportError(e, nullptr, kLine + 4);
    }
    return 0;
}

namespace {

ErrorCode StartPoint(const CParamCurve& c, CGeomPoint* p) {
    if (!c.knots || !c.controlPoints || c.controlPoints->count == 0)
        return ReportError(kErrGeomUnsupported, nullptr, kLine + 5);
    // Past the knot at index degree the start is evaluated at t0; otherwise the first control
    // point is taken as it stands.
    if (c.knots->KnotAt(c.knots->degree) + kEps < c.t0) return c.PointAt(c.t0, p);
    *p = c.controlPoints->points[0];
    return 0;
}

}  // namespace

ErrorCode CParamCurve::AppendStartRow(SheetCursor* cursor, WORD* row) const {
    CGeomPoint p;
    ErrorCode e = StartPoint(*this, &p);
    if (e) return e;
    GeometryRowRecord record{};
    record.rowType = kRowStart;
    return p.AppendRelativeRow(cursor, &record, row);
}

ErrorCode CParamCurve::AppendStartRowEx(const CTransform* m, double width, double height, SheetCursor* cursor,
                                        WORD* row, UndoLog* undoLog) const {
    CGeomPoint p;
    ErrorCode e = StartPoint(*this, &p);
    if (e) return e;
    GeometryRowRecord record{};
    record.rowType = kRowStart;
    return p.AppendScaledRow(m, width, height, cursor, &record, row, undoLog);
}
