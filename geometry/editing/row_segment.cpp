/*
 * Loads the spline rows of a Geometry section as a curve and turns edits of that curve back into
 * rows. Control point i belongs to row firstRow + i, with point 0 in the row before the
 * SplineStart row. A move has a fixed order: vertices are marked, the marks are solved into
 * weights, the control points shift by the offset times their weights, and the result is drawn or
 * written to the rows. A delete first adjusts the rows that will remain, while a split inserts a
 * knot and rewrites the rows around it.
 */
#include "geometry/editing/row_segment.h"

#include <cmath>
#include <cstring>

#include "formula/compile/standard_formulas.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/store_formula.h"
#include "geometry/base/fit_matrix.h"
#include "geometry/base/geom_context.h"
#include "geometry/shapes/frame_fit.h"
#include "geometry/shapes/geometry_rows.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/section_row_ops.h"
#include "model/structure/sheet_structure.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr SHORT kLine = 32700;
constexpr ErrorCode kErrNotInSegment = 14;  // also the user's cancel of a handle delete
constexpr BYTE kKnotCell = 2;           // A: the knot
constexpr BYTE kDegreeCell = 5;  // D of the SplineStart row
constexpr DWORD kKnotImageOffset = 18;
constexpr DWORD kDegreeImageOffset = 42;
constexpr double kMovedWeight = 1e-9;

// Places that return kErrNotInSegment without this call do so for an expected answer, such as a
// row of another spline, which is not to be reported as an error.
ErrorCode Report(ErrorCode e, SHORT offset) { return e ? ReportError(e, nullptr, kLine + offset) : 0; }

// Moves the cursor to the cell, so callers that go on with whole rows seek the section again.
ErrorCode StoreNumber(SheetCursor* cursor, WORD sheet, BYTE section, WORD row, BYTE cell, double value,
                      UndoLog* undoLog) {
    StandardFormula f{};
    f.kind = kFormulaNumber;
    f.n = value;
    BYTE tokens[kMaxFormulaLength];
    ErrorCode e = SeekSheetCell(cursor, sheet, section, row, cell);
    if (!e) e = BuildStandardFormula(tokens, sizeof tokens, f);
    if (!e) e = StoreCellFormulaLocal(cursor, tokens, undoLog);
    return e;
}

// Cell `cell` of row `to` gets row `from`'s formula, or its value when it has none.
ErrorCode CopyCell(SheetCursor* cursor, WORD sheet, BYTE section, WORD from, WORD to, BYTE cell, UndoLog* undoLog) {
    BYTE tokens[kMaxFormulaLength];
    WORD type;
    ErrorCode e = SeekSheet(cursor, sheet);
    if (!e) e = GetCellFormula(cursor, section, from, cell, tokens, sizeof tokens, nullptr, &type);
    if (e == 0) return SetCellFormula(cursor, section, to, cell, tokens, undoLog);
    // Result 1 stands for a cell without a formula and leads on to copying the value; other errors
    // end the copy.
    if (e != 1) return e;
    GeometryRowImage image{};
    e = GetRowWithInheritance(cursor, section, from, image.bytes, sizeof image.bytes, nullptr, &type);
    if (e && e != kErrBufferTooSmall) return e;
    // A row image holds X and Y as a unit byte and an f64 at 0 and 9, a
    // spline row's knots as plain f64 from 18 and its degree as a u16 at 42.
    double value;
    // X and Y keep their unit. For cell 1 the unit byte is at 9 and the number starts at 10, an
    // unaligned place, hence the memcpy.
    if (cell < kKnotCell) {
        StandardFormula f{};
        f.kind = kFormulaNumberUnit;
        f.unit = image.bytes[9 * cell];
        std::memcpy(&f.n, image.bytes + 9 * cell + 1, sizeof f.n);
        BYTE number[kMaxFormulaLength];
        e = SeekSheetCell(cursor, sheet, section, to, cell);
        if (!e) e = BuildStandardFormula(number, sizeof number, f);
        if (!e) e = StoreCellFormulaLocal(cursor, number, undoLog);
        return e;
    }
    // The degree is a WORD in the image, while the cells before it are f64: cell 4 lies at 18 + 8
    // * (4 - 2) = 34 and ends where the degree begins.
    if (cell == kDegreeCell) {
        WORD degree;
        std::memcpy(&degree, image.bytes + kDegreeImageOffset, sizeof degree);
        value = degree;
    } else {
        std::memcpy(&value, image.bytes + kKnotImageOffset + 8 * (cell - kKnotCell), sizeof value);
    }
    return StoreNumber(cursor, sheet, section, to, cell, value, undoLog);
}

}  // namespace

CRowSegment::CRowSegment(SplineRowReader read, void* context, WORD first, ErrorCode* status)
    : CParamCurve(read, context, first, status), firstRow(first) {
    FinishRowSegment(*status);
}

// The rows are read into a temporary curve whose data is swapped into this object, so the
// temporary can be deleted at once. The parameter range and the period are copied separately.
// sheet is set only when a curve was read; MarkSplineRowMoved compares against it.
CRowSegment::CRowSegment(SheetCursor* cursor, BYTE s, WORD first, ErrorCode* status) : section(s), firstRow(first) {
    CParamCurve* curve = ReadSplineRows(cursor, s, first, status);
    if (curve) {
        SwapCurveData(curve);
        t0 = curve->t0;
        t1 = curve->t1;
        period = curve->period;
        delete curve;
        sheet = cursor->sheet;
    }
    FinishRowSegment(*status);
}

// Four points are the least that give two ends and two separate handles; a closed spline or one of
// degree 1 has no handles. The moved range starts out empty, first at n and last at 0, so that the
// first mark sets both limits.
void CRowSegment::FinishRowSegment(ErrorCode status) {
    if (status || !controlPoints || !knots) return;
    const INT n = controlPoints->count;
    tangentHandles = period == 0 && knots->degree > 1 && n > 3 ? 1 : 0;
    firstMoved = n;
    lastMoved = 0;
}

CRowSegment::~CRowSegment() {
    delete moveFlags;
    delete savedPoints;
    if (previewContext) previewContext->Release();
}

// The mean of the p knots after knot i, the parameter at which control point i has its vertex on
// the curve. For a cubic with knots 0, 0, 0, 0, 1, 2, 2, 2, 2, point 1 gives (0 + 0 + 1) / 3 = 1/3
// and point 2 gives (0 + 1 + 2) / 3 = 1.
double CRowSegment::Greville(INT i) const {
    const INT p = knots->degree;
    double sum = 0;
    for (INT j = i + 1; j <= i + p; ++j) sum += knots->KnotAt(j);
    return sum / p;
}

// An open cubic with 6 control points gives: 0 a control point, 1 a handle anchored at 0, 2 and 3
// points on the curve, 4 a handle anchored at 5, and 5 a control point with kVertexLast added.
// *anchor is written for handles only, so callers must look at the kind before using it.
ErrorCode CRowSegment::GetSplineVertex(INT i, WORD* kind, CGeomPoint* point, CGeomPoint* anchor) const {
    const INT n = controlPoints->count;
    if (i < 0 || i >= n) return Report(kErrNotInSegment, 1);
    const bool open = period == 0;
    WORD k = kVertexCurvePoint;
    if (i == 0) {
        k = open ? kVertexControlPoint : kVertexCurvePoint;
    } else if (i == 1 && tangentHandles) {
        k = kVertexTangentHandle;
        *anchor = (*controlPoints)[0];
    } else if (i == 1 && n <= 2) {
        k = kVertexControlPoint;
    } else if (n - i == 2 && tangentHandles) {
        k = kVertexTangentHandle;
        *anchor = (*controlPoints)[i + 1];
    } else if (n - i == 1) {
        k = open ? kVertexControlPoint : kVertexCurvePoint;
    }
    if (k == kVertexCurvePoint) {
        ErrorCode e = PointAt(Greville(i), point);
        if (e) return e;
    } else {
        *point = (*controlPoints)[i];
    }
    if (n - i == 1) k |= kVertexLast;
    *kind = k;
    return 0;
}

// The flags are made at the first mark, so a segment without any has none and the later steps
// return early. They are kept as numbers because SolveMoveWeights replaces them with fractions.
ErrorCode CRowSegment::MarkVertexMoved(INT i) {
    const INT n = controlPoints->count;
    if (i < 0 || i >= n) return Report(kErrNotInSegment, 2);
    if (!moveFlags) {
        ErrorCode e = 0;
        moveFlags = new CParamList(n, &e);
        if (!moveFlags || e) {
            delete moveFlags;
            moveFlags = nullptr;
            return Report(kErrOutOfMemory, 3);
        }
        moveFlags->count = n;
        for (INT j = 0; j < n; ++j) (*moveFlags)[j] = 0;
    }
    (*moveFlags)[i] = 1;
    if (i < firstMoved) firstMoved = i;
    if (i > lastMoved) lastMoved = i;
    return 0;
}

// Turns the marks, in place, into the share of the offset each control point takes. An inner
// vertex is shown on the curve at its Greville parameter, so the equations ask that the curve
// moves there by exactly the mark: 1 for a moved vertex, 0 for one that stays. It is meant to run
// once for a set of marks, since a second pass would read the weights as marks.
ErrorCode CRowSegment::SolveMoveWeights() {
    if (!moveFlags) return 0;
    CParamList& w = *moveFlags;
    const INT n = controlPoints->count, p = knots->degree;
    // An end takes its handle along by the same offset, which keeps the direction of the curve at
    // that end.
    if (tangentHandles) {
        if (w[0] != 0) w[1] = 1;
        if (w[n - 1] != 0) w[n - 2] = 1;
    }
    const bool periodic = period != 0;
    // The unknowns are the points whose weight is not simply their mark. Open with handles and n =
    // 7, points 0, 1, 5 and 6 are fixed, so offset is 2 and count 3. A closed spline has no ends,
    // so all n points are unknown.
    const INT offset = periodic ? 0 : tangentHandles ? 2 : 1;
    const INT count = periodic ? n : tangentHandles ? n - 4 : n - 2;
    const INT border = periodic ? p : 0;
    if (count < 1) return 0;  // the flags are the weights

    ErrorCode e = 0;
    CMatrix* m = nullptr;
    CBandMatrix* band = nullptr;
    // A row has at most p + 1 basis values, all close to the diagonal, so a band serves once its
    // width 2p + 1 fits the count, for a cubic from 7 unknowns on. On a closed spline the entries
    // that wrap round fall outside the band and need the border.
    if (2 * p + 1 > count) {
        m = new CDenseMatrix(count, &e);
    } else {
        band = new CBandMatrix(count - border, p, &e);
        if (band && !e && periodic)
            m = new CBorderedBandMatrix(band, border, &e);
        else
            m = band;
    }
    if (!m || e) {
        // The bordered matrix leaves its band to be deleted here. For an open spline m is the band
        // itself, and the test keeps it from being deleted twice.
        if (m != band) delete m;
        delete band;
        return Report(e ? e : kErrOutOfMemory, 4);
    }
    CParamList rhs(count, &e);
    if (!e) {
        rhs.count = count;
        for (INT r = 0; r < count; ++r) rhs[r] = w[offset + r];
    }
    for (INT r = 0; !e && r < count; ++r) {
        const double t = Greville(offset + r);
        INT span;
        if ((e = knots->FindSpan(t, &span)) != 0) break;
        double basis[kMaxSplineDegree + 1];
        knots->BasisFunctions(span, t, basis, nullptr, nullptr);
        for (INT j = 0; j <= p; ++j) {
            // The remainder of a negative index is negative in C++, hence the second step: -1 with
            // n = 8 becomes 7.
            const INT wrapped = ((span - p + j) % n + n) % n;
            const INT c = wrapped - offset;
            // Fixed neighbours go to the right side: one with weight 1 and basis value 0.25 lowers
            // it by 0.25, and the unknowns make up the rest.
            if (c >= 0 && c < count)
                *m->Element(r, c) += basis[j];
            else
                rhs[r] -= w[wrapped] * basis[j];  // a fixed control point moves by its flag
        }
    }
    if (!e) e = m->Factor();
    if (!e) e = m->SolveValues(&rhs);
    if (!e)
        for (INT r = 0; r < count; ++r) w[offset + r] = rhs[r];
    if (m != band) delete m;
    delete band;
    return Report(e, 5);
}

// Positions are computed from base and not from the present points, so repeated drag steps do not
// add up. A base x of 2 with offset 3 and weight 0.5 gives 3.5.
void CRowSegment::OffsetMovedVertices(const CGeomPoint& offset, const CPointArray& base) {
    if (!moveFlags) return;
    for (INT i = 0; i < controlPoints->count && i < base.count; ++i)
        (*controlPoints)[i] = base[i] + offset * (*moveFlags)[i];
}

// Solves, shifts the points in memory and then writes the rows. An error stops the writing where
// it stands; rows already written are left to the undo log.
ErrorCode CRowSegment::CommitVertexMoves(const CGeomPoint& offset, SheetCursor* cursor, double width, double height,
                                         UndoLog* undoLog) {
    if (!moveFlags) return 0;
    CellAddress saved;
    GetCursorAddress(cursor, &saved);
    ErrorCode e = SolveMoveWeights();
    const INT n = controlPoints->count;
    if (!e) {
        ErrorCode copied = 0;
        CPointArray present(*controlPoints, &copied);
        if (copied) e = Report(copied, 6);
        else OffsetMovedVertices(offset, present);
    }
    if (!e) e = SeekSection(cursor, section);
    // Solving spreads weights to points outside the marked range, so the loop covers every row
    // from 1 on. Row 0 is included only when firstMoved is 0; MarkSplineRowMoved sets it to 1 when
    // that row must not be written.
    for (INT i = firstMoved < 1 ? firstMoved : 1; !e && i < n; ++i) {
        // A point that in effect stays put is skipped, so its row keeps the formulas it has.
        if (std::fabs((*moveFlags)[i]) < kMovedWeight) continue;
        WORD row = static_cast<WORD>(firstRow + i);
        e = (*controlPoints)[i].WriteRowCells(nullptr, width, height, cursor, &row, undoLog);
    }
    // The cursor goes back to the caller's cell even after a failure, and an earlier error takes
    // precedence over one from this seek.
    const ErrorCode back = SeekCellAddress(cursor, &saved);
    return Report(e ? e : back, 7);
}

// savedPoints doubles as the sign that the set-up is done. The first call makes the context,
// solves the weights and keeps the undragged points; later calls only apply a new offset to those
// and draw again, with the outline and context of the first call.
ErrorCode CRowSegment::PreviewVertexMoves(DragOutline* outline, const RenderContext* context,
                                          const CGeomPoint& offset) {
    const INT n = controlPoints->count, p = knots->degree;
    ErrorCode e;
    if (!savedPoints) {
        outlineSink.outline = outline;
        if ((e = CreateGeomContext(context, &previewContext)) != 0) return e;
        if ((e = SolveMoveWeights()) != 0) return e;
        ErrorCode copied = 0;
        savedPoints = new CPointArray(*controlPoints, &copied);
        if (!savedPoints || copied) {
            delete savedPoints;
            savedPoints = nullptr;
            return Report(kErrOutOfMemory, 31);
        }
        // A control point shapes the curve only within p vertices on either side, so only that
        // part is drawn. In an open cubic with 12 points, moving point 5 gives 2 to 8, both inside
        // the curve.
        INT first = firstMoved - p, last = lastMoved + p;
        if (period != 0) {
            // A closed range is held to one turn. first may be negative here, for example 1 - 3 =
            // -2; join wraps such an index.
            if (last > n + first) last = n + first;
            startsInside = 1;
            endsInside = 0;
        } else {
            if (first < 0) first = 0;
            if (last > n - 1) last = n - 1;
            // A range that would stop at a handle is widened to the end point beyond it, so that
            // end and handle are drawn together.
            if (tangentHandles && first == 1) first = 0;
            if (tangentHandles && last == n - 2) last = n - 1;
            startsInside = first > 0;
            endsInside = last < n - 1;
        }
        firstMoved = first;
        lastMoved = last;
        // The parameter range of the object itself is narrowed, so that Flatten covers just the
        // affected part.
        t0 = Greville(first);
        t1 = Greville(last);
    }
    OffsetMovedVertices(offset, *savedPoints);
    // The drawn part of the curve, joined at an end inside the curve to the
    // fixed control point there (the curve goes on from it unchanged).
    const CTransform* device = previewContext->GetDeviceTransform();
    auto join = [&](INT i) {
        CGeomPoint d;
        device->Map((*controlPoints)[((i % n) + n) % n], &d);
        return outlineSink.AddPoint(d, 0);
    };
    if ((e = outlineSink.BeginFigure()) != 0 || (startsInside && (e = join(firstMoved)) != 0) ||
        (e = outlineSink.AddSegmentPoint(*this, t0, previewContext)) != 0 ||
        (e = Flatten(previewContext, &outlineSink)) != 0 || (endsInside && (e = join(lastMoved)) != 0) ||
        (e = outlineSink.EndFigure()) != 0)
        return Report(e, 32);
    if (!tangentHandles) return 0;
    // The tangent handles of the ends in the drawn range.
    const INT handles[2][2] = {{0, 1}, {n - 1, n - 2}};
    for (const auto& h : handles) {
        // An end outside the drawn range has not moved, so its handle line is left out.
        if ((h[0] == 0 && startsInside) || (h[0] == n - 1 && endsInside)) continue;
        for (INT i : h) {
            CGeomPoint d;
            device->Map((*controlPoints)[i], &d);
            if ((e = outlineSink.AddPoint(d, 0)) != 0) return Report(e, 33);
        }
        if ((e = outlineSink.EndFigure()) != 0) return Report(e, 34);
    }
    return 0;
}

// Adjusts the rows that stay behind before the caller deletes any; no row is deleted here.
// *rowToDelete remains 0xFFFF unless an end with a tangent handle goes.
ErrorCode CRowSegment::PrepareVertexDelete(SheetCursor* cursor, WORD row, WORD* rowToDelete, UndoLog* undoLog) {
    *rowToDelete = 0xFFFF;
    const INT n = controlPoints->count, degree = knots->degree;
    const INT i = static_cast<INT>(row) - firstRow;
    if (i < 0 || i >= n) return Report(kErrNotInSegment, 8);
    if (n < 3) return 0;
    if (tangentHandles && (i == 1 || i == n - 2)) return kErrNotInSegment;  // the user's cancel, not an error
    ErrorCode e;
    INT p = degree;
    // After the delete n - 1 points remain, which carry at most degree n - 2: a cubic with 4
    // points drops to degree 2. D is stored before the copies below, so that a promoted row takes
    // over the lowered degree.
    if (p + 2 > n) {
        p = n - 2;
        // Too few points remain for the degree: D of the SplineStart row becomes n - 2.
        if ((e = StoreNumber(cursor, sheet, section, static_cast<WORD>(firstRow + 1), kDegreeCell, p, undoLog)) != 0)
            return Report(e, 9);
    }
    // With firstRow 1 and 6 points, row 1 yields 1 and row 6 yields 5, the row of the handle at
    // that end.
    if (tangentHandles && (i == 0 || i == n - 1)) *rowToDelete = static_cast<WORD>(row - (i != 0 ? 1 : 0));
    WORD startRow = static_cast<WORD>(firstRow + 1);
    if (i <= 1) {
        // The next control point's row becomes the SplineStart row with the old one's B, C and D.
        const WORD promoted = static_cast<WORD>(firstRow + 2);
        // The type is changed before the cells are copied, because B, C and D belong to a
        // SplineStart row. The old start row is still in place to copy from.
        if ((e = ChangeRowType(cursor, section, promoted, kRowSplineStart, undoLog)) != 0) return Report(e, 10);
        for (BYTE cell = kKnotCell + 1; cell <= kDegreeCell; ++cell)
            if ((e = CopyCell(cursor, sheet, section, startRow, promoted, cell, undoLog)) != 0) return Report(e, 21);
        startRow = promoted;
    }
    // Concerns open splines only, when the point lies among the first p + 1. Using the lowered
    // degree matters: with 4 points and p = 2 the source is firstRow + 3, the last row, while the
    // old degree 3 would point one row past it.
    if (period == 0 && (i <= 1 || p >= i)) {
        // (p is the degree the spline keeps, so row first row + p + 1 is one of its rows.)
        e = CopyCell(cursor, sheet, section, static_cast<WORD>(firstRow + p + 1), startRow, kKnotCell, undoLog);
        if (e) return Report(e, 11);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Free operations.

namespace {

// The row's type, or 0 when the section has no such row.
WORD RowTypeAt(SheetCursor* cursor, BYTE section, WORD row) {
    GeometryRowImage image{};
    WORD type = 0;
    const ErrorCode e = GetRowWithInheritance(cursor, section, row, image.bytes, sizeof image.bytes, nullptr, &type);
    return e == 0 || e == kErrBufferTooSmall ? type : 0;
}

}  // namespace

ErrorCode OpenRowSegment(SheetCursor* cursor, BYTE section, WORD row, CRowSegment** out) {
    *out = nullptr;
    // Control point 0 sits in the row before the SplineStart row, so row 0 is refused before the
    // subtraction could wrap to 65535.
    if (row < 1) return Report(kErrNotInSegment, 12);
    ErrorCode e = 0;
    CRowSegment* s = new CRowSegment(cursor, section, static_cast<WORD>(row - 1), &e);
    if (!s) return Report(kErrOutOfMemory, 13);
    if (e) {
        delete s;
        return Report(e, 14);
    }
    *out = s;
    return 0;
}

ErrorCode GetRowSegmentVertex(WORD row, const CRowSegment* segment, WORD* kind, CGeomPoint* point,
                              CGeomPoint* anchor) {
    if (!segment) return Report(kErrGeomUnsupported, 15);
    // The signed subtraction gives a negative index for a row before the spline, which
    // GetSplineVertex refuses.
    return segment->GetSplineVertex(static_cast<INT>(row) - segment->firstRow, kind, point, anchor);
}

ErrorCode MarkSplineRowMoved(CRowSegment* segment, WORD sheet, BYTE section, WORD row, int keepRow0) {
    if (!segment) return Report(kErrGeomUnsupported, 16);
    if (sheet != segment->sheet || section != segment->section) return kErrNotInSegment;
    const INT i = static_cast<INT>(row) - segment->firstRow;
    // A row of another spline: the caller's sign to commit this one (not a failure).
    if (i < 0 || i >= segment->controlPoints->count) return kErrNotInSegment;
    ErrorCode e = segment->MarkVertexMoved(i);
    // Point 0 keeps its mark and still moves in the solution; only the write of its row is held
    // back, as CommitVertexMoves then begins at 1.
    if (!e && i == 0 && !keepRow0) segment->firstMoved = 1;  // control point 0's row belongs to the row before
    return e;
}

// Marks the handle before the last point, index 4 of 6. Without handles there is nothing to mark
// and the call succeeds.
ErrorCode MarkClosingVertexMoved(CRowSegment* segment) {
    if (!segment) return Report(kErrGeomUnsupported, 18);
    return segment->tangentHandles ? segment->MarkVertexMoved(segment->controlPoints->count - 2) : 0;
}

ErrorCode MarkVertexIndexMoved(CRowSegment* segment, INT i) {
    if (!segment) return Report(kErrGeomUnsupported, 19);
    return segment->MarkVertexMoved(i);
}

// The segment is used up: it is deleted and the pointer cleared whether or not the commit
// succeeded.
ErrorCode CommitRowSegment(double dx, double dy, SheetCursor* cursor, double width, double height,
                           CRowSegment** segment, UndoLog* undoLog) {
    if (!*segment) return Report(kErrGeomUnsupported, 20);
    const ErrorCode e = (*segment)->CommitVertexMoves(CGeomPoint(dx, dy), cursor, width, height, undoLog);
    delete *segment;
    *segment = nullptr;
    return e;
}

ErrorCode PreviewRowSegment(DragOutline* outline, const RenderContext* context, CRowSegment* segment, double dx,
                            double dy) {
    if (!segment) return Report(kErrGeomUnsupported, 35);
    return segment->PreviewVertexMoves(outline, context, CGeomPoint(dx, dy));
}

// The walk stops at row 1 even if that is no SplineStart row, and the result is still 0, so
// callers have to check the type of the row they get.
ErrorCode FindSplineStartRow(SheetCursor* cursor, BYTE section, WORD row, WORD* out) {
    while (row > 1 && RowTypeAt(cursor, section, row) != kRowSplineStart) --row;
    *out = row;
    return 0;
}

ErrorCode IsPeriodicSpline(SheetCursor* cursor, BYTE section, int* result) {
    *result = 0;
    // Only row 2 is looked at, because a closed spline fills its section: the start in row 1, its
    // SplineStart row next.
    if (RowTypeAt(cursor, section, 2) != kRowSplineStart) return 0;
    CRowSegment* s = nullptr;
    ErrorCode e = OpenRowSegment(cursor, section, 2, &s);
    if (e) return e;
    *result = s->GetPeriod() != 0 ? 1 : 0;
    delete s;
    return 0;
}

ErrorCode PrepareSplineRowDelete(SheetCursor* cursor, BYTE section, WORD row, WORD* rowToDelete, UndoLog* undoLog) {
    *rowToDelete = 0xFFFF;
    // A start row counts as control point 0 of a spline that begins in the next row. Other row
    // types directly before a SplineStart row are taken as belonging to no spline.
    const WORD type = RowTypeAt(cursor, section, row);
    WORD start = 0;
    if (type == kRowSplineStart)
        start = row;
    else if (type == kRowSplineKnot)
        FindSplineStartRow(cursor, section, row, &start);
    else if (type == kRowStart)
        start = static_cast<WORD>(row + 1);
    // Rows of no spline (a knot row with no SplineStart before it among them) need nothing.
    if (!start || RowTypeAt(cursor, section, start) != kRowSplineStart) return 0;
    CRowSegment* s = nullptr;
    ErrorCode e = OpenRowSegment(cursor, section, start, &s);
    if (e) return e;
    e = s->PrepareVertexDelete(cursor, row, rowToDelete, undoLog);
    delete s;
    return e;
}

// On success the list holds the segment and *out is a second pointer to it. If the append fails,
// the segment is released here and *out cleared. A list made by this call is deleted on any error,
// while one the caller brought is left in place.
ErrorCode OpenRowSegmentInList(const SplineRowLocation& at, BlockRef* store, CGeomObjectList** list,
                               CRowSegment** out) {
    *out = nullptr;
    bool made = false;
    if (!*list) {
        *list = new CGeomObjectList;
        if (!*list) return Report(kErrOutOfMemory, 36);
        made = true;
    }
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, at.sheet);
    if (!e) e = OpenRowSegment(&c, at.section, at.row, out);
    ReleaseSheetCursor(&c);
    if (!e && (e = (*list)->Append(*out)) != 0) ReleaseGeomObject(out);
    if (e && made) {
        delete *list;
        *list = nullptr;
    }
    return Report(e, 37);
}

ErrorCode NearestSplinePoint(SheetCursor* cursor, BYTE section, WORD row, const CGeomPoint& p, CGeomPoint* nearest,
                             double* t, double* distance) {
    CRowSegment* s = nullptr;
    ErrorCode e = OpenRowSegment(cursor, section, row, &s);
    if (e) return e;
    e = s->NearestPoint(p, nearest, t, distance);
    delete s;
    return Report(e, 38);
}

ErrorCode SetKnotCell(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double value, UndoLog* undoLog) {
    return Report(StoreNumber(cursor, cursor->sheet, section, row, cell, value, undoLog), 39);
}

// A row that already has the type is left alone, so no change is made for it.
ErrorCode EnsureRowType(SheetCursor* cursor, BYTE section, WORD row, WORD type, UndoLog* undoLog) {
    if (RowTypeAt(cursor, section, row) == type) return 0;
    return Report(ChangeRowType(cursor, section, row, type, undoLog), 40);
}

void ReleaseGeomObject(CRowSegment** segment) {
    delete *segment;
    *segment = nullptr;
}

// Splits the spline in two by raising t to a knot of full multiplicity. For a cubic with knots 0,
// 0, 0, 0, 4, 4, 4, 4 split at 2, three points are added (n = 7), the run of 2s starts at knot 4,
// the junction is point 3 and k is 4. Points 4 to 6 get new rows, points 1 to 3 are rewritten, and
// C of the first part's SplineStart row becomes 2.
ErrorCode CRowSegment::SplitSplineAt(SheetCursor* cursor, double t, UndoLog* undoLog) {
    TransformRow frame;
    ErrorCode e = GetShapeXForm(cursor, &frame);
    if (e) return Report(e, 23);
    const double w = frame.Width.value, h = frame.Height.value;
    INT index, m;
    if (period != 0) {
        // On a closed spline the knot insertion cannot take a run that ends at
        // the first stored knot (the curve would change): refused, nothing written.
        double at = t;
        INT first, last, multiplicity;
        if ((e = knots->Multiplicity(&at, &first, &last, &multiplicity)) != 0) return Report(e, 47);
        if (multiplicity > 0 && multiplicity < knots->degree && (last % knots->count) == 0)
            return Report(kErrGeomUnsupported, 48);
    }
    if ((e = InsertKnot(&t, 0, &index, &m)) != 0) return Report(e, 24);
    // With no control point added there are no rows to write.
    if (m < 1) return 0;
    const INT n = controlPoints->count, p = knots->degree;
    const bool periodic = period != 0;
    // t is now a knot of multiplicity p: the curve passes there through the
    // control point before the knot run, the junction of the two parts.
    INT first, last, multiplicity;
    if ((e = knots->Multiplicity(&t, &first, &last, &multiplicity)) != 0) return Report(e, 25);
    INT junction = first - 1;
    if (periodic) junction = ((junction % n) + n) % n;
    // Tested before the first row is written, so a refusal leaves the section as it was, though
    // the curve in memory already has the knot.
    if (junction < (periodic ? 0 : 1) || junction + m >= n) return Report(kErrGeomUnsupported, 26);
    const INT k = junction + 1;
    // The second part's rows: its SplineStart row and the knot rows of the added control points.
    for (INT i = k; i < k + m; ++i) {
        GeometryRowRecord r{};
        r.rowType = i == k ? kRowSplineStart : kRowSplineKnot;
        BuildPointFormulas(&r, (*controlPoints)[i].x, (*controlPoints)[i].y, 0, w, h);
        // A to D of the new SplineStart row: the split knot twice, the last knot of the whole
        // curve and the degree. In the example above that is 2, 2, 4 and 3. The knot rows after it
        // take just the first cell.
        const double cells[4] = {knots->KnotAt(i), knots->KnotAt(i), knots->KnotAt(n), static_cast<double>(p)};
        for (int c = 0; c < (i == k ? 4 : 1); ++c) {
            r.cells[kKnotCell + c].kind = kFormulaNumber;
            r.cells[kKnotCell + c].n = cells[c];
        }
        if ((e = SeekSheetCell(cursor, sheet, section, kNoRow, kNoCell)) != 0 ||
            (e = AppendGeometryRow(cursor, r, static_cast<WORD>(firstRow + i), undoLog)) != 0)
            return Report(e, 27);
    }
    // The control points before it moved; all but the first two are knot
    // rows now. The insertion recomputed the points up to index + m - 2: past
    // the new rows (when t was a knot twice or more before) the rows there
    // still hold the old ones.
    const auto rewrite = [&](INT j) -> ErrorCode {
        INT i = j;
        if (periodic) i = ((i % n) + n) % n;
        if (i < 0 || i >= n) return 0;
        WORD row = static_cast<WORD>(firstRow + i);
        ErrorCode r = 0;
        // Rows 0 and 1 keep their types, since they are the start of the run and its SplineStart
        // row.
        if (i > 1 && (r = EnsureRowType(cursor, section, row, kRowSplineKnot, undoLog)) != 0) return r;
        if ((r = SeekSheetCell(cursor, sheet, section, kNoRow, kNoCell)) != 0) return r;
        return (*controlPoints)[i].WriteRowCells(nullptr, w, h, cursor, &row, undoLog);
    };
    for (INT j = k - p; j < k; ++j)
        if ((e = rewrite(j)) != 0) return Report(e, 28);
    for (INT j = k + m; j <= index + m - 2; ++j)
        if ((e = rewrite(j)) != 0) return Report(e, 29);
    // The curve now ends where the second part begins, so its last knot is the split knot; on a
    // closed spline the end is the same knot one period later.
    double lastKnot = knots->KnotAt(k);
    if (periodic) {
        // A closed spline is alone in its section from row 1; one that is not
        // (which the reader refuses) keeps its rows as they now are.
        if (firstRow != 1) return 0;
        if ((e = ClosePeriodicSplineRows(cursor, k, m, undoLog)) != 0) return e;
        lastKnot = knots->KnotAt(k + n);  // once round the closed curve
    }
    // The first part (for a closed spline, the one run left) ends at the new vertex.
    e = SetKnotCell(cursor, section, static_cast<WORD>(firstRow + 1), kKnotCell + 2, lastKnot, undoLog);
    return Report(e, 30);
}

ErrorCode CRowSegment::ClosePeriodicSplineRows(SheetCursor* cursor, INT k, INT m, UndoLog* undoLog) {
    // The section is rotated so that it starts at the new vertex (control
    // point k - 1): the rows before it move, one by one, to the end, each
    // with its knot one period on; the junction's own row stays as the start
    // and its copy closes the run.
    const INT n = controlPoints->count;
    ErrorCode e;
    // With firstRow 1, k = 2 and n = 6, the first pass copies row 1 to a new row 7 and deletes row
    // 1. The second copies the new row 1, the junction, to row 7 and stops, which leaves 7 rows
    // that begin and end at the same vertex.
    for (INT j = 1; j <= k; ++j) {
        const WORD end = static_cast<WORD>(firstRow + n);  // after the last control point's row
        GeometryRowRecord r{};
        r.rowType = kRowSplineKnot;
        // The section is sought anew before rows are added or deleted, because StoreNumber moves
        // the cursor to single cells.
        if ((e = SeekSheetCell(cursor, sheet, section, kNoRow, kNoCell)) != 0 ||
            (e = AppendGeometryRow(cursor, r, end, undoLog)) != 0)
            return Report(e, 41);
        for (BYTE cell = 0; cell < 2; ++cell)
            if ((e = CopyCell(cursor, sheet, section, 1, end, cell, undoLog)) != 0) return Report(e, 42);
        if ((e = StoreNumber(cursor, sheet, section, end, kKnotCell, knots->KnotAt(j - 1 + n), undoLog)) != 0)
            return Report(e, 43);
        if (j == k) break;
        if ((e = SeekSheetCell(cursor, sheet, section, kNoRow, kNoCell)) != 0 ||
            (e = DeleteRows(cursor, 1, 1, undoLog)) != 0)
            return Report(e, 44);
    }
    // The junction was a row inside the spline until now. The k - 1 deletes have also moved the
    // SplineStart row of point k up to firstRow + 1, where SplitSplineAt sets its last knot
    // afterwards.
    if ((e = EnsureRowType(cursor, section, 1, kRowStart, undoLog)) != 0) return Report(e, 45);
    // Split at the start, the former SplineStart row (after the m new rows) is inside the run now.
    if (k == 1 && (e = EnsureRowType(cursor, section, static_cast<WORD>(firstRow + 1 + m), kRowSplineKnot,
                                     undoLog)) != 0)
        return Report(e, 46);
    return 0;
}

// The cursor has to stand on the SplineStart row. Without a point the split falls at the middle of
// the parameter range (4 for a range of 2 to 6), which need not be the middle of the curve's
// length.
ErrorCode InsertSplineVertex(SheetCursor* cursor, const CGeomPoint* point, UndoLog* undoLog) {
    const BYTE section = cursor->section;
    const WORD start = cursor->row;
    CRowSegment* s = nullptr;
    ErrorCode e = OpenRowSegment(cursor, section, start, &s);
    if (e) return e;
    double t = (s->t0 + s->t1) / 2;
    if (point) {
        CGeomPoint nearest;
        double distance;
        e = s->NearestPoint(*point, &nearest, &t, &distance);
    }
    if (!e) e = s->SplitSplineAt(cursor, t, undoLog);
    delete s;
    return e;
}
