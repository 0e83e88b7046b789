/*
 * Merges, compares and widens by extents with plain comparisons, so including an empty rectangle
 * changes nothing.
 */
#include "geometry/base/geom_rect.h"

void CGeomRect::Include(const CGeomRect& r) {
    if (r.xmin < xmin) xmin = r.xmin;
    if (r.xmax > xmax) xmax = r.xmax;
    if (r.ymin < ymin) ymin = r.ymin;
    if (r.ymax > ymax) ymax = r.ymax;
}

int CGeomRect::Overlaps(const CGeomRect& o) const {
    // Rectangles that touch or miss by rounding count as overlapping: on one axis, xmax 1 against
    // xmin 1.0000005 still meets.
    constexpr double kSlack = 1e-6;
    if (o.xmin - kSlack > xmax || o.xmax + kSlack < xmin || o.ymin - kSlack > ymax || o.ymax + kSlack < ymin) return 0;
    return 1;
}

void CGeomRect::WidenExtents(double* x0, double* x1, double* y0, double* y1) const {
    if (x0 && xmin < *x0) *x0 = xmin;
    if (x1 && xmax > *x1) *x1 = xmax;
    if (y0 && ymin < *y0) *y0 = ymin;
    if (y1 && ymax > *y1) *y1 = ymax;
}
