/*
 * Decides whether a stretch of points fits one cubic by sampling five of them and weighing their
 * fourth difference against a tolerance.
 */
#include "geometry/editing/stroke_fit.h"

#include <algorithm>
#include <cmath>

#include "core/base/app_control_block.h"

int FitsOneCubic(const CGeomPoint p[5], const double t[5], double tolerance) {
    const double h = t[4] - t[0];
    double dx = 0, dy = 0;
    for (int k = 0; k < 5; ++k) {
        // h^4 / prod (tk - tj) as a product of ratios, so no power of h is formed.
        double w = 1;
        for (int j = 0; j < 5; ++j)
            if (j != k) w *= h / (t[k] - t[j]);
        dx += p[k].x * w;
        dy += p[k].y * w;
    }
    // Two equal parameters make a weight infinite or NaN, both comparisons fail and the answer is
    // 0.
    return std::fabs(dx) < tolerance && std::fabs(dy) < tolerance ? 1 : 0;
}

int WindowFitsCubic(const CPointArray& points, const CParamList& lengths, INT p, INT i, double tolerance) {
    if (!(tolerance > 0)) return 0;
    if (i < 4) return 1;
    const INT a = std::max<INT>(0, std::min(i - 4, p));
    const INT q = (i - a) / 4;
    // With a = 0 and i = 10 this picks 0, 2, 5, 8, 10; i - a >= 4 keeps the five distinct.
    const INT at[5] = {a, a + q, i - (i - a) / 2, i - q, i};
    CGeomPoint s[5];
    double t[5];
    for (int k = 0; k < 5; ++k) {
        s[k] = points[at[k]];
        t[k] = lengths[at[k]];
    }
    return FitsOneCubic(s, t, tolerance);
}

double StrokeStepLength(const CGeomPoint& a, const CGeomPoint& b) {
    const double d = Distance(a, b);
    // A common scale on all lengths cancels in FitsOneCubic's ratios.
    return rsvd_appcb.IntlMeasure ? d * 2.54 : d;
}
