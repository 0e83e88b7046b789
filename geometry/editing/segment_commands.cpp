/*
 * Adds segments to a shape's geometry and splits existing ones at a point, as command handlers
 * with undo. RunSegmentCommand chooses by phase whether to run a command's body, undo it or
 * describe its parameter; a body decodes the parameter's bytes and then changes rows through a
 * SheetCursor. Row 1 of a path is its start and each later row holds its own segment's end, so a
 * segment's start point is read from the row before it. AddShapeSegment and AddVertex take an undo
 * mark before the first write and return to it when a later step fails. The service table from
 * RegisterSegmentCommands must be in place before the handlers can work.
 */
#include "geometry/editing/segment_commands.h"

#include <cmath>
#include <cstring>

#include "core/base/service_tables.h"
#include "core/store/block_walk.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/functions/point_functions.h"
#include "geometry/base/render_context.h"
#include "geometry/editing/command_records.h"
#include "geometry/editing/edit_segment.h"
#include "geometry/editing/row_segment.h"
#include "geometry/segments/arc_math.h"
#include "geometry/shapes/frame_fit.h"
#include "geometry/shapes/geom_path.h"
#include "geometry/shapes/geometry_rows.h"
#include "geometry/shapes/geometry_services.h"
#include "model/shapes/shape_creation.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr SHORT kLine = 32400;
using namespace command_records;
constexpr DWORD kPropRepeatable = 8;

// Null until a table is registered; the functions that use it test it on each call.
const SegmentCommandServices* g_services = nullptr;

// Passes 0 through unreported. Each call site has its own offset, so the number identifies the
// failing step: offset 17 is reported as 32417. A new call needs an unused offset to keep that
// true.
ErrorCode Report(ErrorCode e, SHORT offset) { return e ? ReportError(e, nullptr, kLine + offset) : 0; }

// Records carry points in the coordinates of the shape's parent, rows in the shape's own; a record
// point goes through here before it is built into a formula.
CGeomPoint Local(const TransformRow& frame, const CGeomPoint& p) {
    double out[2];
    ParentToLocal(frame, p.x, p.y, out);
    return CGeomPoint(out[0], out[1]);
}

ErrorCode RowPoint(SheetCursor* cursor, WORD row, CGeomPoint* p) {
    return GetGeometryRowPoint(cursor, row, &p->x, &p->y);
}

// The row's image and type, read with inheritance.
ErrorCode ReadRow(SheetCursor* cursor, WORD row, GeometryRowImage* image, WORD* type) {
    *image = GeometryRowImage{};
    // A row larger than the image counts as read, since callers need no more than the type and the
    // first six cells. The image is cleared first, so cells that were not filled do not hold
    // leftovers.
    ErrorCode e = GetRowWithInheritance(cursor, cursor->section, row, image->bytes, sizeof image->bytes, nullptr, type);
    return e == kErrBufferTooSmall ? 0 : e;
}

// Back to the cursor's section, no row.
ErrorCode OnSection(SheetCursor* cursor, BYTE section) {
    // Called between row operations so that the next one starts from the section and not from
    // whichever row the last one touched.
    return SeekSheetCell(cursor, cursor->sheet, section, kNoRow, kNoCell);
}

// Must be constructed before the first write, because RollBack undoes what was logged after the
// mark. Without a log or the needed services it becomes inert: the mark is 0 and RollBack does
// nothing.
struct ActionUndo {
    UndoLog* log = nullptr;
    int mark = 0;
    explicit ActionUndo(ActionContext* action) {
        const GeometryModelServices* m = GeometryServices();
        log = m && m->ActionUndoLog ? m->ActionUndoLog(action) : nullptr;
        mark = log && m->GetUndoMark ? m->GetUndoMark(log) : 0;
    }
    void RollBack() const {
        const GeometryModelServices* m = GeometryServices();
        if (log && m && m->UndoToMark) m->UndoToMark(log, mark);
    }
};

}  // namespace

CGeomPoint SnapRecordPoint(const BYTE* snap) { return CGeomPoint(Load<double>(snap), Load<double>(snap + kSnapYOffset)); }
WORD SnapRecordKind(const BYTE* snap) { return Load<WORD>(snap + kSnapKindOffset); }

// ---------------------------------------------------------------------------
// Records.

ErrorCode ReadAddSegmentRecord(const BYTE* record, size_t length, AddSegmentRecord* out) {
    *out = AddSegmentRecord{};
    // The fixed part holds the sheet, section, options, row and row type, then two snap records,
    // the end before the start. What follows depends on the row type. The result keeps pointers
    // into the record (endSnap and path), so the record's memory must outlive it.
    if (!record || length < kAddSegmentFixedSize) return Report(kErrGeomArgument, 1);
    out->sheet = Load<WORD>(record + 4);
    out->section = record[6];
    out->options = record[7];
    out->row = Load<WORD>(record + 8);
    out->rowType = Load<WORD>(record + 10);
    out->endSnap = record + 12;
    out->end = SnapRecordPoint(record + 12);
    out->start = SnapRecordPoint(record + 12 + kSnapRecordSize);
    const BYTE* data = record + kAddSegmentFixedSize;
    const size_t left = length - kAddSegmentFixedSize;
    // The length of the tail is tested for each type before it is loaded: one double for an arc,
    // four for an elliptical arc. A longer tail is accepted and the surplus ignored.
    switch (out->rowType) {
        case kRowLineTo: return 0;
        case kRowArcTo:
            if (left < 8) return Report(kErrGeomArgument, 2);
            out->bow = Load<double>(data);
            return 0;
        case kRowEllipticalArcTo:
            if (left < 32) return Report(kErrGeomArgument, 3);
            out->control = CGeomPoint(Load<double>(data), Load<double>(data + 8));
            out->angle = Load<double>(data + 16);
            out->ratio = Load<double>(data + 24);
            return 0;
        case kRowSplineKnot: {
            // The path record must be whole within the record: read it once here.
            IGeomPath* path = NewGeomPath();
            if (!path) return Report(kErrOutOfMemory, 4);
            // The path object is thrown away after this trial read; AppendSegmentRow reads the
            // same bytes again. A damaged path is thus refused before any row has been written.
            const HRESULT hr = path->ReadRecord(data, static_cast<DWORD>(left));
            path->Release();
            if (FAILED(hr)) return Report(kErrGeomArgument, 5);
            out->path = data;
            out->pathLength = static_cast<DWORD>(left);
            return 0;
        }
        default: return Report(kErrGeomArgument, 6);
    }
}

// ---------------------------------------------------------------------------
// Add Segment.

ErrorCode AppendSegmentStart(SheetCursor* cursor, const TransformRow& frame, const AddSegmentRecord& record,
                             UndoLog* undoLog) {
    // Writes row 1 of a section just created; the segment row that follows takes its start point
    // from here.
    GeometryRowRecord r{};
    r.rowType = kRowStart;
    const CGeomPoint p = Local(frame, record.start);
    BuildPointFormulas(&r, p.x, p.y, 0, frame.Width.value, frame.Height.value);
    return Report(AppendGeometryRow(cursor, r, 1, undoLog), 7);
}

// Writes the segment either at the given row or, for row 1, in front of the path. In front, the
// new point becomes the start and the former start becomes the end of the new segment: Start A,
// LineTo B with a line to C at row 1 becomes Start C, LineTo A, LineTo B.
ErrorCode AppendSegmentRow(SheetCursor* cursor, const TransformRow& frame, const AddSegmentRecord& record,
                           UndoLog* undoLog) {
    const BYTE section = cursor->section;
    const double w = frame.Width.value, h = frame.Height.value;
    WORD row = record.row;
    if (row == kAddSegmentAfterLast) row = CountRows(cursor);
    // Row 0 cannot hold a segment, nor can the path's start be put there.
    if (row < 1) return Report(kErrGeomArgument, 8);
    const CGeomPoint p = Local(frame, record.end);
    GeometryRowRecord r{};
    BuildPointFormulas(&r, p.x, p.y, 0, w, h);
    ErrorCode e = 0;
    const bool prepend = row == 1;
    if (prepend) {
        r.rowType = kRowStart;
        // A spline brings its own rows, including one for the former start's point, so the start
        // row is simply overwritten. For the other types a new start is inserted, which pushes the
        // former start to row 2, where it is turned into the segment.
        if (record.rowType == kRowSplineKnot) {
            e = ReplaceGeometryRow(cursor, r, 1, undoLog);
        } else {
            e = AppendGeometryRow(cursor, r, 1, undoLog);
            row = 2;
        }
        if (e) return Report(e, 9);
        if ((e = OnSection(cursor, section)) != 0) return Report(e, 10);
        r = GeometryRowRecord{};  // the row written next keeps its own point
    }
    r.rowType = record.rowType;
    if (record.rowType == kRowArcTo) {
        CGeomPoint from, to = p;
        // Prepending, row is 2 by now, so this reads the new start just written; otherwise it
        // reads the end of the preceding segment.
        if ((e = RowPoint(cursor, static_cast<WORD>(row - 1), &from)) != 0) return Report(e, 11);
        // Prepending, the arc runs from the new start to the former start's point.
        if (prepend && (e = RowPoint(cursor, row, &to)) != 0) return Report(e, 12);
        BuildBowFormula(&r, from.x, from.y, to.x, to.y, record.bow, section, row);
    } else if (record.rowType == kRowEllipticalArcTo) {
        // The control point takes cells 2 and 3, the angle and ratio cells 4 and 5, the places
        // SplitEllipticalArcAt reads them from.
        const CGeomPoint k = Local(frame, record.control);
        BuildPointFormulas(&r, k.x, k.y, 2, w, h);
        BuildEllipseFormulas(&r, record.angle, record.ratio, section, row, w, h);
    }
    if (record.rowType == kRowSplineKnot) {
        IGeomPath* path = NewGeomPath();
        if (!path) return Report(1, 13);
        HRESULT hr = path->ReadRecord(record.path, record.pathLength);
        if (SUCCEEDED(hr) && prepend) {
            // Rows run from the path's start onward, so a path put in front must be turned round
            // to finish at the former start.
            hr = path->ReversePath();
            row = 2;
        }
        // The call moves row past what it wrote; below, row - 1 is therefore the last row of the
        // path.
        if (SUCCEEDED(hr)) hr = path->AppendRowsEx(&frame, cursor, undoLog, &row);
        path->Release();
        if (FAILED(hr)) return Report(kErrGeomArgument, 14);
        if ((e = OnSection(cursor, section)) != 0) return Report(e, 15);
        if (!prepend) {
            GeometryRowImage image;
            WORD type = 0;
            if ((e = ReadRow(cursor, static_cast<WORD>(row - 1), &image, &type)) != 0) return Report(e, 16);
            r.rowType = type;
            // Rewrites the path's last row with the same type but with the formulas of the
            // record's end point, so the path finishes exactly there. No log is passed: the row
            // was appended a moment ago, and undoing that removes it whatever it holds.
            e = ReplaceGeometryRow(cursor, r, static_cast<WORD>(row - 1), nullptr);
        }
    } else if (prepend) {
        // The record has no point formulas here, so the former start changes its type and keeps
        // its place.
        e = ReplaceGeometryRow(cursor, r, 2, undoLog);
    } else {
        e = AppendGeometryRow(cursor, r, row, undoLog);
    }
    if (!e) e = OnSection(cursor, section);
    return Report(e, 17);
}

// Opens the shape, finds or creates the section, writes the segment, closes the path if its ends
// nearly meet and finally adjusts the shape's frame. Each step runs only while e is 0, so the
// first failure falls through to the clean-up at the end.
ErrorCode AddShapeSegment(ActionContext* action, const AddSegmentRecord& record) {
    const GeometryModelServices* model = GeometryServices();
    if (!model || !model->ActionStore) return Report(kErrGeomUnsupported, 18);
    ActionUndo undo(action);
    UndoLog* log = undo.log;
    SheetCursor* c = nullptr;
    ErrorCode e = NewSheetCursor(&c, model->ActionStore(action), 0);
    // Nothing has been written yet, so there is nothing to roll back.
    if (e) return Report(e, 19);
    TransformRow frame;
    e = SeekSheet(c, record.sheet);
    // Read before any row is written, since the record's points are converted with this frame.
    if (!e) e = GetShapeXForm(c, &frame);
    if (!e && record.section != kAddSegmentNewPath) {
        e = SeekSection(c, record.section);
    } else if (!e) {
        e = AppendGeometry(c, true, log);
        if (!e) e = AppendSegmentStart(c, frame, record, log);
        log = nullptr;  // the new section's undo removes what follows with it
    }
    if (!e) e = AppendSegmentRow(c, frame, record, log);
    if (!e) e = CloseNearlyClosedPath(c, log);
    if (!e) e = SeekSheet(c, record.sheet);
    if (!e) {
        // 1 means that the frame has not been dealt with: no option was set, the refit service is
        // absent, or the chosen call answered 1 itself. The plain bounds update then runs. 0 means
        // done, and other values are errors. With both options set, making the shape
        // two-dimensional wins.
        ErrorCode fit = 1;
        // The frame is no part of a new section: its changes are logged whatever the section.
        if (record.options & kAddSegmentMakeTwoD) {
            fit = MakeShapeTwoDimensional(c, undo.log);
        } else if (record.options & kAddSegmentRefit) {
            const SegmentCommandServices* sv = g_services;
            fit = sv && sv->RefitShapeGeometry ? sv->RefitShapeGeometry(c, undo.log) : 1;
        }
        e = fit == 1 ? UpdateShapeBounds(c, undo.log) : fit;
    }
    // The cursor goes first, so that it does not stand on rows the rollback takes away.
    DeleteSheetCursor(&c);
    if (e) undo.RollBack();
    return Report(e, 20);
}

// ---------------------------------------------------------------------------
// Splits.

CGeomPoint PointOnPerpendicular(const CGeomPoint& p1, const CGeomPoint& p2, const CGeomPoint& o, double l) {
    // v is the chord p1 to p2 turned a quarter clockwise (y up), so a positive l gives the middle
    // of the counter-clockwise arc from p1 to p2 about o, and a negative l that of the clockwise
    // one. With p1 (0,0), p2 (2,0), o (1,0) and l 1, v is (0,-2) and the result (1,-1). A chord
    // too short against l has no usable direction, and p2 is returned instead.
    const CGeomPoint v(p2.y - p1.y, p1.x - p2.x);
    if (v.Length() > 1e-9 * std::fabs(l) && v.Length() > 0) return o + SetVectorLength(v, l);
    return p2;
}

ErrorCode SplitSegmentAt(SheetCursor* cursor, const CGeomPoint* point, UndoLog* undoLog) {
    // The cursor must stand on the segment's row, and the point is in the shape's own coordinates.
    // For lines and both kinds of arc a null point splits in the middle.
    GeometryRowImage image;
    WORD type = 0;
    ErrorCode e = ReadRow(cursor, cursor->row, &image, &type);
    if (e) return Report(e, 21);
    switch (type) {
        case kRowLineTo: return SplitLineAt(cursor, point, undoLog);
        case kRowArcTo: return SplitArcAt(cursor, point, undoLog);
        case kRowEllipticalArcTo: return SplitEllipticalArcAt(cursor, point, undoLog);
        case kRowSplineStart: return InsertSplineVertex(cursor, point, undoLog);
        default: return Report(kErrGeomUnsupported, 22);
    }
}

// Inserts one LineTo row at r; the old row moves to r + 1 and still ends where it did, so it needs
// no rewriting. Row 1 is refused because it has no row before it to supply a start.
ErrorCode SplitLineAt(SheetCursor* cursor, const CGeomPoint* point, UndoLog* undoLog) {
    const BYTE section = cursor->section;
    const WORD r = cursor->row;
    if (r < 2) return Report(kErrGeomArgument, 23);
    CGeomPoint a, b;
    ErrorCode e = RowPoint(cursor, static_cast<WORD>(r - 1), &a);
    if (!e) e = RowPoint(cursor, r, &b);
    if (e) return Report(e, 24);
    const CGeomPoint m = point ? *point : (a + b) * 0.5;
    const CGeomPoint ab = b - a;
    const double len2 = ab.Dot(ab);
    // Projects the point onto the line. From (0,0) to (4,0), the point (1,3) gives t = 4/16 = 0.25
    // and a vertex at (1,0).
    double t = len2 == 0 ? 0.5 : (m - a).Dot(ab) / len2;
    // A point beyond either end does not snap to that end but splits in the middle: (5,0) on the
    // same line gives t = 1.25, so 0.5 and (2,0). The finite test catches values that overflowed.
    if (t < 0 || t > 1 || !std::isfinite(t)) t = 0.5;
    const CGeomPoint n = a + ab * t;
    TransformRow frame;
    if ((e = GetShapeXForm(cursor, &frame)) != 0) return Report(e, 25);
    GeometryRowRecord rec{};
    rec.rowType = kRowLineTo;
    BuildPointFormulas(&rec, n.x, n.y, 0, frame.Width.value, frame.Height.value);
    if (!e) e = OnSection(cursor, section);
    if (!e) e = AppendGeometryRow(cursor, rec, r, undoLog);
    return Report(e, 26);
}

namespace {

// The cursor's row (a segment after the start row) and its start point.
ErrorCode ReadSegmentRow(SheetCursor* cursor, GeometryRowImage* image, CGeomPoint* start) {
    // Row 1 has no start point before it, and kNoRow means that the cursor is on no row.
    const WORD r = cursor->row;
    if (r < 2 || r == kNoRow) return kErrGeomArgument;
    WORD type;
    ErrorCode e = ReadRow(cursor, r, image, &type);
    return e ? e : RowPoint(cursor, static_cast<WORD>(r - 1), start);
}

// Entry 2 of the ArcTo row from P0 to P1 on the circle of centre c and signed radius radius.
void ArcBowFromCircle(const CGeomPoint& p0, const CGeomPoint& p1, const CGeomPoint& c, double radius,
                      GeometryRowRecord* record, BYTE section, WORD row) {
    // The bow is the height of the arc over its chord, signed like the radius: positive for
    // counter-clockwise with y up. For centre (0,0), radius 5, from (3,-4) to (3,4): h is 4, s is
    // 3 and v is 24, so s is subtracted and the bow is 2. With radius -5 the same ends mean the
    // long way round: 5 + 3, signed, gives -8.
    const double h = Distance(p1, p0) / 2;
    const double q = radius * radius - h * h;
    // Rounding can push q just below zero when the chord is a diameter; s is then 0 and the bow
    // equals the radius.
    double s = q > 0 ? std::sqrt(q) : 0;
    const double v = (p1.y - c.y) * (p0.x - c.x) - (p1.x - c.x) * (p0.y - c.y);
    if ((v < 0) == (radius < 0)) s = -s;
    double bow = std::fabs(radius) + s;
    if (radius < 0) bow = -bow;
    BuildBowFormula(record, p0.x, p0.y, p1.x, p1.y, bow, section, row);
}

}  // namespace

// Inserts the first half at r, which moves the old row to r + 1, and then turns that row into the
// second half. Both halves lie on the original circle, so only their bows have to be worked out
// again.
ErrorCode SplitArcAt(SheetCursor* cursor, const CGeomPoint* point, UndoLog* undoLog) {
    const BYTE section = cursor->section;
    const WORD r = cursor->row;
    GeometryRowImage image;
    CGeomPoint a;
    ErrorCode e = ReadSegmentRow(cursor, &image, &a);
    if (e) return Report(e, 28);
    const CGeomPoint b(image.Cell(0), image.Cell(1));
    const double bow = image.Cell(2);
    const CGeomPoint m = (a + b) * 0.5;
    const CGeomPoint n(m.y - a.y, a.x - m.x);
    const double h = n.Length();
    // Without a chord there is no direction to build the circle from; the row stays as it is and
    // the call succeeds.
    if (h == 0) return 0;
    // With so flat an arc the radius, about h * h / (2 * bow), grows huge or infinite. The row
    // becomes a LineTo that keeps its end, and the cursor must be put back on it because
    // SplitLineAt works on the cursor's row.
    if (h * 1e-6 > std::fabs(bow)) {
        // Nearly straight: two lines.
        GeometryRowRecord line{};
        line.rowType = kRowLineTo;
        e = ReplaceGeometryRow(cursor, line, r, undoLog);
        if (!e) e = SeekSheetCell(cursor, cursor->sheet, section, r, kNoCell);
        if (!e) e = SplitLineAt(cursor, point, undoLog);
        return Report(e, 29);
    }
    // From (0,0) to (8,0) with bow 2: h is 4, n is (0,-4) and the radius (16 + 4) / 4 = 5, which
    // puts the middle at (4,-2) and the centre at (4,3). A negative bow makes the radius negative
    // too, and that sign carries the arc's direction into ArcBowFromCircle.
    const double radius = (h * h + bow * bow) / (2 * bow);
    const CGeomPoint middle = m + n * (bow / h);
    const CGeomPoint centre = m - n * ((radius - bow) / h);
    CGeomPoint q = middle;
    // The centre itself points nowhere, so it falls back to the middle; other points are moved
    // along their ray from the centre onto the circle.
    if (point && !(point->x == centre.x && point->y == centre.y)) {
        const CGeomPoint d = *point - centre;
        q = centre + d * (std::fabs(radius) / d.Length());
    }
    TransformRow frame;
    if ((e = GetShapeXForm(cursor, &frame)) != 0) return Report(e, 30);
    GeometryRowRecord first{};
    first.rowType = kRowArcTo;
    BuildPointFormulas(&first, q.x, q.y, 0, frame.Width.value, frame.Height.value);
    ArcBowFromCircle(a, q, centre, radius, &first, section, r);
    // No point formulas are set, so the row keeps the original end. The bow is built for r + 1,
    // the place the row has once the first half is inserted.
    GeometryRowRecord second{};
    second.rowType = kRowArcTo;
    ArcBowFromCircle(q, b, centre, radius, &second, section, static_cast<WORD>(r + 1));
    e = OnSection(cursor, section);
    if (!e) e = AppendGeometryRow(cursor, first, r, undoLog);
    if (!e) e = OnSection(cursor, section);
    if (!e) e = ReplaceGeometryRow(cursor, second, static_cast<WORD>(r + 1), undoLog);
    return Report(e, 31);
}

// Solves the split on a circle: the matrix built from the row's angle and ratio is inverted to map
// the ellipse's points there, and the results are mapped back. Both halves keep the angle and
// ratio, as they lie on the same ellipse.
ErrorCode SplitEllipticalArcAt(SheetCursor* cursor, const CGeomPoint* point, UndoLog* undoLog) {
    const BYTE section = cursor->section;
    const WORD r = cursor->row;
    GeometryRowImage image;
    CGeomPoint s;
    ErrorCode e = ReadSegmentRow(cursor, &image, &s);
    if (e) return Report(e, 33);
    const CGeomPoint b(image.Cell(0), image.Cell(1)), k(image.Cell(2), image.Cell(3));
    const double c = image.Cell(4), d = image.Cell(5);
    double m[4];
    EllipseMatrix(m, c, d);
    // In the ellipse's circle space the arc is circular.
    const CGeomPoint s1 = ApplyInverseUnitMatrix(m, s.x, s.y), k1 = ApplyInverseUnitMatrix(m, k.x, k.y),
                     b1 = ApplyInverseUnitMatrix(m, b.x, b.y);
    CGeomPoint o;
    const double sigma = CircleThroughThreePoints(s1, k1, b1, &o);
    // The radius takes the sign of the arc's direction, so that PointOnPerpendicular returns
    // points on the arc's own side of the chord.
    double radius = Distance(s1, o);
    if (sigma < 0) radius = -radius;
    const CGeomPoint p1 = point ? ApplyInverseUnitMatrix(m, point->x, point->y) : PointOnPerpendicular(s1, b1, o, radius);
    // A sigma of 0 gives no circle to work with. A point whose direction from the centre falls
    // outside the arc is refused, not moved to the middle as SplitLineAt does.
    if (sigma == 0 || !IsAngleWithinSweep(s1, o, b1, p1, sigma >= 0 ? 1 : 0)) return Report(kErrGeomUnsupported, 34);
    const CGeomPoint q1 = o + SetVectorLength(p1 - o, std::fabs(radius));
    TransformRow frame;
    if ((e = GetShapeXForm(cursor, &frame)) != 0) return Report(e, 35);
    const double w = frame.Width.value, h = frame.Height.value;
    const CGeomPoint q = ApplyLinear2x2(m, q1.x, q1.y);
    // Each half needs a control point of its own on its part of the arc; the middle of each part
    // is taken, in circle space.
    const CGeomPoint k1new = PointOnPerpendicular(s1, q1, o, radius), k2new = PointOnPerpendicular(q1, b1, o, radius);
    const CGeomPoint firstControl = ApplyLinear2x2(m, k1new.x, k1new.y),
                     secondControl = ApplyLinear2x2(m, k2new.x, k2new.y);
    GeometryRowRecord first{};
    first.rowType = kRowEllipticalArcTo;
    BuildPointFormulas(&first, q.x, q.y, 0, w, h);
    BuildPointFormulas(&first, firstControl.x, firstControl.y, 2, w, h);
    BuildEllipseFormulas(&first, c, d, section, r, w, h);
    GeometryRowRecord second{};
    second.rowType = kRowEllipticalArcTo;
    BuildPointFormulas(&second, secondControl.x, secondControl.y, 2, w, h);
    BuildEllipseFormulas(&second, c, d, section, static_cast<WORD>(r + 1), w, h);
    e = OnSection(cursor, section);
    if (!e) e = AppendGeometryRow(cursor, first, r, undoLog);
    if (!e) e = OnSection(cursor, section);
    if (!e) e = ReplaceGeometryRow(cursor, second, static_cast<WORD>(r + 1), undoLog);
    return Report(e, 36);
}

// ---------------------------------------------------------------------------
// The edit tree.

ErrorCode WalkEditTree(BlockRef* root, EditTreeVisitor visit, void* context) {
    // Walks depth first below the root, which is not visited itself. A visitor sees a node with
    // phase 0 on arrival and, if it asked to descend, with phase 1 once the children are done or
    // when there are none. A node that was not descended into gets no phase 1.
    if (!root) return Report(kErrGeomUnsupported, 37);
    BlockRef* cursor = nullptr;
    WORD mode = kWalkFirstChild;
    ErrorCode e = 0;
    for (;;) {
        const WORD step = StepBlockTree(root, &cursor, mode);
        int phase;
        if (step == 0) {
            phase = 0;
        } else if (step == 1) {
            // A step of 1 leaves the cursor on the parent; back at the root, or with no cursor at
            // all, the walk is over.
            if (!cursor || cursor == root) break;
            phase = 1;  // back from the node's children, or it had none
        } else {
            e = step;
            break;
        }
        bool descend = false;
        e = visit(context, cursor, phase, &descend);
        if (e) break;
        mode = phase == 0 && descend ? kWalkFirstChild : kWalkNext;
    }
    // Reached with a node in hand when the visitor or a step failed; the reference to it is given
    // back here.
    if (cursor && cursor != root) ReleaseToRef(root, &cursor);
    return e;
}

namespace {

// Carries the sheet and section from the outer nodes to the rows inside them; the walk meets a
// shape, then its section, then the rows, so both are set by the time a row needs them.
struct AddVertexWalk {
    SheetCursor* cursor;
    BlockRef* store;
    WORD page;
    WORD sheet = 0xFFFF;
    BYTE section = 0;
    CGeomPoint point;
    UndoLog* log;
};

ErrorCode VisitAddVertexNode(void* context, BlockRef* node, int phase, bool* descend) {
    AddVertexWalk& w = *static_cast<AddVertexWalk*>(context);
    if (phase != 0) return 0;
    const BYTE* data = node->address;
    const DWORD size = node->size;
    switch (node->type) {
        case kEditTreeShape:
            if (size < 4) return Report(kErrGeomArgument, 38);
            w.sheet = Load<WORD>(data + 2);
            *descend = true;
            return 0;
        case kEditTreeSection:
            if (size < 3) return Report(kErrGeomArgument, 39);
            // Not descending skips all the rows of a section that is not geometry.
            if (Load<WORD>(data) != kEditSectionGeometry) return 0;
            w.section = data[2];
            *descend = true;
            return 0;
        case kEditTreeRow: {
            if (size < 6) return Report(kErrGeomArgument, 40);
            // Rows without the split flag are left alone.
            if (!(Load<WORD>(data + 4) & kEditRowSplit)) return 0;
            const WORD row = Load<WORD>(data + 2);
            SheetCursor target;
            InitSheetCursor(&target, w.store, 0);
            ErrorCode e = SeekSheetCell(&target, w.sheet, w.section, row, kNoCell);
            if (!e) e = SeekLikeCursor(w.cursor, &target);
            ReleaseSheetCursor(&target);
            CGeomPoint local;
            // The command has one point for the whole tree, so it is mapped into each row's own
            // shape afresh; w.point itself must stay unchanged for the next one.
            if (!e) e = MapPointBetweenShapes(&local.x, &local.y, w.point.x, w.point.y, w.page, w.sheet, w.store);
            if (!e) e = SplitSegmentAt(w.cursor, &local, w.log);
            return e;
        }
        default: *descend = true; return 0;
    }
}

}  // namespace

ErrorCode AddVertex(ActionContext* action, const CGeomPoint& point) {
    const GeometryModelServices* model = GeometryServices();
    const SegmentCommandServices* sv = g_services;
    BlockRef* tree = sv && sv->EditTree ? sv->EditTree(action) : nullptr;
    if (!model || !model->ActionStore || !tree) return Report(kErrGeomUnsupported, 41);
    ActionUndo undo(action);
    // The initialisers follow the order of the struct's members: cursor, store, page. Without an
    // ActionParent service the page is 0.
    AddVertexWalk walk{nullptr, model->ActionStore(action), model->ActionParent ? model->ActionParent(action) : WORD(0)};
    walk.point = point;
    walk.log = undo.log;
    ErrorCode e = NewSheetCursor(&walk.cursor, walk.store, 0);
    if (e) return Report(e, 42);
    e = WalkEditTree(tree, VisitAddVertexNode, &walk);
    DeleteSheetCursor(&walk.cursor);
    // Covers the whole walk: when one split fails, those already made by this command are undone
    // too.
    if (e) undo.RollBack();
    return Report(e, 43);
}

// ---------------------------------------------------------------------------
// The handlers.

WORD RunSegmentCommand(ActionContext* action, void* parameter, SegmentCommandBody body, WORD size, WORD level,
                       DWORD setFlags, DWORD clearFlags) {
    const SegmentCommandServices* sv = g_services;
    if (!sv) return kErrGeomUnsupported;
    switch (sv->Phase(action)) {
        // Redo runs the body again from the parameter, so a body must depend on nothing left over
        // from the first run.
        case kPhaseDo:
        case kPhaseRedo:
            return body(action, static_cast<const BYTE*>(parameter), parameter ? sv->ParameterLength(action, parameter) : 0);
        case kPhaseUndo: return sv->UndoAction ? sv->UndoAction(action) : Report(kErrGeomUnsupported, 44);
        case kPhaseDescribe:
            DescribeParameters(parameter, size, setFlags, clearFlags);
            // The level goes into the first two bytes, after DescribeParameters so that it is not
            // overwritten; 0xFFFF means that the command has none.
            if (parameter && level != 0xFFFF) std::memcpy(parameter, &level, sizeof level);
            return 0;
        default: return 0;
    }
}

namespace {

ErrorCode AddSegmentBody(ActionContext* action, const BYTE* parameter, DWORD length) {
    // Points into the parameter, which is why it is used up within this call.
    AddSegmentRecord record;
    const ErrorCode e = ReadAddSegmentRecord(parameter, length, &record);
    return e ? e : AddShapeSegment(action, record);
}

ErrorCode AddVertexBody(ActionContext* action, const BYTE* parameter, DWORD length) {
    if (!parameter || length < kAddVertexRecordSize) return Report(kErrGeomArgument, 45);
    // The two doubles follow a leading word, at offsets 2 and 10.
    const CGeomPoint point(Load<double>(parameter + 2), Load<double>(parameter + 10));
    // The record may come from an add-on or Automation: only a finite point is a place.
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return Report(kErrGeomArgument, 46);
    return AddVertex(action, point);
}

}  // namespace

// The record's length depends on the row type, so no fixed size is given, unlike for Add Vertex.
// In both handlers kPropRepeatable is among the flags to clear, not to set.
WORD AddSegmentCommand(ActionContext* action, void* parameter) {
    return RunSegmentCommand(action, parameter, AddSegmentBody, 0xFFFF, 0xFFFF, 0, kPropRepeatable);
}

WORD AddVertexCommand(ActionContext* action, void* parameter) {
    return RunSegmentCommand(action, parameter, AddVertexBody, static_cast<WORD>(kAddVertexRecordSize), 0xFFFF, 0,
                             kPropRepeatable);
}

void RegisterSegmentCommands(const SegmentCommandServices* services) {
    // The pointer is kept, not a copy, so the table must stay alive. It is stored even when no
    // handlers can be set; after a null, the add handlers answer kErrGeomUnsupported.
    g_services = services;
    if (!services || !services->SetCommandHandler) return;
    services->SetCommandHandler(kCmdAddSegment, AddSegmentCommand);
    services->SetCommandHandler(kCmdAddVertex, AddVertexCommand);
    services->SetCommandHandler(kCmdEditSegment, EditSegmentCommand);
}
PLEXA_SERVICE_TABLE(SegmentCommandServices, g_services);

const SegmentCommandServices* SegmentCommands() { return g_services; }
