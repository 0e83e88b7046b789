// Entities to shapes: the dispatch on the entity type and the geometry of
// lines, arcs, circles, solids and traces, polylines, points and inserts,
// with every cell formula the converter writes.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "addons/cadcnv/convert/converter.h"
#include "addons/cadcnv/convert/dimensions.h"
#include "platform/oleaut/safearray.h"

namespace {

// Turns one drawing entity into one shape, on the page or, while a block is being built, in the
// open master copy. ConvertEntity and ConvertPolylineEntity test the entity's layer status and
// space, hand it to a converter and put the result on its layer. Arcs, solids and curved polylines
// start as a plain line or rectangle whose geometry rows are then rewritten in terms of Width and
// Height, so they scale with the shape. A return of 0 with a null *out means nothing was made;
// other values are errors. Inserts go through the block code, which calls back here for the
// block's own entities.
constexpr double kPi = 3.14159265358979323846;
// A polyline may have exactly 1000 stored vertices; the 1001st is still stored, and that is what
// takes the count over the limit.
constexpr int kMaxVertices = 1000;

// The edited master wins over the page, so block contents never land on the page itself. One of
// the two must be set when this or the next three helpers run.
HRESULT DrawLineOn(ConverterContext* c, double x1, double y1, double x2, double y2, IShapeProxy** s) {
    return c->editedMaster ? c->editedMaster->DrawLine(x1, y1, x2, y2, s) : c->page->DrawLine(x1, y1, x2, y2, s);
}
HRESULT DrawRectangleOn(ConverterContext* c, double x1, double y1, double x2, double y2, IShapeProxy** s) {
    return c->editedMaster ? c->editedMaster->DrawRectangle(x1, y1, x2, y2, s) : c->page->DrawRectangle(x1, y1, x2, y2, s);
}
HRESULT DrawOvalOn(ConverterContext* c, double x1, double y1, double x2, double y2, IShapeProxy** s) {
    return c->editedMaster ? c->editedMaster->DrawOval(x1, y1, x2, y2, s) : c->page->DrawOval(x1, y1, x2, y2, s);
}
HRESULT DropOn(ConverterContext* c, IUnknown* what, double x, double y, IShapeProxy** s) {
    return c->editedMaster ? c->editedMaster->Drop(what, x, y, s) : c->page->Drop(what, x, y, s);
}

// Accepts a normal along plus or minus Z, so mirrored entities pass and tilted ones, which would
// project to ellipses, do not. If the normal can't be read, the default (0, 0, 1) counts as flat.
bool Flat(DXEGRIP entity) {
    double n[3] = {0, 0, 1};
    DXE_GetEntityNormal(entity, n);
    return n[0] == 0 && n[1] == 0;
}

int ConvertLine(ConverterContext* c, DXEGRIP e, DXEGRIP insert, IShapeProxy** out) {
    double a[3], b[3];
    if (!DXE_GetLineStart(e, a) || !DXE_GetLineEnd(e, b)) return 0;
    // A line that runs only along Z has the same start and end in plan, so it makes no shape.
    if ((a[0] == b[0] && a[1] == b[1]) || (!c->editedMaster && !c->page)) return 0;
    const DrawingTransform& t = *c->transform;
    // SetDefaultStyle gets no shape, so it has to run before the draw call to have an effect on
    // it; ApplyLineColor works on the finished shape and comes after.
    SetDefaultStyle(c, e, insert, false);
    IShapeProxy* shape = nullptr;
    if (FAILED(DrawLineOn(c, PageX(t, a[0]), PageY(t, a[1]), PageX(t, b[0]), PageY(t, b[1]), &shape)) || !shape) return 0;
    ApplyLineColor(c, shape, e, insert);
    *out = shape;
    return 0;
}

int ConvertArc(ConverterContext* c, DXEGRIP e, DXEGRIP insert, IShapeProxy** out) {
    if (!Flat(e)) return 0;
    double centre[3], r = 0, a0 = 0, a1 = 0, n[3] = {0, 0, 1};
    if (!DXE_GetArcCenter(e, centre) || !DXE_GetArcRadius(e, &r) || !DXE_GetArcStartAngle(e, &a0) ||
        !DXE_GetArcEndAngle(e, &a1))
        return 0;
    DXE_GetEntityNormal(e, n);
    double begin = a0, end = a1;
    if (n[2] < 0) begin = a1 + kPi, end = a0 + kPi;
    // Keeps the sweep positive when the arc crosses angle zero: 350 to 10 degrees becomes 350 to
    // 370, a sweep of 20.
    if (end < begin) end += 2 * kPi;
    // The sagitta, the height of the arc over its chord. A quarter circle of radius 10 gives 10 *
    // (1 - cos 45°) = 2.929; past a half circle it exceeds the radius, which is still right for
    // the far side.
    double s = r * (1 - std::cos((end - begin) / 2));
    double bx = centre[0] + r * std::cos(begin), by = centre[1] + r * std::sin(begin);
    double ex = centre[0] + r * std::cos(end), ey = centre[1] + r * std::sin(end);
    const DrawingTransform& t = *c->transform;
    SetDefaultStyle(c, e, insert, false);
    IShapeProxy* shape = nullptr;
    if (FAILED(DrawLineOn(c, PageX(t, bx), PageY(t, by), PageX(t, ex), PageY(t, ey), &shape)) || !shape) return 0;
    // The shape is drawn as the chord from begin to end, then its second row is turned into an arc
    // through a control point, set in cells 2 and 3 below.
    shape->put_RowType(kSectionGeometry1, 2, kRowEllipticalArcTo);
    double w = 0;
    CellResult(shape, "Width", t.lengthUnit, &w);
    SetCellFormulaSRC(shape, kSectionGeometry1, 2, 2, "0.5*Width");
    // The arc runs counterclockwise, so it bulges to the right of the chord, which is negative y
    // in the shape's own axes. Width is the chord length, so s over its present value, times
    // Width, keeps the curvature when the shape is resized.
    SetCellFormulaSRC(shape, kSectionGeometry1, 2, 3, Fixed10_5(-s) + "*Width/" + Fixed10_5(w));
    SetCellFormulaSRC(shape, kSectionGeometry1, 2, 4, "0.0");
    // An axis ratio of 1 makes the elliptical arc a circular one.
    SetCellFormulaSRC(shape, kSectionGeometry1, 2, 5, "1.0");
    ApplyLineColor(c, shape, e, insert);
    *out = shape;
    return 0;
}

int ConvertCircle(ConverterContext* c, DXEGRIP e, DXEGRIP insert, IShapeProxy** out) {
    if (!Flat(e)) return 0;
    double centre[3], r = 0;
    if (!DXE_GetCircleCenter(e, centre) || !DXE_GetCircleRadius(e, &r)) return 0;
    const DrawingTransform& t = *c->transform;
    // The centre goes through the full transform, but the radius is a length and takes the scale
    // factor alone, without any offset.
    double cx = PageX(t, centre[0]), cy = PageY(t, centre[1]), R = r * t.page;
    SetDefaultStyle(c, e, insert, false);
    IShapeProxy* shape = nullptr;
    if (FAILED(DrawOvalOn(c, cx - R, cy + R, cx + R, cy - R, &shape)) || !shape) return 0;
    ApplyLineColor(c, shape, e, insert);
    SetCellResultIU(shape, "FillPattern", 0);
    *out = shape;
    return 0;
}

int ConvertSolid(ConverterContext* c, DXEGRIP e, DXEGRIP insert, IShapeProxy** out) {
    double p[4][3];
    // The third and fourth corners are stored crossed, so reading 1, 2, 4, 3 goes round the
    // outline. Corners (0,0), (1,0), (0,1), (1,1) in stored order would otherwise draw a bow tie.
    static const int kOrder[4] = {1, 2, 4, 3};
    bool ok = true;
    if (DXE_GetEntityType(e) == kDxfSolid)
        for (int i = 0; i < 4 && ok; ++i) ok = DXE_GetSolidPoint(e, kOrder[i], p[i]) != 0;
    // Traces come here directly, and so does a solid whose points could not all be read; the
    // second loop then overwrites every corner from the start.
    if (DXE_GetEntityType(e) != kDxfSolid || !ok) {
        ok = true;
        for (int i = 0; i < 4 && ok; ++i) ok = DXE_GetTracePoint(e, kOrder[i], p[i]) != 0;
    }
    if (!ok) return 0;
    double minX = p[0][0], maxX = p[0][0], minY = p[0][1], maxY = p[0][1];
    for (auto& q : p) minX = std::min(minX, q[0]), maxX = std::max(maxX, q[0]), minY = std::min(minY, q[1]), maxY = std::max(maxY, q[1]);
    const DrawingTransform& t = *c->transform;
    IShapeProxy* shape = nullptr;
    if (FAILED(DrawRectangleOn(c, PageX(t, minX), PageY(t, minY), PageX(t, maxX), PageY(t, maxY), &shape)) || !shape)
        return 0;
    double dx = maxX - minX, dy = maxY - minY;
    for (int i = 0; i < 4; ++i) {
        // Each corner is a fraction of the bounding box: x = 5 in a box from 2 to 8 becomes
        // Width*0.5. Rows 1 to 4 take the corners in outline order.
        SetCellFormulaSRC(shape, kSectionGeometry1, static_cast<short>(i + 1), 0, "Width*" + Fixed10_5(CornerFraction(p[i][0], minX, dx)));
        SetCellFormulaSRC(shape, kSectionGeometry1, static_cast<short>(i + 1), 1, "Height*" + Fixed10_5(CornerFraction(p[i][1], minY, dy)));
    }
    // The closing row refers to the first corner instead of repeating its numbers, so the outline
    // stays closed when that corner is moved.
    SetCellFormulaSRC(shape, kSectionGeometry1, 5, 0, "GEOMETRY1.X1");
    SetCellFormulaSRC(shape, kSectionGeometry1, 5, 1, "GEOMETRY1.Y1");
    ApplyFillColor(c, shape, e, insert);
    *out = shape;
    return 0;
}

// Reads vertices up to the first entity that is not one; the next entity
// is left in *next (0 at the end of the section).
void SkipVertices(DXEGRIP section, DXEGRIP* next) {
    for (;;) {
        DXEGRIP v = DXE_GetNextEntity(section);
        if (!v || DXE_GetEntityType(v) != kDxfVertex) {
            *next = v;
            return;
        }
        // Only the vertices are released here; the entity left in *next belongs to the caller.
        DXE_ReleaseGrip(v);
    }
}

int ConvertPolyline(ConverterContext* c, DXEGRIP e, DXEGRIP section, DXEGRIP insert, IShapeProxy** out, DXEGRIP* next) {
    int type = 0, flags = 0, smoothing = 0;
    DXE_GetPolylineType(e, &type);
    if (type != 0) {
        // The vertices must be read past even when nothing is drawn, or the section walk would
        // meet them as entities of their own.
        SkipVertices(section, next);
        return 0;
    }
    DXE_GetPolylineFlags(e, &flags);
    bool spline = (flags & 4) != 0, closed = (flags & 1) != 0;
    if (spline) DXE_GetPolylineSmoothing(e, &smoothing);
    // A buffer shared through the context, reused from one polyline to the next. It holds triples:
    // x, y and half the bulge, the last of which is later replaced by a midpoint index.
    std::vector<double>& v = c->vertices;
    v.clear();
    bool curved = false;
    int stored = 0;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true, tooMany = false;
    for (;;) {
        DXEGRIP vertex = DXE_GetNextEntity(section);
        if (!vertex || DXE_GetEntityType(vertex) != kDxfVertex) {
            *next = vertex;
            break;
        }
        double p[3] = {0, 0, 0}, bulge = 0;
        int vflags = 0;
        DXE_GetVertexPoint(vertex, p);
        DXE_GetVertexBulge(vertex, &bulge);
        DXE_GetVertexFlags(vertex, &vflags);
        DXE_ReleaseGrip(vertex);
        // Past the limit the loop keeps reading and releasing vertices without storing them, so
        // that *next still ends up at the first entity after the polyline.
        if (stored > kMaxVertices) {
            tooMany = true;
            continue;
        }
        if (first) minX = maxX = p[0], minY = maxY = p[1], first = false;
        // The box covers every vertex read, including the fitted points of a spline that are not
        // stored.
        minX = std::min(minX, p[0]), maxX = std::max(maxX, p[0]), minY = std::min(minY, p[1]), maxY = std::max(maxY, p[1]);
        if (!spline) {
            v.insert(v.end(), {p[0], p[1], bulge / 2});
            if (std::fabs(bulge / 2) > 0.00001) curved = true;
            ++stored;
        } else if (vflags & 16) {
            v.insert(v.end(), {p[0], p[1], 0.0});
            ++stored;
        }
    }
    if (tooMany || stored > kMaxVertices) {
        ShowCadMessage(c, kCadTooManyVertices, nullptr, 64);
        return 0;
    }
    int n = stored;
    if (n < 2) return 0;
    const DrawingTransform& t = *c->transform;
    IShapeProxy* shape = nullptr;
    SetDefaultStyle(c, e, insert, false);
    if (curved || spline) {
        double dx = maxX - minX, dy = maxY - minY;
        // A box without extent on an axis gets a divisor of 1, so the normalisation below does not
        // divide by zero.
        if (std::fabs(dx) < 0.00001) dx = 1.0;
        if (std::fabs(dy) < 0.00001) dy = 1.0;
        if (curved) {
            // Each vertex's third component becomes the index of the midpoint of
            // the segment that ends there; its half bulge is taken first.
            double half = v[2];
            // The index j wraps, so the last pass handles the segment back to vertex 0. For an
            // open polyline its midpoint is computed but not read later. Midpoints are appended to
            // the same vector, which may reallocate, so the loop works with indices and not with
            // pointers.
            for (int i = 0; i < n; ++i) {
                int j = (i + 1) % n;
                size_t vi = static_cast<size_t>(i) * 3, vj = static_cast<size_t>(j) * 3;
                double nextHalf = v[vj + 2];
                if (std::fabs(half) > 0.00001) {
                    double mx, my;
                    BulgeMidpoint(v[vi], v[vi + 1], v[vj], v[vj + 1], half, &mx, &my);
                    v.insert(v.end(), {mx, my, 0.0});
                    // Midpoints follow the n vertices, so an index is at least n, and 0 is free to
                    // mean a straight segment.
                    v[vj + 2] = static_cast<double>(v.size() / 3 - 1);
                } else {
                    v[vj + 2] = 0;
                }
                half = nextHalf;
            }
        }
        // The appended midpoints are normalised along with the vertices. A midpoint can lie
        // outside the box, giving a fraction below 0 or above 1.
        for (size_t i = 0; i < v.size(); i += 3) v[i] = (v[i] - minX) / dx, v[i + 1] = (v[i + 1] - minY) / dy;
        if (FAILED(DrawRectangleOn(c, PageX(t, minX), PageY(t, minY), PageX(t, maxX), PageY(t, maxY), &shape)) || !shape)
            return 0;
        // Locks Width and Height before the rows change; otherwise they could be recalculated from
        // half-edited geometry while the formulas depend on them.
        SetCellResultIU(shape, "LockCalcWH", 1);
        // Rows are deleted from the last up, because each deletion renumbers the rows after it.
        // Row 1, the start point, stays.
        for (short row = 5; row >= 2; --row) shape->DeleteRow(kSectionGeometry1, row);
        SetCellFormulaSRC(shape, kSectionGeometry1, 1, 0, "Width*" + Fixed10_5(v[0]));
        SetCellFormulaSRC(shape, kSectionGeometry1, 1, 1, "Height*" + Fixed10_5(v[1]));
        // Smoothing type 5 is a quadratic B-spline and gives degree 2; type 6 is cubic and gives
        // 3.
        int degree = smoothing - 3, G = n;
        short added = 0;
        if (spline) {
            shape->AddRow(kSectionGeometry1, -2, kRowSplineStart, &added);
            // The start point, the spline start row and n - 2 knot rows together carry the n
            // control points.
            if (n > 2) shape->AddRows(kSectionGeometry1, -2, kRowSplineKnot, static_cast<short>(n - 2), &added);
        } else {
            // One row for each segment, all arcs at first; the loop below turns the straight ones
            // into lines. A closed polyline has one more, and G = n + 1 lets i reach n, where i %
            // n is vertex 0 again.
            shape->AddRows(kSectionGeometry1, -2, kRowEllipticalArcTo, static_cast<short>(n - 1 + (closed ? 1 : 0)), &added);
            if (closed) G = n + 1;
        }
        for (int i = 1; i < G && G >= 2; ++i) {
            short row = static_cast<short>(i + 1);
            size_t at = static_cast<size_t>(i % n) * 3;
            SetCellFormulaSRC(shape, kSectionGeometry1, row, 0, "Width*" + Fixed10_5(v[at]));
            SetCellFormulaSRC(shape, kSectionGeometry1, row, 1, "Height*" + Fixed10_5(v[at + 1]));
            if (spline) {
                if (i == 1) {
                    // The spline start row also holds the degree and the first and last knots. An
                    // open cubic with 6 control points runs from knot 0 to knot 3.
                    SetCellResultIUSRC(shape, kSectionGeometry1, row, 5, degree);
                    SetCellResultIUSRC(shape, kSectionGeometry1, row, 3, closed ? -degree : 0);
                    SetCellResultIUSRC(shape, kSectionGeometry1, row, 4, n - degree);
                }
                SetCellResultIUSRC(shape, kSectionGeometry1, row, 2, SplineKnot(i, degree, closed));
            } else {
                int m = static_cast<int>(v[at + 2]);
                // The index was stored on the vertex where the segment ends, so the row for that
                // vertex finds the control point of its own arc.
                if (m > 0) {
                    size_t mi = static_cast<size_t>(m) * 3;
                    SetCellFormulaSRC(shape, kSectionGeometry1, row, 2, "Width*" + Fixed10_5(v[mi]));
                    SetCellFormulaSRC(shape, kSectionGeometry1, row, 3, "Height*" + Fixed10_5(v[mi + 1]));
                    SetCellFormulaSRC(shape, kSectionGeometry1, row, 4, "0.0");
                    SetCellFormulaSRC(shape, kSectionGeometry1, row, 5, "1.0");
                } else {
                    shape->put_RowType(kSectionGeometry1, row, kRowLineTo);
                }
            }
        }
    } else {
        // Straight polylines are drawn in one call from page coordinates; a closed one repeats its
        // first point at the end, again through i % n.
        int points = n + (closed ? 1 : 0);
        SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 1, static_cast<ULONG>(points * 2));
        if (!array) return 0;
        double* data = nullptr;
        SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
        for (int i = 0; i < points; ++i) {
            size_t at = static_cast<size_t>(i % n) * 3;
            data[i * 2] = PageX(t, v[at]);
            data[i * 2 + 1] = PageY(t, v[at + 1]);
        }
        SafeArrayUnaccessData(array);
        HRESULT hr = c->editedMaster ? c->editedMaster->DrawPolyline(&array, 0, &shape) : c->page->DrawPolyline(&array, 0, &shape);
        // The array stays owned here, so it is destroyed whether or not the draw succeeded, before
        // the result is tested.
        SafeArrayDestroy(array);
        if (FAILED(hr) || !shape) return 0;
    }
    SetCellResultIUSRC(shape, kSectionGeometry1, 0, 0, 1);  // NoFill
    ApplyLineColor(c, shape, e, insert);
    double sw = 0, ew = 0, weight = 0;
    DXE_GetPolylineWidths(e, &sw, &ew);
    double w = (sw + ew) / 2 * t.paper;
    // The mean of the start and end widths is used, so a taper from 0 to 4 counts as 2 before
    // scaling. It can only thicken the line, never make it thinner than its style.
    if (CellResult(shape, "LineWeight", t.paperUnit, &weight) && w > weight) SetCellResult(shape, "LineWeight", t.paperUnit, w);
    *out = shape;
    return 0;
}

int ConvertPoint(ConverterContext* c, DXEGRIP e, IShapeProxy** out) {
    if (!c->masters) return 0;
    double p[3];
    if (!DXE_GetPointLocation(e, p)) return 0;
    VARIANT name = TextVariant("Point");
    // A missing "Point" master is no error: the point is left out and 0 returned.
    IMasterProxy* master = nullptr;
    HRESULT hr = c->masters->Item(name, &master);
    VariantClear(&name);
    if (FAILED(hr) || !master) return 0;
    const DrawingTransform& t = *c->transform;
    IShapeProxy* shape = nullptr;
    DropOn(c, master, PageX(t, p[0]), PageY(t, p[1]), &shape);
    master->Release();
    if (shape) *out = shape;
    return 0;
}

int ConvertInsert(ConverterContext* c, DXEGRIP e, DXEGRIP enclosing, IShapeProxy** out) {
    IMasterProxy* master = nullptr;
    // The master comes with a reference, which is released once the drop is done. A null master
    // with 0 means the block has nothing to place.
    int r = ConvertBlockToMaster(c, e, enclosing, &master);
    if (r || !master) return r;
    double p[3] = {0, 0, 0}, scale[3] = {1, 1, 1}, rotation = 0;
    DXE_GetInsertPoint(e, p);
    DXE_GetInsertScale(e, scale);
    DXE_GetInsertRotation(e, &rotation);
    const DrawingTransform& t = *c->transform;
    IShapeProxy* shape = nullptr;
    DropOn(c, master, PageX(t, p[0]), PageY(t, p[1]), &shape);
    master->Release();
    if (!shape) return 0;
    double w = 0, h = 0, a = 0;
    // Size takes the absolute scale and the sign becomes a flip below: scale -2 on a master 3 wide
    // gives Width 6 and FlipX 1.
    if (CellResultIU(shape, "Width", &w)) SetCellResultIU(shape, "Width", std::fabs(scale[0]) * w);
    if (CellResultIU(shape, "Height", &h)) SetCellResultIU(shape, "Height", std::fabs(scale[1]) * h);
    if (CellResult(shape, "Angle", 83, &a)) SetCellResult(shape, "Angle", 83, a + rotation);
    if (scale[0] < 0) SetCellResultIU(shape, "FlipX", 1);
    if (scale[1] < 0) SetCellResultIU(shape, "FlipY", 1);
    *out = shape;
    return 0;
}

}  // namespace

std::string FixedText(double value, int decimals, int width) {
    // Infinity and NaN would print as words and break a cell formula, so they are written as 0.
    if (!std::isfinite(value)) value = 0;
    char buffer[400];
    // to_chars ignores the locale, so the decimal separator is a point on every system. The buffer
    // takes the 309 digits of the largest double and still has room for decimals.
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string s(buffer, r.ec == std::errc() ? static_cast<size_t>(r.ptr - buffer) : 0);
    // Pads on the left and never cuts: 2.5 with 5 decimals and width 10 gives three spaces and
    // 2.50000.
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
    return s;
}

std::string Fixed10_5(double value) { return FixedText(value, 5, 10); }

// Moves the chord's middle sideways by t times the chord length, where t is half the bulge. From
// (0,0) to (2,0) with bulge 1, t is 0.5 and the result is (1,-1), the lowest point of a half
// circle.
void BulgeMidpoint(double x0, double y0, double x1, double y1, double t, double* mx, double* my) {
    *mx = x0 + t * (y1 - y0) + (x1 - x0) / 2;
    *my = y0 + (y1 - y0) / 2 - t * (x1 - x0);
}

// Open splines clamp the early knots to 0, so the curve starts at its first control point: degree
// 3 gives 0, 0, 0, 1, 2 for i = 1 to 5. Closed ones run evenly: -2, -1, 0, 1, 2.
int SplineKnot(int i, int degree, bool closed) {
    if (degree <= i) return i - degree;
    return closed ? i - degree : 0;
}

double CornerFraction(double value, double minimum, double extent) {
    // Without extent on an axis every corner lies at its start.
    return extent > 0 ? (value - minimum) / extent : 0.0;
}

int ConvertEntity(ConverterContext* c, DXEGRIP entity, DXEGRIP section, DXEGRIP insert, IShapeProxy** out) {
    *out = nullptr;
    int type = DXE_GetEntityType(entity);
    int layer = LayerIndexOfEntity(c, entity);
    // Inside a block, an entity on layer 0 takes the layer of the insert that places it.
    if (c->depth > 0 && insert && layer == 0) layer = LayerIndexOfEntity(c, insert);
    bool editable = layer >= 0 && static_cast<size_t>(layer) < c->layers.entries.size() &&
                    c->layers.entries[static_cast<size_t>(layer)].status == 2;
    bool paper = DXE_GetEntitySpace(entity) == 1;
    // Inserts pass whatever their layer's status, because the entities in the block are tested
    // against their own layers. The space must match for inserts too.
    if (!(editable || type == kDxfInsert) || paper != (c->transform->paperSpace != 0)) {
        // A polyline that is not converted still owns its vertices.
        return 0;
    }
    int r = 0;
    switch (type) {
    case kDxfLine:
    case kDxf3DLine: r = ConvertLine(c, entity, insert, out); break;
    case kDxfPoint: r = ConvertPoint(c, entity, out); break;
    case kDxfCircle: r = ConvertCircle(c, entity, insert, out); break;
    case kDxfText: r = CreateConverterTextShape(c, entity, insert, out); break;
    case kDxfArc: r = ConvertArc(c, entity, insert, out); break;
    case kDxfTrace:
    case kDxfSolid: r = ConvertSolid(c, entity, insert, out); break;
    case kDxfInsert: r = ConvertInsert(c, entity, insert, out); break;
    case kDxfDimension: {
        if (c->options.smartDimensions && c->dimensionStencil) r = ConvertSmartDimension(c, entity, out);
        // An error or a finished smart dimension ends the case; only 0 with no shape goes on to
        // the block.
        if (r || *out) break;
        // Without a smart master its block, at its insertion point.
        IMasterProxy* master = nullptr;
        r = ConvertBlockToMaster(c, entity, insert, &master);
        if (!r && master) {
            double at[3] = {0, 0, 0};
            const bool placed = DXE_GetEntityPoint(entity, 2, at);
            IShapeProxy* shape = nullptr;
            DropOn(c, master, placed ? PageX(*c->transform, at[0]) : 0, placed ? PageY(*c->transform, at[1]) : 0, &shape);
            master->Release();
            *out = shape;
        }
        break;
    }
    default: break;
    }
    (void)section;
    if (*out && r == 0) AssignShapeLayer(c, *out, layer);
    // After an error the shape is released here, so the caller has none to clean up.
    if (r != 0) ReleaseProxy(*out);
    return r;
}

int ConvertPolylineEntity(ConverterContext* c, DXEGRIP entity, DXEGRIP section, DXEGRIP insert, IShapeProxy** out,
                          DXEGRIP* next) {
    *out = nullptr;
    *next = 0;
    int layer = LayerIndexOfEntity(c, entity);
    if (c->depth > 0 && insert && layer == 0) layer = LayerIndexOfEntity(c, insert);
    bool editable = layer >= 0 && static_cast<size_t>(layer) < c->layers.entries.size() &&
                    c->layers.entries[static_cast<size_t>(layer)].status == 2;
    bool paper = DXE_GetEntitySpace(entity) == 1;
    if (!editable || paper != (c->transform->paperSpace != 0)) {
        // Even a rejected polyline reads past its vertices, so on every path *next is the entity
        // to continue with, and the caller must not fetch another.
        SkipVertices(section, next);
        return 0;
    }
    int r = ConvertPolyline(c, entity, section, insert, out, next);
    if (*out && r == 0) AssignShapeLayer(c, *out, layer);
    if (r != 0) ReleaseProxy(*out);
    return r;
}
