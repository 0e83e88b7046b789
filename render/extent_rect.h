// Extents: axis-aligned ranges in a page's coordinates. The empty extent is
// inverted so that the first point or union makes it proper.
#pragma once

#include <cfloat>

struct ExtentRect {
    double xmin, xmax, ymin, ymax;
};
static_assert(sizeof(ExtentRect) == 32);

constexpr ExtentRect kEmptyExtent = {DBL_MAX, -DBL_MAX, DBL_MAX, -DBL_MAX};

inline bool IsProperExtent(const ExtentRect& e) { return e.xmin <= e.xmax && e.ymin <= e.ymax; }

inline void AddPointToExtent(ExtentRect* e, double x, double y) {
    if (x < e->xmin) e->xmin = x;
    if (x > e->xmax) e->xmax = x;
    if (y < e->ymin) e->ymin = y;
    if (y > e->ymax) e->ymax = y;
}

// An extent that is not proper adds nothing.
inline void UnionExtent(ExtentRect* e, const ExtentRect& other) {
    if (!IsProperExtent(other)) return;
    AddPointToExtent(e, other.xmin, other.ymin);
    AddPointToExtent(e, other.xmax, other.ymax);
}
