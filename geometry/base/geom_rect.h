// Axis-aligned rectangles held as extents (xmin, xmax, ymin, ymax); the same
// type serves bounding boxes. An empty rectangle has +DBL_MAX minima and
// -DBL_MAX maxima, so the first point included sets both bounds.
#pragma once

#include <cfloat>

#include "geometry/base/geom_point.h"

class CGeomRect {
public:
    CGeomRect() { SetEmpty(); }
    CGeomRect(double x0, double x1, double y0, double y1) : xmin(x0), xmax(x1), ymin(y0), ymax(y1) {}
    CGeomRect(const CGeomRect&) = default;
    CGeomRect& operator=(const CGeomRect&) = default;
    virtual ~CGeomRect() = default;

    void SetEmpty() {
        xmin = ymin = DBL_MAX;
        xmax = ymax = -DBL_MAX;
    }
    void Include(const CGeomPoint& p) {
        if (p.x < xmin) xmin = p.x;
        if (p.x > xmax) xmax = p.x;
        if (p.y < ymin) ymin = p.y;
        if (p.y > ymax) ymax = p.y;
    }
    void Include(const CGeomRect& r);
    // 0 when the rectangles are more than 1e-6 apart on either axis, else 1.
    int Overlaps(const CGeomRect& o) const;
    // Widens the given running extents (each may be null) by this rectangle.
    void WidenExtents(double* x0, double* x1, double* y0, double* y1) const;

    double xmin, xmax, ymin, ymax;
};
