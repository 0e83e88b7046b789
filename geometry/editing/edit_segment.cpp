/*
 * Applies one drag to the rows an edit tree names. EditSegment takes an undo mark, opens a cursor
 * and walks the tree with VisitEditNode; shape and section nodes set up their state in phase 0 and
 * finish their work in a later phase, while rows are edited in phase 0. The handlers share
 * EditContext: the shape node turns the drag into the shape's frame, the section node resets the
 * row state, and each geometry row shifts current to previous, so the order of rows matters. A
 * spline stays open in the context until it is committed, and a failed walk is rolled back to the
 * mark.
 */
#include "geometry/editing/edit_segment.h"

#include <cmath>
#include <cstring>

#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/recalc_loop.h"
#include "geometry/base/render_context.h"
#include "geometry/editing/command_records.h"
#include "geometry/editing/row_segment.h"
#include "geometry/editing/segment_commands.h"
#include "geometry/segments/arc_math.h"
#include "geometry/shapes/frame_fit.h"
#include "geometry/shapes/geometry_services.h"
#include "model/shapes/shape_creation.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr SHORT kLine = 32300;
using command_records::Load;
constexpr WORD kRowTransform = 155, kRowEndpoints = 157;
// Stands for "no row visited yet" and equals the default row of EditRowNode. kLastRow is one less,
// so the two cannot be confused.
constexpr WORD kNoRowNode = 0xFFFF;
constexpr WORD kLastRow = 65534;
constexpr ErrorCode kErrOtherSpline = 14;
// Changes of angle or ratio up to these limits leave the ellipse formulas of an elliptical arc
// unwritten.
constexpr double kAngleChange = 4.848136811095371e-6;
constexpr double kRatioChange = 1e-9;
// Bits of what moved of a segment.
constexpr int kStartMoved = 1, kEndMoved = 2, kWholeMoved = 4;

// Success passes through as 0. A failure is reported with the offset of its call, so offset 7
// arrives as 32307.
ErrorCode Report(ErrorCode e, SHORT offset) { return e ? ReportError(e, nullptr, kLine + offset) : 0; }

// Image and type are cleared first, so nothing of an earlier row stays behind. A row too large for
// the image counts as read, because the callers look at cells 0 to 5 at most.
ErrorCode ReadRow(SheetCursor* cursor, BYTE section, WORD row, GeometryRowImage* image, WORD* type) {
    *image = GeometryRowImage{};
    *type = 0;
    ErrorCode e = GetRowWithInheritance(cursor, section, row, image->bytes, sizeof image->bytes, nullptr, type);
    return e == kErrBufferTooSmall ? 0 : e;
}

// Puts the cursor back where it stood, since callers count rows in the middle of an edit. A
// section that cannot be reached has 0 rows; otherwise the last row is the count less 1.
WORD RowCount(SheetCursor* cursor, BYTE section) {
    CellAddress saved;
    GetCursorAddress(cursor, &saved);
    const WORD n = SeekSection(cursor, section) == 0 ? CountRows(cursor) : 0;
    SeekCellAddress(cursor, &saved);
    return n;
}

// The begin and end points of the endpoints row (parent coordinates).
ErrorCode ReadEndpoints(SheetCursor* cursor, CGeomPoint* begin, CGeomPoint* end) {
    // Four cells of 9 bytes, each one byte followed by an f64: begin x at 1, begin y at 10, end x
    // at 19, end y at 28.
    BYTE cells[36] = {};
    WORD type;
    ErrorCode e = GetRowWithInheritance(cursor, kSectionSingleRows, kFrameEndpointsRow, cells, sizeof cells, nullptr,
                                        &type);
    if (e == kErrBufferTooSmall) e = 0;
    if (e) return e;
    *begin = CGeomPoint(Load<double>(cells + 1), Load<double>(cells + 10));
    *end = CGeomPoint(Load<double>(cells + 19), Load<double>(cells + 28));
    return 0;
}

// Asks without a buffer, so the too-small error also proves that the row exists.
bool HasRow(SheetCursor* cursor, BYTE section, WORD row) {
    WORD type = 0;
    const ErrorCode e = GetRowWithInheritance(cursor, section, row, nullptr, 0, nullptr, &type);
    return e == 0 || e == kErrBufferTooSmall;
}

// Does nothing when no spline is open, so callers can commit at any boundary. The drag is applied
// here, to the rows that were marked as moved before.
ErrorCode CommitSegment(EditContext* c) {
    if (!c->segment) return 0;
    return CommitRowSegment(c->drag.x, c->drag.y, c->cursor, c->width, c->height, &c->segment, c->undoLog);
}

// Accepts any row of a spline: the segment is opened from the spline's start row, which is looked
// up first.
ErrorCode OpenSegmentAt(EditContext* c, WORD row) {
    WORD start;
    ErrorCode e = FindSplineStartRow(c->cursor, c->section, row, &start);
    if (!e) e = OpenRowSegment(c->cursor, c->section, start, &c->segment);
    return e;
}

}  // namespace

ErrorCode ReadEditSegmentRecord(const BYTE* record, size_t length, EditSegmentRecord* out) {
    *out = EditSegmentRecord{};
    if (!record || length < kEditSegmentRecordSize) return Report(kErrGeomArgument, 1);
    // A pointer into the caller's bytes, not a copy, so the record must outlive every use of out.
    out->snap = record + 2;
    out->dx = Load<double>(record + 58);
    out->dy = Load<double>(record + 66);
    out->refit = Load<DWORD>(record + 74);
    return 0;
}

// Demands exactly one Geometry section with rows 0, 1 and 2, and no lock on width, begin, end or
// rotation. The two path points are then compared with the shape's ends in local coordinates.
int IsSingleSegmentOneDShape(SheetCursor* cursor) {
    if (!HasRow(cursor, kSectionSingleRows, kFrameEndpointsRow)) return 0;
    const BYTE first = kFirstGeometrySection;
    if (HasRow(cursor, static_cast<BYTE>(first + 1), 0) || !HasRow(cursor, first, 0)) return 0;
    if (!HasRow(cursor, first, 1) || !HasRow(cursor, first, 2) || HasRow(cursor, first, 3)) return 0;
    FrameLocks locks;
    if (ReadFrameLocks(cursor, &locks) == 0) {
        constexpr int kLockBegin = 6, kLockEnd = 7;
        if (locks.LockWidth() || locks.bytes[kLockBegin] || locks.bytes[kLockEnd] || locks.LockRotate()) return 0;
    }
    TransformRow frame;
    CGeomPoint b, e, p1, p2;
    GeometryRowImage image;
    WORD type;
    if (GetShapeXForm(cursor, &frame) || ReadEndpoints(cursor, &b, &e)) return 0;
    // A squared distance, to match the squared distances in near. Ends at (0,0) and (3,4) give 25
    // * 1e-6, so points up to 0.005 apart match, a thousandth of the length.
    const double tol = (e - b).Dot(e - b) * 1e-6;
    double out[2];
    ParentToLocal(frame, b.x, b.y, out);
    b = CGeomPoint(out[0], out[1]);
    ParentToLocal(frame, e.x, e.y, out);
    e = CGeomPoint(out[0], out[1]);
    if (ReadRow(cursor, first, 1, &image, &type)) return 0;
    p1 = CGeomPoint(image.Cell(0), image.Cell(1));
    if (ReadRow(cursor, first, 2, &image, &type)) return 0;
    p2 = CGeomPoint(image.Cell(0), image.Cell(1));
    auto near = [tol](const CGeomPoint& a, const CGeomPoint& z) { return (a - z).Dot(a - z) <= tol; };
    if (near(p2, e) && near(p1, b)) return 1;
    if (near(p2, b) && near(p1, e)) return 2;
    return 0;
}

// Reads the ends as they stand now, so the shape must have been placed before this call. A snap
// whose kind has its low 15 bits clear has nothing to glue to.
ErrorCode GlueMovedEnds(SheetCursor* cursor, const BYTE* snap, UndoLog*) {
    if (!snap || (SnapRecordKind(snap) & 0x7FFF) == 0) return 0;
    CGeomPoint b, e;
    ErrorCode status = ReadEndpoints(cursor, &b, &e);
    if (status) return Report(status, 2);
    const double tol = (std::fabs(e.x - b.x) + std::fabs(e.y - b.y)) * 1e-9;
    const CGeomPoint p = SnapRecordPoint(snap);
    const GeometryModelServices* sv = GeometryServices();
    const SnapPlace* place = reinterpret_cast<const SnapPlace*>(snap);
    // The cursor is handed to MoveShapeEnd, so the sheet is remembered and sought again before the
    // other end is tried.
    const WORD shape = cursor->sheet;
    for (int end = 0; end < 2; ++end) {
        const CGeomPoint& q = end ? e : b;
        if (std::fabs(q.x - p.x) > tol || std::fabs(q.y - p.y) > tol) continue;
        if (!sv || !sv->MoveShapeEnd) return Report(kErrGeomUnsupported, 3);
        if ((status = sv->MoveShapeEnd(cursor, shape, end, place)) != 0) return Report(status, 4);
        if ((status = SeekSheet(cursor, shape)) != 0) return Report(status, 5);
    }
    return 0;
}

// Works from the segment as it stood before the drag: start s0, end end0 and control point k. It
// shifts the ends that move, lets the control point follow, and then picks the row type that suits
// the result. Other row types get their type set and nothing else.
ErrorCode RecomputeDraggedRow(EditContext* c, const GeometryRowImage& image, WORD type, WORD r) {
    GeometryRowRecord& rec = c->row;
    rec.rowType = type;
    if (type != kRowLineTo && type != kRowArcTo && type != kRowEllipticalArcTo) return 0;
    CGeomPoint s;
    ErrorCode e = GetGeometryRowPoint(c->cursor, static_cast<WORD>(r - 1), &s.x, &s.y);
    if (e) return Report(e, 6);
    const CGeomPoint s0 = s, end0(image.Cell(0), image.Cell(1));
    CGeomPoint end = end0;
    const CGeomPoint d = c->drag;
    const double tol = ShapeTolerance(c->width, c->height);
    int moved = 0;
    // The stored point of row r - 1 is taken as standing before the drag, even when that row was
    // edited earlier in the walk, so the drag is added here. Recalculation is off during the
    // section for this reason.
    if (c->previous.row == r - 1 && (c->previous.flags & kEditPointMoves)) {
        s += d;
        moved |= kStartMoved;
    }
    // The control point as the segment stands before the drag.
    CGeomPoint k;
    double angle = 0, ratio = 1;
    const bool current = c->current.row == r;
    const bool handles = current && type == kRowEllipticalArcTo && (c->current.flags & kEditEllipseHandles);
    CGeomPoint handlePoints[3];
    if (type == kRowLineTo) {
        // A line has no control point of its own, so its middle serves: from (0,0) to (4,0) it is
        // (2,0). Dragging the line as a whole bends it from there.
        k = (s0 + end0) * 0.5;
    } else if (type == kRowArcTo) {
        k = ArcPointFromBow(s0, end0, image.Cell(2));
    } else {
        k = CGeomPoint(image.Cell(2), image.Cell(3));
        angle = image.Cell(4);
        ratio = ClampEllipseRatio(image.Cell(5));
        if (handles) EccentricityHandlePoints(s0, end0, k, angle, ratio, handlePoints);
    }
    if (current) {
        if (c->current.flags & kEditPointMoves) {
            moved |= kEndMoved;
            end += d;
        }
        if (c->current.flags & kEditSegmentDragged) moved |= kWholeMoved;
    }
    // Counted afresh to recognise the last row, which in a closed path ends where row 1 does.
    const WORD rows = RowCount(c->cursor, c->section);
    if (c->closed && r == rows - 1 && !c->lastRowDone && !(moved & kEndMoved)) {
        // The closing row follows row 1 by its formulas.
        c->lastRowDone = true;
        moved |= kEndMoved;
        end += d;
    }
    double newAngle = angle, newRatio = ratio;
    CGeomPoint k2 = k;
    // Changes k2 in place according to the bits in moved. The angle is passed for elliptical arcs
    // alone; for other rows there is none to turn.
    FollowChordControlPoint(d.x, d.y, s, end, &k2, type == kRowEllipticalArcTo ? &newAngle : nullptr, moved);
    if (handles) EccentricityFromHandle(d.x, d.y, s0, end0, k, handlePoints, &newAngle, &newRatio, c->current.flags);

    WORD newType = type;
    // The order of the tests matters. A line dragged along its own direction still has its control
    // point on the chord and stays a line; the bend into an elliptical arc is reached once the
    // three points are clearly apart.
    if (IsNearlyCollinear(s.x, s.y, k2.x, k2.y, end.x, end.y))
        newType = kRowLineTo;
    else if (std::fabs(s.x - end.x) <= tol && std::fabs(s.y - end.y) <= tol)
        newType = kRowLineTo;
    else if (type == kRowLineTo && (moved & kWholeMoved))
        newType = kRowEllipticalArcTo;
    rec.rowType = newType;
    if (newType == kRowArcTo) {
        // The arc row stores a bow rather than a point, so the moved control point is turned back
        // into one over the new chord.
        BuildBowFormula(&rec, s.x, s.y, end.x, end.y, BowFromThreePoints(s, end, k2), c->section, r);
    } else if (newType == kRowEllipticalArcTo) {
        // A bent line starts as a circular arc.
        if (type != kRowEllipticalArcTo || std::fabs(newAngle - angle) > kAngleChange ||
            std::fabs(newRatio - ratio) > kRatioChange)
            BuildEllipseFormulas(&rec, type == kRowEllipticalArcTo ? newAngle : 0,
                                 type == kRowEllipticalArcTo ? newRatio : 1, c->section, r, c->width, c->height);
        // Writes the control point into cells 2 and 3. The end point in cells 0 and 1 is not this
        // method's work: EditRow builds it beforehand when the row's own point moves.
        BuildPointFormulas(&rec, k2.x, k2.y, 2, c->width, c->height);
    }
    return 0;
}

namespace {

// Row r's segment after its start point moved.
ErrorCode RefreshRowAfterMove(EditContext* c, WORD r) {
    // The row is affected only through the point before it, so nothing happens unless previous
    // names a row whose point moved. Callers must have set previous first.
    if (!(c->previous.flags & kEditPointMoves)) return 0;
    c->row = GeometryRowRecord{};
    // Resolved at the time of the call, so a section of 5 rows gives row 4.
    if (r == kLastRow) r = static_cast<WORD>(RowCount(c->cursor, c->section) - 1);
    GeometryRowImage image;
    WORD type;
    ErrorCode e = ReadRow(c->cursor, c->section, r, &image, &type);
    if (e) return Report(e, 7);
    // A line row holds just its end point and follows a moved start by itself; arcs carry a bow or
    // control point that must be worked out again.
    if (type != kRowArcTo && type != kRowEllipticalArcTo) return 0;
    if ((e = RecomputeDraggedRow(c, image, type, r)) != 0) return e;
    if ((e = SeekSheetCell(c->cursor, c->sheet, c->section, kNoRow, kNoCell)) != 0) return Report(e, 8);
    return Report(ReplaceGeometryRow(c->cursor, c->row, r, c->undoLog), 9);
}

ErrorCode EditRow(EditContext* c) {
    c->row = GeometryRowRecord{};
    const WORD r = c->current.row;
    GeometryRowImage image;
    WORD type;
    ErrorCode e = ReadRow(c->cursor, c->section, r, &image, &type);
    if (e) return Report(e, 10);
    if (type == kRowSplineStart || type == kRowSplineKnot) {
        if (c->segment) {
            // Rows of a spline are only marked, not written. The other-spline error means that row
            // r lies outside the open one, which is then committed before the next is opened.
            e = MarkSplineRowMoved(c->segment, c->sheet, c->section, r, 0);
            if (e != kErrOtherSpline) return e;
            if ((e = CommitSegment(c)) != 0) return e;
        }
        if ((e = OpenSegmentAt(c, r)) != 0) return e;
        return MarkSplineRowMoved(c->segment, c->sheet, c->section, r, 0);
    }
    // A row that is not part of a spline ends the pending one, whose changes must be written
    // before this row is read as a neighbour.
    if ((e = CommitSegment(c)) != 0) return e;
    // The row before a spline holds its control point 0.
    if (HasRow(c->cursor, c->section, static_cast<WORD>(r + 1))) {
        GeometryRowImage next;
        WORD nextType;
        if (ReadRow(c->cursor, c->section, static_cast<WORD>(r + 1), &next, &nextType) == 0 &&
            nextType == kRowSplineStart) {
            if ((e = OpenRowSegment(c->cursor, c->section, static_cast<WORD>(r + 1), &c->segment)) != 0) return e;
            if ((e = MarkSplineRowMoved(c->segment, c->sheet, c->section, r, type == kRowStart ? 1 : 0)) != 0)
                return e;
            // A start row is left wholly to the spline segment. A line or arc row before a spline
            // goes on to be rebuilt below as well.
            if (type == kRowStart) return 0;
        }
    }
    const WORD rows = RowCount(c->cursor, c->section);
    // The last row of a closed path keeps its point cells: plain coordinates there would replace
    // the formulas that tie it to row 1.
    if ((c->current.flags & kEditPointMoves) && !(c->closed && r == rows - 1))
        BuildPointFormulas(&c->row, image.Cell(0) + c->drag.x, image.Cell(1) + c->drag.y, 0, c->width, c->height);
    if ((e = RecomputeDraggedRow(c, image, type, r)) != 0) return e;
    if ((e = SeekSheetCell(c->cursor, c->sheet, c->section, kNoRow, kNoCell)) != 0) return Report(e, 11);
    return Report(ReplaceGeometryRow(c->cursor, c->row, r, c->undoLog), 12);
}

// Recalculation stays off until both the placing and the gluing are done, and is switched on again
// after a failure too. The first error is the one returned.
ErrorCode MoveOneDEnds(EditContext* c) {
    if (!(c->endpointFlags & (kEditBeginMoves | kEditEndMoves))) return 0;
    SetRecalcOff(1);
    CGeomPoint b, e;
    ErrorCode status = ReadEndpoints(c->cursor, &b, &e);
    // The endpoints are in parent coordinates, so the drag is taken from the record and not from
    // c->drag, which is in the shape's frame.
    const CGeomPoint d(c->record.dx, c->record.dy);
    if (c->endpointFlags & kEditBeginMoves) b += d;
    if (c->endpointFlags & kEditEndMoves) e += d;
    if (!status) status = PlaceOneDShape(c->cursor, b.x, b.y, e.x, e.y, c->undoLog);
    if (!status) status = GlueMovedEnds(c->cursor, c->record.snap, c->undoLog);
    const ErrorCode on = SetRecalcOff(0);
    return Report(status ? status : on, 13);
}

ErrorCode ShapeNode(EditContext* c, const BYTE* data, DWORD size, int phase, bool* descend) {
    if (phase == 0) {
        if (size < 4) return Report(kErrGeomArgument, 14);
        c->sheet = Load<WORD>(data + 2);
        ErrorCode e = SeekSheet(c->cursor, c->sheet);
        if (e) return Report(e, 15);
        // Must be asked before any row changes, because it compares the path with the ends where
        // they still lie.
        c->singleSegment = IsSingleSegmentOneDShape(c->cursor);
        TransformRow frame;
        if ((e = GetShapeXForm(c->cursor, &frame)) != 0) return e;
        c->width = frame.Width.value;
        c->height = frame.Height.value;
        double v[2];
        ParentToLocalVector(frame, c->record.dx, c->record.dy, v);
        // Converted as a vector, so the shape's position does not enter into it.
        c->drag = CGeomPoint(v[0], v[1]);
        c->endpointFlags = 0;
        *descend = true;
        return 0;
    }
    if (c->current.row == kNoRowNode) return 0;
    ErrorCode e = SeekSheet(c->cursor, c->sheet);
    // Without moved endpoints the shape follows its geometry: a single segment is placed on its
    // line, with 1 passed when it is drawn from end to begin, and any other shape gets new bounds.
    // Otherwise the flagged endpoints themselves are moved.
    if (!e && c->endpointFlags == 0 && c->record.refit) {
        if (c->singleSegment) {
            e = PlaceOneDShapeOnLine(c->cursor, c->singleSegment == 2 ? 1 : 0, c->undoLog);
            if (!e) e = GlueMovedEnds(c->cursor, c->record.snap, c->undoLog);
        } else {
            e = UpdateShapeBounds(c->cursor, c->undoLog);
        }
    } else if (!e) {
        e = MoveOneDEnds(c);
    }
    c->current = EditRowNode{};
    return e;
}

// Handles the fixed and Geometry kinds; for others descend is left untouched. Leaving a Geometry
// section runs in a set order: commit the open spline, refresh the rows behind the last edited
// one, switch recalculation on, then close a nearly closed path.
ErrorCode SectionNode(EditContext* c, const BYTE* data, DWORD size, int phase, bool* descend) {
    if (size < 3) return Report(kErrGeomArgument, 16);
    const WORD kind = Load<WORD>(data);
    if (kind != kEditSectionFixed && kind != kEditSectionGeometry) return 0;
    const bool geometry = kind == kEditSectionGeometry;
    if (phase == 0) {
        c->section = geometry ? data[2] : kSectionSingleRows;
        ErrorCode e = SeekSheetCell(c->cursor, c->sheet, c->section, kNoRow, kNoCell);
        if (e) return Report(e, 17);
        c->previous = c->current = EditRowNode{};
        c->closed = false;
        c->lastRowDone = false;
        *descend = true;
        if (geometry) {
            SetRecalcOff(1);
            // Remembered so that EditSegment can switch recalculation on again if the walk stops
            // before this section is left.
            c->recalcOff = true;
        }
        return 0;
    }
    if (!geometry) return 0;
    ErrorCode e = 0;
    const WORD rows = RowCount(c->cursor, c->section);
    // When a closed path ends in a spline knot, its closing vertex has to move too, so the spline
    // is opened if no row has done so.
    if (c->closed && rows > 1) {
        GeometryRowImage image;
        WORD type;
        if (ReadRow(c->cursor, c->section, static_cast<WORD>(rows - 1), &image, &type) == 0 && type == kRowSplineKnot) {
            if (!c->segment) e = OpenSegmentAt(c, static_cast<WORD>(rows - 1));
            if (!e) e = MarkClosingVertexMoved(c->segment);
        }
    }
    if (!e) e = CommitSegment(c);
    // RefreshRowAfterMove looks at previous, so the last edited row is moved there. If that is row
    // 2 of 5 rows, row 3 is refreshed, and the last row too when the path is closed.
    c->previous = c->current;
    if (!e && c->previous.row != kNoRowNode && c->previous.row + 1 < rows) {
        e = RefreshRowAfterMove(c, static_cast<WORD>(c->previous.row + 1));
        if (!e && c->closed) e = RefreshRowAfterMove(c, kLastRow);
    }
    // Reached with an error pending as well, so a failure above does not leave recalculation off.
    c->recalcOff = false;
    const ErrorCode on = SetRecalcOff(0);
    if (!e) e = on;
    if (!e) e = SeekSheetCell(c->cursor, c->sheet, c->section, kNoRow, kNoCell);
    if (!e) e = CloseNearlyClosedPath(c->cursor, c->undoLog);
    return e;
}

ErrorCode RowNode(EditContext* c, const BYTE* data, DWORD size, int phase) {
    if (phase != 0) return 0;
    if (size < 6) return Report(kErrGeomArgument, 18);
    EditRowNode node{Load<WORD>(data), Load<WORD>(data + 2), Load<WORD>(data + 4)};
    switch (node.type) {
        case kRowTransform:
        // Gathered apart from the geometry rows, because value 16 means a moving begin point here
        // but an ellipse handle there.
        case kRowEndpoints: c->endpointFlags |= node.flags; return 0;
        case kRowStart:
        case kRowLineTo:
        case kRowArcTo:
        case kRowEllipticalArcTo:
        case kRowSplineStart:
        case kRowSplineKnot: break;
        default: return 0;
    }
    if (!IsGeometrySection(c->section)) return 0;
    c->previous = c->current;
    c->current = node;
    // Asked before row 1 is edited, while the path still stands as it was.
    if (node.row == 1) c->closed = IsClosedSection(c->cursor, c->section);
    ErrorCode e = 0;
    // Catches a gap in the edited rows. After row 2 comes row 5: row 3 is not in the tree, yet its
    // start moved with row 2 and it is refreshed now. Had row 3 come next, EditRow would have
    // dealt with it.
    if (c->previous.row != kNoRowNode && node.row != c->previous.row + 1)
        e = RefreshRowAfterMove(c, static_cast<WORD>(c->previous.row + 1));
    return e ? e : EditRow(c);
}

// Nodes of other types carry no work and are simply descended into.
ErrorCode VisitEditNode(void* context, BlockRef* node, int phase, bool* descend) {
    EditContext* c = static_cast<EditContext*>(context);
    switch (node->type) {
        case kEditTreeShape: return ShapeNode(c, node->address, node->size, phase, descend);
        case kEditTreeSection: return SectionNode(c, node->address, node->size, phase, descend);
        case kEditTreeRow: return RowNode(c, node->address, node->size, phase);
        default:
            if (phase == 0) *descend = true;
            return 0;
    }
}

}  // namespace

ErrorCode EditSegment(ActionContext* action, const EditSegmentRecord& record) {
    const GeometryModelServices* model = GeometryServices();
    const SegmentCommandServices* sv = SegmentCommands();
    BlockRef* tree = sv && sv->EditTree ? sv->EditTree(action) : nullptr;
    if (!model || !model->ActionStore || !tree) return Report(kErrGeomUnsupported, 19);
    EditContext c;
    c.record = record;
    c.undoLog = model->ActionUndoLog ? model->ActionUndoLog(action) : nullptr;
    // Taken before the first change, so that a roll-back to it covers the whole walk.
    const int mark = c.undoLog && model->GetUndoMark ? model->GetUndoMark(c.undoLog) : 0;
    ErrorCode e = NewSheetCursor(&c.cursor, model->ActionStore(action), 0);
    if (e) return Report(e, 20);
    e = WalkEditTree(tree, VisitEditNode, &c);
    DeleteSheetCursor(&c.cursor);
    if (e) {
        if (c.undoLog && model->UndoToMark) model->UndoToMark(c.undoLog, mark);
        // After a failure a spline may still be open and uncommitted; it is released without being
        // written.
        ReleaseGeomObject(&c.segment);
    }
    // A walk stopped inside a Geometry section left recalculation off.
    if (c.recalcOff) SetRecalcOff(0);
    return Report(e, 21);
}

// Hands the shared command runner the record size and a handler that decodes the parameter before
// editing, so a short record changes nothing.
WORD EditSegmentCommand(ActionContext* action, void* parameter) {
    constexpr WORD kLevelOperand = 4;
    constexpr DWORD kPropRepeatable = 8;
    return RunSegmentCommand(
        action, parameter,
        [](ActionContext* a, const BYTE* p, DWORD length) -> ErrorCode {
            EditSegmentRecord record;
            const ErrorCode e = ReadEditSegmentRecord(p, length, &record);
            return e ? e : EditSegment(a, record);
        },
        static_cast<WORD>(kEditSegmentRecordSize), kLevelOperand, kPropRepeatable, 0);
}
