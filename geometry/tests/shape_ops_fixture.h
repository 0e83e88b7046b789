// Shapes in memory for the shape operations: polygons, circles and closed
// splines as CShape objects, and the runs of an operation up to its result
// contours.
#pragma once

#include <cmath>
#include <vector>

#include "core/component/class_table.h"
#include "geometry/segments/arc_segment.h"
#include "geometry/shapes/geom_path.h"
#include "geometry/shapes/geom_shape.h"
#include "geometry/segments/line_segment.h"
#include "geometry/segments/param_curve.h"
#include "geometry/base/point_array.h"
#include "geometry/operations/shape_operation.h"

namespace shape_ops_test {

using Poly = std::vector<CGeomPoint>;

inline IGeomShape* NewShape() {
    // The shape class is created by class id only: this reference keeps its
    // object file, and so its registration, in the program.
    static auto* volatile keepShapeClass = &CreateShapeGeometry;
    (void)keepShapeClass;
    IGeomShape* s = nullptr;
    if (FAILED(CreateRegisteredObject(CLSID_CShape, nullptr, IID_IGeomShape, reinterpret_cast<void**>(&s)))) return nullptr;
    return s;
}

// A path of the segments (taken over), filled; false when a step fails.
inline bool AddPathOf(IGeomShape* shape, const std::vector<CSegment*>& segments, int filled = 1) {
    IGeomPath* p = NewGeomPath();
    if (!p) return false;
    for (CSegment* s : segments)
        if (!s || FAILED(p->AddSegment(s))) {
            p->Release();
            return false;
        }
    p->UpdateClosed();
    p->SetFlags(filled, 0);
    if (FAILED(shape->AddPath(p))) {
        p->Release();
        return false;
    }
    return true;
}

// The lines through the points in order; closed adds the line back to the first.
inline std::vector<CSegment*> Lines(const Poly& pts, bool closed = true) {
    std::vector<CSegment*> out;
    const size_t n = pts.size();
    for (size_t i = 0; i + (closed ? 0 : 1) < n; ++i) {
        ErrorCode e;
        auto* l = new CLineSegment(pts[i], pts[(i + 1) % n], &e);
        if (e) {
            delete l;
            l = nullptr;
        }
        out.push_back(l);
    }
    return out;
}

inline Poly Rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

inline IGeomShape* PolygonShape(std::initializer_list<Poly> polys) {
    IGeomShape* s = NewShape();
    for (const Poly& p : polys)
        if (!s || !AddPathOf(s, Lines(p))) return s;
    return s;
}

inline CSegment* Circle(double cx, double cy, double r) {
    ErrorCode e;
    auto* a = new CEllipticalArc(CGeomPoint(cx, cy), r, r, 0, &e);
    if (e) {
        delete a;
        return nullptr;
    }
    return a;
}

// A closed cubic through the points (the first repeated at the end).
inline CSegment* ClosedSpline(const Poly& pts) {
    ErrorCode e;
    CPointArray q;
    CParamList u;
    for (size_t i = 0; i <= pts.size(); ++i) {
        q.Add(pts[i % pts.size()]);
        u.Append(static_cast<double>(i));
    }
    auto* c = new CParamCurve(q, u, 1, &e);
    if (e) {
        delete c;
        return nullptr;
    }
    return c;
}

// Feeds the shapes to a new operation for the command; null on failure.
inline CShapeOperation* RunOperation(WORD command, std::initializer_list<IGeomShape*> shapes, double tolerance,
                            ErrorCode* result) {
    CShapeOperation* op = nullptr;
    *result = MakeShapeOperation(command, tolerance, &op);
    WORD id = 1;
    for (IGeomShape* s : shapes)
        if (!*result) *result = op->AddShape(nullptr, s, id++);
    if (!*result) *result = op->BuildResult();
    for (IGeomShape* s : shapes) s->Release();
    return op;
}

inline double Area(const CContourList& list) {
    double a = NAN;
    ContourListArea(list, &a);
    return a;
}

inline CGeomPoint Start(const CContour& c) {
    CGeomPoint s, e;
    c.GetEndPoints(&s, &e);
    return s;
}

inline CGeomPoint End(const CContour& c) {
    CGeomPoint s, e;
    c.GetEndPoints(&s, &e);
    return e;
}

}  // namespace shape_ops_test
