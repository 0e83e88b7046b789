#include "geometry/base/hit_test.h"

#include <cmath>

LONGLONG SquaredDistance(INT x1, INT y1, INT x2, INT y2) {
    LONGLONG dx = LONGLONG(x1) - x2, dy = LONGLONG(y1) - y2;
    return dy * dy + dx * dx;
}

namespace {

inline LONGLONG Clamp(LONGLONG v, LONGLONG lo, LONGLONG hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

// The candidate on each segment is the foot of the perpendicular from the
// point, kept on the segment and rounded to the device grid: a point just
// beside a shallow line lies near its foot, not near the midpoint of its
// two axis projections.
INT PolylineHitTest(INT px, INT py, const INT points[][2], const INT sizes[], INT figureCount, INT tolerance,
                    INT nearest[2]) {
    const LONGLONG tol = tolerance;
    LONGLONG best = tol * tol + 1;
    INT hit = 0;
    const LONGLONG x = px, y = py;
    const INT (*p)[2] = points;
    for (INT f = 0; f < figureCount; ++f) {
        INT n = sizes[f];
        if (n <= 0) continue;
        const INT (*end)[2] = p + n;
        for (const INT (*a)[2] = p; a + 1 < end; ++a) {
            const LONGLONG ax = a[0][0], ay = a[0][1], bx = a[1][0], by = a[1][1];
            const LONGLONG xmin = ax < bx ? ax : bx, xmax = ax < bx ? bx : ax;
            const LONGLONG ymin = ay < by ? ay : by, ymax = ay < by ? by : ay;
            if (x < xmin - tol || x > xmax + tol || y < ymin - tol || y > ymax + tol) continue;
            const LONGLONG dx = bx - ax, dy = by - ay;
            if (dx == 0 && dy == 0) continue;
            LONGLONG qx, qy;
            if (dy == 0) {
                qx = Clamp(x, xmin, xmax);
                qy = ay;
            } else if (dx == 0) {
                qx = ax;
                qy = Clamp(y, ymin, ymax);
            } else {
                double t = double((x - ax) * dx + (y - ay) * dy) / double(dx * dx + dy * dy);
                t = t < 0 ? 0 : t > 1 ? 1 : t;
                qx = ax + LONGLONG(std::floor(t * double(dx) + 0.5));
                qy = ay + LONGLONG(std::floor(t * double(dy) + 0.5));
            }
            const LONGLONG ex = qx - x, ey = qy - y;
            const LONGLONG d = ey * ey + ex * ex;
            if (d < best) {
                best = d;
                hit = 1;
                nearest[0] = INT(qx);
                nearest[1] = INT(qy);
            }
        }
        p = end;
    }
    return hit;
}
