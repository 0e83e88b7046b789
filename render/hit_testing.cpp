/*
 * Answers whether a device point touches a shape by building the shape's device geometry, reading
 * its point lists and running integer tests over them. The two entry functions share one
 * preparation step and release the geometry themselves once the last list has been read.
 * Underneath lie three tests: even-odd containment for areas, distance to segments for lines and
 * outlines, and a small square for single points. Nothing is kept between calls, so each query
 * prepares the geometry anew.
 */
#include "render/hit_testing.h"

#include <algorithm>
#include <cstdlib>

#include "render/shape_drawing.h"

namespace {

constexpr SHORT kLine = 31900;  // trace lines of this file: kLine + n

// 64-bit products: device points of the full 32-bit range must not overflow.
LONGLONG TruncatedQuotient(LONGLONG num, LONGLONG den) { return num / den; }

// Tells whether a ray from the point towards larger x meets the edge. The y range is half open, so
// a vertex shared by two edges going the same way counts once, and a horizontal edge never counts,
// which also keeps the division below from a zero divisor. For the edge (0,0)-(10,10) at y = 3, xi
// is 3.5 and is cut to 3: x = 3 counts, x = 4 does not.
bool EdgeCrossing(INT x, INT y, POINT a, POINT b) {
    const INT xmin = std::min(a.x, b.x), xmax = std::max(a.x, b.x);
    const INT ymin = std::min(a.y, b.y), ymax = std::max(a.y, b.y);
    if (x > xmax || y < ymin || y >= ymax) return false;
    if (x <= xmin) return true;
    if (x >= xmax) return false;
    // Integer part of (y - y1)(x2 - x1) / (y2 - y1) + x1 + 0.5.
    double xi = static_cast<double>(y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x + 0.5;
    return x <= static_cast<LONGLONG>(xi);
}

}  // namespace

bool PointInPolygons(INT x, INT y, const POINT* points, const INT* counts, INT n) {
    // The count runs on across polygons. With a square 0..10 and an inner one 2..8, the point
    // (5,5) crosses both right sides, giving 2, so it lies in the hole.
    int crossings = 0;
    const POINT* p = points;
    for (INT i = 0; i < n; ++i) {
        const INT m = counts[i];
        if (m < 3) return false;
        for (INT k = 0; k + 1 < m; ++k)
            if (EdgeCrossing(x, y, p[k], p[k + 1])) ++crossings;
        if ((p[0].x != p[m - 1].x || p[0].y != p[m - 1].y) && EdgeCrossing(x, y, p[m - 1], p[0])) ++crossings;
        p += m;
    }
    return crossings % 2 == 1;
}

// The first segment within tolerance ends the search, even if a later one is closer; on a miss
// nearest stays unwritten.
bool NearPolylines(INT x, INT y, const POINT* points, const INT* counts, INT n, INT t, POINT* nearest) {
    const POINT* p = points;
    for (INT i = 0; i < n; ++i) {
        const INT m = counts[i];
        if (m < 2) return false;
        for (INT k = 0; k + 1 < m; ++k) {
            const POINT a = p[k], b = p[k + 1];
            const INT xmin = std::min(a.x, b.x), xmax = std::max(a.x, b.x);
            const INT ymin = std::min(a.y, b.y), ymax = std::max(a.y, b.y);
            if (static_cast<LONGLONG>(x) < static_cast<LONGLONG>(xmin) - t ||
                static_cast<LONGLONG>(x) > static_cast<LONGLONG>(xmax) + t ||
                static_cast<LONGLONG>(y) < static_cast<LONGLONG>(ymin) - t ||
                static_cast<LONGLONG>(y) > static_cast<LONGLONG>(ymax) + t)
                continue;
            // A segment of zero length would divide by zero below, since both differences are 0.
            if (a.x == b.x && a.y == b.y) continue;
            const LONGLONG dx = static_cast<LONGLONG>(b.x) - a.x, dy = static_cast<LONGLONG>(b.y) - a.y;
            // Distance is taken along the axis in which the segment is shorter, not perpendicular
            // to it, so the divisor is the larger difference. For (0,0)-(100,50), the point
            // (40,23) and t = 3, yi is 20 and the gap 3, a hit with nearest (40,20).
            if (std::llabs(dx) > std::llabs(dy)) {
                const LONGLONG yi = a.y + TruncatedQuotient((static_cast<LONGLONG>(x) - a.x) * dy, dx);
                if (std::llabs(y - yi) <= t) {
                    if (nearest) *nearest = POINT{std::clamp(x, xmin, xmax), static_cast<INT>(yi)};
                    return true;
                }
            } else {
                const LONGLONG xi = a.x + TruncatedQuotient((static_cast<LONGLONG>(y) - a.y) * dx, dy);
                if (std::llabs(x - xi) <= t) {
                    if (nearest) *nearest = POINT{static_cast<INT>(xi), std::clamp(y, ymin, ymax)};
                    return true;
                }
            }
        }
        p += m;
    }
    return false;
}

bool NearAnyPoint(INT x, INT y, const POINT* points, INT n, INT s) {
    // With x = 10 and s = 3, points at x 7 to 12 match and 13 does not; s = 0 matches nothing.
    const LONGLONG left = static_cast<LONGLONG>(x) - s, right = static_cast<LONGLONG>(x) + s;
    const LONGLONG top = static_cast<LONGLONG>(y) - s, bottom = static_cast<LONGLONG>(y) + s;
    for (INT i = 0; i < n; ++i)
        if (left <= points[i].x && points[i].x < right && top <= points[i].y && points[i].y < bottom) return true;
    return false;
}

namespace {

bool InList(INT x, INT y, const DeviceList& l) {
    return !l.counts.empty() &&
           PointInPolygons(x, y, l.points.data(), l.counts.data(), static_cast<INT>(l.counts.size()));
}

bool NearList(INT x, INT y, const DeviceList& l, INT t, POINT* nearest) {
    return !l.counts.empty() &&
           NearPolylines(x, y, l.points.data(), l.counts.data(), static_cast<INT>(l.counts.size()), t, nearest);
}

// A closed outline is one polyline of all its points.
DeviceList Outline(const BlockRef* list) {
    DeviceList l = ReadDeviceList(list, nullptr);
    if (!l.points.empty()) l.counts.push_back(static_cast<INT>(l.points.size()));
    return l;
}

// On success the caller owns the filled geometry and must pass it to ReleaseShapeGeometry.
ErrorCode Prepare(RenderContext* ctx, WORD shape, WORD stop, BlockRef* store, ShapeDeviceGeometry* g) {
    ShapeDrawRecord info{};
    ErrorCode e = PrepareShapeDeviceGeometry(g, ctx, shape, &info, true, stop, false, store);
    return e ? ReportError(e, nullptr, kLine + 1) : 0;
}

}  // namespace

// On entry kinds is the mask of tests to run, on return the subset that hit; when preparation
// fails it keeps the mask.
ErrorCode HitTestShape(RenderContext* ctx, INT x, INT y, WORD shape, WORD stop, BlockRef* store, INT t,
                       WORD* kinds) {
    ShapeDeviceGeometry g;
    ErrorCode e = Prepare(ctx, shape, stop, store, &g);
    if (e) return e;
    const WORD asked = *kinds;
    WORD hit = 0;
    const DeviceList fill = ReadDeviceList(g.lists[kFillPoints], g.lists[kFillCounts]);
    // Half the line's width is added so that the whole drawn stroke responds: t = 3 and a width of
    // 5 give 5.
    const INT wide = t + g.lineWidth / 2;
    if ((asked & kHitFill) && InList(x, y, fill)) hit |= kHitFill;
    if (asked & kHitLine) {
        const DeviceList lines = ReadDeviceList(g.lists[kLinePoints], g.lists[kLineCounts]);
        const DeviceList arrowFill = ReadDeviceList(g.lists[kArrowFillPoints], g.lists[kArrowFillCounts]);
        const DeviceList arrowLine = ReadDeviceList(g.lists[kArrowOutlinePoints], g.lists[kArrowOutlineCounts]);
        // The fill's edges count as lines too, while a filled arrowhead is hit anywhere inside it.
        if (NearList(x, y, fill, wide, nullptr) || NearList(x, y, lines, wide, nullptr) ||
            InList(x, y, arrowFill) || NearList(x, y, arrowLine, wide, nullptr))
            hit |= kHitLine;
    }
    if ((asked & kHitFilled) && g.hasFill) hit |= kHitFilled;
    if ((asked & kHitText) && InList(x, y, Outline(g.lists[kTextExtentOutline]))) hit |= kHitText;
    if ((asked & kHitBox) && NearList(x, y, Outline(g.lists[kBoxOutline]), t, nullptr)) hit |= kHitBox;
    if ((asked & kHitTextBlock) && NearList(x, y, Outline(g.lists[kTextBlockOutline]), t, nullptr))
        hit |= kHitTextBlock;
    if (asked & kHitConnection) {
        const DeviceList p = ReadDeviceList(g.lists[kConnectionPoints], nullptr);
        // Connection points get twice the reach of control points.
        if (NearAnyPoint(x, y, p.points.data(), static_cast<INT>(p.points.size()), 2 * t)) hit |= kHitConnection;
    }
    if (asked & kHitControl) {
        const DeviceList p = ReadDeviceList(g.lists[kControlPoints], nullptr);
        if (NearAnyPoint(x, y, p.points.data(), static_cast<INT>(p.points.size()), t)) hit |= kHitControl;
    }
    ReleaseShapeGeometry(&g);
    *kinds = hit;
    return 0;
}

// Unlike HitTestShape, this uses the bare tolerance without the line width. Fill edges are tried
// first, so nearest comes from them when both lists match.
ErrorCode HitTestShapePaths(RenderContext* ctx, INT x, INT y, WORD shape, WORD stop, BlockRef* store, INT t,
                            INT* hit, POINT* nearest) {
    ShapeDeviceGeometry g;
    ErrorCode e = Prepare(ctx, shape, stop, store, &g);
    if (e) return e;
    const DeviceList fill = ReadDeviceList(g.lists[kFillPoints], g.lists[kFillCounts]);
    const DeviceList lines = ReadDeviceList(g.lists[kLinePoints], g.lists[kLineCounts]);
    *hit = NearList(x, y, fill, t, nearest) || NearList(x, y, lines, t, nearest);
    ReleaseShapeGeometry(&g);
    return 0;
}
