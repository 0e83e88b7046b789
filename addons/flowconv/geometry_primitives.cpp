// The drawing context's geometry primitives: the page draws the nearest
// simple shape, whose first geometry section is then reshaped with vertex
// formulas relative to the shape's Width and Height.
#include <cmath>
#include <cstdio>

#include "addons/flowconv/drawing_context.h"
#include "addons/flowconv/shape_cells.h"
#include "platform/oleaut/safearray.h"

namespace {

// A box without width or height, or a path without length, gives 0 here instead of an infinity or
// NaN that would end up as text in a formula.
double Quotient(double a, double b) { return b == 0 ? 0 : a / b; }

// C printf %g into one of the vertex formulas.
std::string Formula(const char* pattern, double value) {
    // %g keeps six significant digits, so a third of the width becomes "Width*0.333333".
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}
constexpr const char* kWidthFormula = "Width*%g";   // string 210
constexpr const char* kHeightFormula = "Height*%g"; // string 211
constexpr const char* kNumberFormula = "%g";        // string 215

// Compares source coordinates exactly, before mapping. A single point is not closed; two equal
// points are.
bool Closed(const std::vector<SourcePoint>& p) {
    return p.size() > 1 && p.front().x == p.back().x && p.front().y == p.back().y;
}

}  // namespace

// Uses up the caller's reference, so the pointer must not be released again afterwards; code that
// goes on with the shape takes it from currentShape_. Failure paths pass null.
int DrawingContext::ReplaceCurrentShape(IShapeProxy* shape) {
    const int result = SetCurrentShape(shape);
    if (shape) shape->Release();
    return result;
}

int DrawingContext::SetShapeRowType(SHORT section, SHORT row, SHORT rowType) {
    IShapeProxy* s = currentShape_.get();
    if (!s) return kFlowFailed;
    return SUCCEEDED(s->put_RowType(section, row, rowType)) ? kFlowOk : kFlowFailed;
}

int DrawingContext::AddRowsAtEnd(IShapeProxy* shape, SHORT section, SHORT rowType, int count) {
    return SUCCEEDED(AdjustRows(shape, section, rowType, count)) ? kFlowOk : kFlowFailed;
}

// count is the number of vertices including both ends. Only the ends are placed here; DrawPath
// fills in the vertices between them afterwards. A count below 2 is reported ahead of a missing
// page.
int DrawingContext::DrawOpenPath(const PagePoint& a, const PagePoint& b, SHORT rowType, int count) {
    if (count < 2 || !page.get()) {
        ReplaceCurrentShape(nullptr);
        return count < 2 ? kFlowShapeCreation : kFlowObjectNotSet;
    }
    IShapeProxy* line = nullptr;
    if (FAILED(page->DrawLine(a.x, a.y, b.x, b.y, &line)) || !line) {
        if (line) line->Release();
        ReplaceCurrentShape(nullptr);
        return kFlowShapeCreation;
    }
    // Row 1 is the starting point, so row 2 has to open the spline before any knot rows can follow
    // it.
    if (rowType == kRowSplineKnot) line->put_RowType(kSectionGeometry1, 2, kRowSplineStart);
    // The drawn line already has two vertex rows, so four points need two more.
    if (count > 2) AddRowsAtEnd(line, kSectionGeometry1, rowType, count - 2);
    // After rows are added, the end vertex is row count, and its X must be the full width for the
    // path to reach the second end. With two points the drawn row already does.
    if (count != 2) SetCellFormulaSRC(line, kSectionGeometry1, static_cast<SHORT>(count), 0, Formula(kWidthFormula, 1).c_str());
    SetCellResult(line, "LockHeight", 1);
    ReplaceCurrentShape(line);
    return kFlowOk;
}

int DrawingContext::DrawLineShape(const SourcePoint& a, const SourcePoint& b, SHORT rowType, int count) {
    return DrawOpenPath(MapPoint(a), MapPoint(b), rowType, count);
}

int DrawingContext::DrawSourceLine(LONG x0, LONG y0, LONG x1, LONG y1) {
    return DrawLineShape({x0, y0}, {x1, y1}, kRowLineTo, 2);
}

// Draws an oval or a rectangle as raw material, then adjusts its rows to count vertices. The
// caller's reference to the new shape ends in ReplaceCurrentShape.
int DrawingContext::DrawBoxShape(const PageRect& r, SHORT rowType, int count, bool filled) {
    if (count < 2 || !page.get()) {
        ReplaceCurrentShape(nullptr);
        return count < 2 ? kFlowShapeCreation : kFlowObjectNotSet;
    }
    IShapeProxy* box = nullptr;
    const HRESULT hr = rowType == kRowEllipticalArcTo ? page->DrawOval(r.left, r.top, r.right, r.bottom, &box)
                                                      : page->DrawRectangle(r.left, r.top, r.right, r.bottom, &box);
    if (FAILED(hr) || !box) {
        if (box) box->Release();
        ReplaceCurrentShape(nullptr);
        return kFlowShapeCreation;
    }
    bool changed = false;
    // A rectangle has six rows: the section's own row 0, the start and four lines. Taking three
    // away leaves row 2 as the one segment, which becomes the spline start. Six vertices then need
    // seven rows, so four knots are added below.
    if (rowType == kRowSplineKnot) {
        AdjustRows(box, kSectionGeometry1, rowType, -3);
        box->put_RowType(kSectionGeometry1, 2, kRowSplineStart);
        changed = true;
    }
    SHORT rows = 0;
    box->RowCount(kSectionGeometry1, &rows);
    // Row 0 holds section properties, hence one row more than vertices. A triangle given as three
    // points needs 4 rows, so 4 - 6 = -2 takes two away from the rectangle.
    if (rows != count + 1) {
        AdjustRows(box, kSectionGeometry1, rowType, count + 1 - rows);
        changed = true;
    }
    if (changed) {
        // Ties the last vertex to the first, so the outline stays closed when DrawPolygonShape
        // rewrites the others. For a point list that is not closed, it overwrites this row as
        // well.
        SetCellFormulaSRC(box, kSectionGeometry1, static_cast<SHORT>(count), 0, "Geometry1.X1");
        SetCellFormulaSRC(box, kSectionGeometry1, static_cast<SHORT>(count), 1, "Geometry1.Y1");
    }
    if (!filled) SetCellResultSRC(box, kSectionGeometry1, 0, 0, 1);  // NoFill
    ReplaceCurrentShape(box);
    return kFlowOk;
}

int DrawingContext::DrawBoxFromRect(const SourceRect& r, SHORT rowType, int count, bool filled) {
    return DrawBoxShape(MapRect(r), rowType, count, filled);
}

// Five vertices are the four corners and the return to the first, just what a drawn rectangle has,
// so no row changes. The ellipse's three are a start and two arcs.
int DrawingContext::DrawRectangleShape(const SourceRect& r) { return DrawBoxFromRect(r, kRowLineTo, 5, true); }
int DrawingContext::DrawEllipseShape(const SourceRect& r) { return DrawBoxFromRect(r, kRowEllipticalArcTo, 3, true); }

int DrawingContext::DrawPath(const std::vector<SourcePoint>& points, SHORT rowType) {
    const int n = static_cast<int>(points.size());
    if (n < 2) return kFlowShapeCreation;
    // A closed path has equal ends, and a line between them would have no length to measure the
    // other vertices against, so it is drawn as an unfilled box shape instead.
    if (Closed(points)) return DrawPolygonShape(points, rowType, false);
    const PagePoint a = MapPoint(points.front()), b = MapPoint(points.back());
    const int status = DrawOpenPath(a, b, rowType, n);
    if (status != kFlowOk) return status;
    IShapeProxy* line = currentShape_.get();
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::sqrt(dx * dx + dy * dy);
    // Vertex i goes to row i + 1; rows 1 and n are the ends, already placed by DrawOpenPath.
    for (int i = 1; i <= n - 2; ++i) {
        const PagePoint q = MapPoint(points[static_cast<size_t>(i)]);
        const double px = q.x - a.x, py = q.y - a.y;
        // Turns the point into the line's own axes: u runs along it, v stands to its left. From
        // (0,0) to (3,4) the length is 5; the point (0,5) has u = 20/5 = 4 and v = 15/5 = 3,
        // giving "Width*0.8" and "3".
        const double u = Quotient(px * dx + py * dy, length), v = Quotient(py * dx - px * dy, length);
        SetCellFormulaSRC(line, kSectionGeometry1, static_cast<SHORT>(i + 1), 0,
                          Formula(kWidthFormula, Quotient(u, length)).c_str());
        // Y is a plain distance because a straight line has no height to take a share of.
        SetCellFormulaSRC(line, kSectionGeometry1, static_cast<SHORT>(i + 1), 1, Formula(kNumberFormula, v).c_str());
    }
    return kFlowOk;
}

int DrawingContext::DrawPolygonShape(const std::vector<SourcePoint>& points, SHORT rowType, bool filled) {
    const int n = static_cast<int>(points.size());
    if (n < 1) {
        ReplaceCurrentShape(nullptr);
        return kFlowShapeCreation;
    }
    const PageRect r = PointBounds(points);
    const int status = DrawBoxShape(r, rowType, n, filled);
    if (status != kFlowOk) return status;
    IShapeProxy* box = currentShape_.get();
    // Page y grows upwards, so height is top minus bottom. With left 1, right 3, bottom 2 and top
    // 6, the point (2,3) becomes "Width*0.5" and "Height*0.25".
    const double w = r.right - r.left, h = r.top - r.bottom;
    // In a closed list the last row is left with its reference to the first vertex.
    const int written = Closed(points) ? n - 1 : n;
    for (int i = 0; i < written; ++i) {
        const PagePoint q = MapPoint(points[static_cast<size_t>(i)]);
        SetCellFormulaSRC(box, kSectionGeometry1, static_cast<SHORT>(i + 1), 0,
                          Formula(kWidthFormula, Quotient(q.x - r.left, w)).c_str());
        SetCellFormulaSRC(box, kSectionGeometry1, static_cast<SHORT>(i + 1), 1,
                          Formula(kHeightFormula, Quotient(q.y - r.bottom, h)).c_str());
    }
    return kFlowOk;
}

namespace {

// The mapped points as x0, y0, x1, y1 ... in a vector of doubles from 0.
SAFEARRAY* PointArray(const DrawingContext& context, const std::vector<SourcePoint>& points) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(points.size() * 2));
    if (!array) return nullptr;
    double* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, reinterpret_cast<void**>(&data)))) {
        SafeArrayDestroy(array);
        return nullptr;
    }
    for (size_t i = 0; i < points.size(); ++i) {
        const PagePoint p = context.MapPoint(points[i]);
        data[2 * i] = p.x;
        data[2 * i + 1] = p.y;
    }
    // The access lock must end before the array is used further; a locked array cannot be
    // destroyed. The caller owns the result and destroys it.
    SafeArrayUnaccessData(array);
    return array;
}

}  // namespace

// The page's own polyline (degree 0) or Bezier curve through the mapped points.
int DrawingContext::DrawPageCurve(const std::vector<SourcePoint>& points, SHORT degree) {
    if (points.size() <= 1) {
        ReplaceCurrentShape(nullptr);
        return kFlowShapeCreation;
    }
    SAFEARRAY* array = PointArray(*this, points);
    if (!array || !page.get()) {
        if (array) SafeArrayDestroy(array);
        ReplaceCurrentShape(nullptr);
        return array ? kFlowObjectNotSet : kFlowFailed;
    }
    IShapeProxy* shape = nullptr;
    const HRESULT hr = degree == 0 ? page->DrawPolyline(&array, 0, &shape) : page->DrawBezier(&array, degree, 0, &shape);
    // A shape handed out along with a failure is released here, so null goes to
    // ReplaceCurrentShape.
    if (FAILED(hr) && shape) {
        shape->Release();
        shape = nullptr;
    }
    SafeArrayDestroy(array);
    ReplaceCurrentShape(shape);
    return kFlowOk;
}

int DrawingContext::DrawPolylinePoints(const std::vector<SourcePoint>& points) { return DrawPageCurve(points, 0); }

int DrawingContext::DrawBezierPoints(const std::vector<SourcePoint>& points, SHORT degree) {
    // Degree 0 would select the polyline in DrawPageCurve, so anything lower than 1 is raised to
    // 1.
    return DrawPageCurve(points, degree < 1 ? 1 : degree);
}
