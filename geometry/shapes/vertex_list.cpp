/*
 * Turns a shape's paths into a flat list of items that callers read by index. BuildVertexList
 * walks the paths and appends fill points, then arrowheads, then the stroked segments. A segment
 * works in two steps: MakeVertexNode plans how many items it gives, and MakeVertexItem then makes
 * item k, counted from 1, out of that plan, so both must agree on the numbering. The newFigure
 * flag travels from segment to segment, and the one that finds it set puts a start marker before
 * its vertices.
 */
#include "geometry/shapes/vertex_list.h"

#include <cmath>

#include "core/component/class_table.h"
#include "geometry/segments/arc_segment.h"
#include "geometry/base/geom_context.h"
#include "geometry/segments/knot_vector.h"
#include "geometry/segments/line_segment.h"
#include "geometry/segments/param_curve.h"

PLX_DEFINE_CLASS(CVertList, CVCOMObject, CLSID_CVertList, IID_IVertexList, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CVertList)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_IVertexList, IVertexList)
PLX_INTERFACE_MAP_END()

namespace {

// The plan of `pieces` equal pieces over the range.
INT PlanPieces(const CSegment& s, INT pieces, INT* newFigure, VertexNode** out) {
    VertexNode* node = new VertexNode();
    *out = node;
    // The flag is used up here, so the next segment goes on in the same figure. A line counts 2
    // items when it opens a figure and 1 otherwise; its end is not counted, because the next
    // segment starts there.
    const INT start = *newFigure ? 1 : 0;
    *newFigure = 0;
    if (!node) return 0;
    node->t0 = s.t0;
    node->dt = (s.t1 - s.t0) / pieces;
    node->newFigure = start;
    node->count = pieces + start;
    return node->count;
}

// The vertex index of item k, or -1 for the figure start.
INT VertexIndex(INT k, const VertexNode& node) { return node.newFigure ? (k == 1 ? -1 : k - 2) : k - 1; }

CVertexItem* VertexAt(const CSegment& s, double t, double bulge) {
    CGeomPoint p;
    if (s.PointAt(t, &p) != 0) return nullptr;
    return new CVertexItem(kVertexPoint, p.x, p.y, bulge);
}

}  // namespace

// --- the segments' plans ---------------------------------------------------------

INT CSegment::MakeVertexNode(INT* newFigure, VertexNode** node) { return PlanPieces(*this, 10, newFigure, node); }

CVertexItem* CSegment::MakeVertexItem(INT k, const VertexNode& node) const {
    const INT i = VertexIndex(k, node);
    if (i < 0) return new CVertexItem(kVertexStrokeStart, 0, 0, 0);
    // An index equal to the number of pieces gives the segment's end: with 10 pieces opening a
    // figure, count is 11, and item 12 has i = 10 and t = t1. BuildVertexList relies on this for
    // item m + 1.
    return VertexAt(*this, node.t0 + i * node.dt, 0);
}

INT CLineSegment::MakeVertexNode(INT* newFigure, VertexNode** node) { return PlanPieces(*this, 1, newFigure, node); }

CVertexItem* CLineSegment::MakeVertexItem(INT k, const VertexNode& node) const {
    return CSegment::MakeVertexItem(k, node);
}

INT CCircularArc::MakeVertexNode(INT* newFigure, VertexNode** node) { return PlanPieces(*this, 1, newFigure, node); }

CVertexItem* CCircularArc::MakeVertexItem(INT k, const VertexNode& node) const {
    // The start marker and the end vertex carry no bulge, as no piece of this arc starts there.
    if (VertexIndex(k, node) != 0) return CSegment::MakeVertexItem(k, node);
    // The bulge is the tangent of a quarter of the sweep: a half circle gives tan(pi / 4) = 1.
    double bulge = std::tan((t1 - t0) / 4);
    if (Cross(axisU, axisV) < 0) bulge = -bulge;  // runs clockwise
    return VertexAt(*this, t0, bulge);
}

// The piece count follows the parameter range, not the length: a half turn gives 8 pieces, a
// quarter turn 4.
INT CEllipticalArc::MakeVertexNode(INT* newFigure, VertexNode** node) {
    // About pi / 8 a piece; an arc shorter than pi / 16 still has one.
    INT n = static_cast<INT>(std::floor(8 * (t1 - t0) / kArcPi + 0.5));
    if (n < 1) n = 1;
    return PlanPieces(*this, n, newFigure, node);
}

CVertexItem* CEllipticalArc::MakeVertexItem(INT k, const VertexNode& node) const {
    const INT j = VertexIndex(k, node);
    if (j < 0) return CSegment::MakeVertexItem(k, node);
    const double ta = node.t0 + j * node.dt, tb = ta + node.dt;
    CGeomPoint p, da, pb, db;
    if (PointAndTangent(ta, &p, &da) != 0 || PointAndTangent(tb, &pb, &db) != 0) return nullptr;
    // Each piece is passed on as a circular one that turns by the angle between its end tangents.
    // Without a usable angle theta stays 0, and the piece becomes straight.
    double theta = 0;
    if (da.AngleTo(db, &theta) != 0) theta = 0;
    double bulge = std::tan(theta / 4);
    if (Cross(da, db) * Cross(axisU, axisV) < 0) bulge = -bulge;
    return new CVertexItem(kVertexPoint, p.x, p.y, bulge);
}

// This changes the curve itself, not just the plan, so it must run on a copy, as BuildVertexList
// does. If the cubic cannot be built, the curve keeps its own data and is planned from that.
INT CParamCurve::MakeVertexNode(INT* newFigure, VertexNode** node) {
    if (knots && controlPoints && controlPoints->count >= 2) {
        // A uniform cubic with twice the control points in place of the curve.
        const INT n = 2 * controlPoints->count;
        const bool periodic = period != 0;
        ErrorCode e;
        CParamCurve* cubic = n <= kMaxKnots ? new CParamCurve(3, n, &e) : nullptr;
        if (cubic && e == 0) {
            // At least 2 control points make n at least 4, so the divisor is never below 1. For an
            // open curve over 0 to 5 with 4 control points, n is 8, h is 1 and the knots are 0, 0,
            // 0, 0, 1, 2, 3, 4.
            const double h = (t1 - t0) / (n - 3);
            for (INT i = 0; i < n && e == 0; ++i)
                e = cubic->knots->Append(i >= 3 ? t0 + (i - 3) * h : periodic ? t0 - (3 - i) * h : t0);
            if (e == 0) {
                // The period reaches from the first knot to t1: 5 in that open example, but 8 when
                // periodic, where the knots begin at -3.
                cubic->knots->period = t0 + (n - 3) * h - cubic->knots->KnotAt(0);
                for (INT i = 0; i < n; ++i) (*cubic->controlPoints)[i] = CGeomPoint(0, 0);
                e = cubic->FinishCurve();
            }
            if (e == 0) e = cubic->InterpolateFromCurve(*this, 0, n);
            if (e == 0) SwapCurveData(cubic);
        }
        delete cubic;
    }
    const INT start = *newFigure ? 1 : 0;
    *newFigure = 0;
    VertexNode* plan = new VertexNode();
    *node = plan;
    if (!plan || !controlPoints || controlPoints->count < 1) return 0;
    // The count is read after the swap, so it is normally the doubled one.
    const INT p = controlPoints->count, s = 5 * p;
    plan->t0 = t0;
    // Dividing by s - 1 puts the first sample on t0 and the last on t1.
    plan->dt = (t1 - t0) / (s - 1);
    plan->newFigure = start;
    plan->controlCount = p;
    plan->count = p + s + start;
    return plan->count;
}

// Items after the marker run: first control point, s samples, remaining control points. With p = 8
// and s = 40, j = 1 is control point 0, 2 to 41 are samples, and 42 to 48 are control points 1 to
// 7. Item m + 1 falls past the end and gives null, as the samples already hold the end point.
CVertexItem* CParamCurve::MakeVertexItem(INT k, const VertexNode& node) const {
    if (node.newFigure && k == 1) return new CVertexItem(kVertexSplineStart, 0, 0, 0);
    const INT j = node.newFigure ? k - 1 : k, p = node.controlCount, s = 5 * p;
    if (!controlPoints || p > controlPoints->count) return nullptr;
    if (j == 1) return new CVertexItem(kVertexControl, (*controlPoints)[0].x, (*controlPoints)[0].y, 0);
    if (j >= 2 && j <= s + 1) {
        CGeomPoint q;
        if (PointAt(node.t0 + (j - 2) * node.dt, &q) != 0) return nullptr;
        return new CVertexItem(kVertexSample, q.x, q.y, 0);
    }
    if (j >= s + 2 && j <= s + p) {
        const CGeomPoint& c = (*controlPoints)[j - s - 1];
        return new CVertexItem(kVertexControl, c.x, c.y, 0);
    }
    return nullptr;
}

// --- the list ----------------------------------------------------------------------

void CVertList::Add(CVertexItem* item) {
    if (!item) return;
    // The list owns an item once it is appended; a refused one must be freed here or it leaks.
    if (items.Append(item) != 0) delete item;
    itemCount = items.count;
}

ErrorCode CVertexSink::BeginFigure() {
    list->Add(new CVertexItem(startKind, 0, 0, 0));
    return 0;
}

ErrorCode CVertexSink::AddPoint(CGeomPoint p, double) {
    list->Add(new CVertexItem(pointKind, p.x, p.y, 0));
    return 0;
}

STDMETHODIMP CVertList::GetItem(INT index, INT* kind, double* a, double* b, double* c) {
    // Automation clients pass the index: one outside the list reads nothing.
    if (index < 0 || index >= items.count) {
        *kind = 0;
        *a = *b = *c = 0;
        // Kind 0 is also a stroke start, so a caller has to tell the two apart by the result code.
        return E_UNEXPECTED;
    }
    static_cast<const CVertexItem*>(items[index])->GetValues(kind, a, b, c);
    return S_OK;
}

// Items are added behind those already in the list; nothing is cleared first, so a second call on
// the same object extends it.
STDMETHODIMP CVertList::BuildVertexList(IGeomShape* shape, INT withFill, double tolerance) {
    const INT n = shape->GetPathCount();
    if (n == 0) return S_OK;
    LineFormatRow line{};
    FillFormatBytes fill{};
    double scale = 1;
    shape->GetStyle(&line, &fill, &scale);
    for (INT i = 0; i < n; ++i) {
        IGeomPath* path = shape->GetPath(i);
        if (!path) continue;
        CPath* object = path->GetPathObject();
        if (object->segments.count == 0 || object->hidden) {
            path->Release();
            continue;
        }
        // n counts hidden and empty paths too, so a second path of any sort turns the fill off.
        if (withFill && object->closed && n == 1 && fill.FillPattern != 0) {
            if (IGeomContext* context = NewGeomContext(tolerance)) {
                CVertexFillSink sink(this);
                path->FlattenPath(context, &sink);
                context->Release();
            }
        }
        if (!object->closed && line.LinePattern != 0 && (line.BeginArrow || line.EndArrow)) {
            if (IGeomContext* context = NewGeomContext(tolerance)) {
                context->SetScaleRatio(scale);
                CVertexStrokeSink stroke(this);
                CVertexFillSink filled(this);
                const BYTE arrows[2] = {line.BeginArrow, line.EndArrow};
                for (INT end = 0; end < 2; ++end)
                    if (arrows[end])
                        path->AddArrowhead(context, end, arrows[end], line.arrowSize, line.LineWeight.value, &stroke,
                                           &filled);
                context->Release();
            }
        }
        if (line.LinePattern != 0) {
            INT hasSpline = 0;
            if (object->closed)
                for (INT j = 0; j < object->segments.count; ++j)
                    if (object->Segment(j)->GetKind() == kSegmentBSpline) hasSpline = 1;
            // A closed path without splines is announced by one marker and needs no repeated end
            // vertex: a square gives the marker, a stroke start and 4 vertices.
            const bool marked = object->closed && !hasSpline;
            if (marked) Add(new CVertexItem(kVertexClosed, 0, 0, 0));
            INT newFigure = 1;
            for (INT j = 0; j < object->segments.count; ++j) {
                CSegment* copy = nullptr;
                if (FAILED(path->GetSegmentCopy(j, nullptr, &copy)) || !copy) continue;
                // In a closed path with a spline, every segment becomes a figure of its own, since
                // spline and vertex items have different start markers.
                newFigure = newFigure || hasSpline;
                VertexNode* node = nullptr;
                const INT m = copy->MakeVertexNode(&newFigure, &node);
                if (node) {
                    for (INT k = 1; k <= m; ++k) Add(copy->MakeVertexItem(k, *node));
                    // Adds the end vertex that no following segment will supply. Two joined lines
                    // in an open path give a stroke start and 3 vertices, the last one from here.
                    if (hasSpline || (j == object->segments.count - 1 && !marked))
                        Add(copy->MakeVertexItem(m + 1, *node));
                }
                delete node;
                delete copy;
            }
        }
        path->Release();
    }
    return S_OK;
}
