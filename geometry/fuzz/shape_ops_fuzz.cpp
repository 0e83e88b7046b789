// Runs one of the seven shape operations on up to three small shapes drawn
// from the input: paths of up to four connected lines, circular arcs and
// interpolating splines on a coarse grid, closed or open. The operation
// builds its result contours; Finish then fails at making a shape (no shape
// model is registered), which hands the contours to a shape object first.
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/component/class_table.h"
#include "geometry/segments/arc_segment.h"
#include "geometry/shapes/geom_path.h"
#include "geometry/shapes/geom_shape.h"
#include "geometry/segments/line_segment.h"
#include "geometry/segments/param_curve.h"
#include "geometry/base/point_array.h"
#include "geometry/operations/shape_operation.h"

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    // A grid coordinate in [-8, 8) by quarters.
    double Coordinate() { return static_cast<int8_t>(Byte()) / 16.0; }
    CGeomPoint Point() {
        double x = Coordinate();
        return CGeomPoint(x, Coordinate());
    }
};

CSegment* MakeSegment(Input& in, const CGeomPoint& from, const CGeomPoint& to) {
    ErrorCode e = 0;
    CSegment* s = nullptr;
    switch (in.Byte() % 3) {
        case 0:
            s = new CLineSegment(from, to, &e);
            break;
        case 1:
            s = new CEllipticalArc(from, in.Point(), to, 0, 1, &e);
            break;
        default: {
            CPointArray q;
            CParamList u;
            CGeomPoint mid = in.Point();
            q.Add(from);
            q.Add(mid);
            q.Add(to);
            u.Append(0);
            u.Append(Distance(from, mid) + 0.01);
            u.Append(u[1] + Distance(mid, to) + 0.01);
            s = new CParamCurve(q, u, 0, &e);
        }
    }
    if (s && e) {
        delete s;
        s = nullptr;
    }
    return s;
}

IGeomShape* MakeShape(Input& in) {
    IGeomShape* shape = nullptr;
    if (FAILED(CreateRegisteredObject(CLSID_CShape, nullptr, IID_IGeomShape, reinterpret_cast<void**>(&shape))) ||
        !shape)
        return nullptr;
    const int paths = 1 + in.Byte() % 2;
    for (int p = 0; p < paths; ++p) {
        const uint8_t head = in.Byte();
        const int segments = 1 + head % 4;
        const bool closed = head & 0x10;
        IGeomPath* path = NewGeomPath();
        if (!path) break;
        const CGeomPoint start = in.Point();
        CGeomPoint at = start;
        for (int k = 0; k < segments; ++k) {
            CGeomPoint to = closed && k == segments - 1 ? start : in.Point();
            CSegment* s = MakeSegment(in, at, to);
            if (!s) continue;
            CGeomPoint end;
            s->PointAt(s->t1, &end);
            if (FAILED(path->AddSegment(s))) break;
            at = end;
        }
        path->UpdateClosed();
        path->SetFlags(closed ? 1 : 0, 0);
        if (FAILED(shape->AddPath(path))) path->Release();
    }
    return shape;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256) return 0;
    static const WORD kCommands[] = {kCmdUnion, kCmdIntersect, kCmdSubtract, kCmdCombine,
                                     kCmdFragment, kCmdTrim, kCmdJoin};
    // The shape class is created by class id only: this reference keeps its
    // object file, and so its registration, in the program.
    static auto* volatile keepShapeClass = &CreateShapeGeometry;
    (void)keepShapeClass;
    Input in{data, size};
    const uint8_t head = in.Byte();
    const WORD command = kCommands[head % 7];
    const double tolerance = (head & 0x80) ? 0.01 : 0.001;
    CShapeOperation* raw = nullptr;
    if (MakeShapeOperation(command, tolerance, &raw) != 0) __builtin_trap();
    std::unique_ptr<CShapeOperation> op(raw);
    const int shapes = 1 + in.Byte() % 3;
    ErrorCode e = 0;
    for (int i = 0; i < shapes && !e; ++i) {
        IGeomShape* s = MakeShape(in);
        if (!s) return 0;
        e = op->AddShape(nullptr, s, static_cast<WORD>(i + 1));
        s->Release();
    }
    if (!e) op->Finish(0, nullptr, 0, 1);
    return 0;
}
