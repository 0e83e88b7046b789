/*
 * Rounds the corner between two segments by finding where an arc touches each, building the arc
 * and cutting both segments back to it. MakeFillet drives the work through a pair object, whose
 * FilletParams gives the two touching parameters and may reduce the radius. The general pair looks
 * for the crossing of two offset curves, while two lines have a closed formula. The fractions cap
 * how much of each segment may be given up.
 */
#include "geometry/segments/fillet.h"

#include <cmath>

#include "geometry/segments/arc_segment.h"
#include "geometry/segments/line_segment.h"
#include "geometry/segments/segment_pair.h"

namespace {

// Each ReportError call adds its own offset to this base, so a report tells which exit failed.
constexpr SHORT kLine = 30000;
constexpr double kEps = 1e-9;

CGeomPoint Left(const CGeomPoint& v) { return CGeomPoint(-v.y, v.x); }

}  // namespace

COffsetSegment::COffsetSegment(const CSegment* s, double d) : inner(s), distance(d) {
    t0 = s->t0;
    t1 = s->t1;
}

CSegment* COffsetSegment::Clone() const { return new COffsetSegment(*this); }

double COffsetSegment::GetPeriod() const { return inner ? inner->GetPeriod() : 0; }

ErrorCode COffsetSegment::PointAt(double t, CGeomPoint* out) const {
    if (!inner) return ReportError(kErrGeomUnsupported, nullptr, kLine + 1);
    CGeomPoint p, d;
    ErrorCode e = inner->PointAndTangent(t, &p, &d);
    if (e) return ReportError(e, nullptr, kLine + 2);
    CGeomPoint n = Left(d);
    double len = n.Length();
    if (len < kEps) return ReportError(kErrZeroDirection, nullptr, kLine + 3);
    *out = p + n * (distance / len);
    return 0;
}

// Differentiates p + distance * Left(u), u being the unit tangent. The change of u is the second
// derivative less its part along u, over the length, hence the two derivatives fetched here.
ErrorCode COffsetSegment::PointAndTangent(double t, CGeomPoint* out, CGeomPoint* tangent) const {
    if (!inner) return ReportError(kErrGeomUnsupported, nullptr, kLine + 4);
    CGeomPoint c[3];
    ErrorCode e = inner->EvalDerivatives(t, 2, c);
    if (e) return ReportError(e, nullptr, kLine + 5);
    *tangent = c[1];
    double len = c[1].Length();
    if (len < kEps) return ReportError(kErrZeroDirection, nullptr, kLine + 6);
    CGeomPoint u = c[1] / len;
    *out = c[0] + Left(u) * distance;
    *tangent = c[1] + (Left(c[2]) - Left(u) * c[2].Dot(u)) * (distance / len);
    return 0;
}

// Shifted sideways by the same signed radius, the segments cross at the arc's centre. Offsets keep
// the inner parameters, so those of the crossing are also the touching points.
ErrorCode CSegmentPair::FilletParams(double fractionA, double fractionB, double* radius, double* tA,
                                     double* tB) const {
    const CSegment& a = *first;
    const CSegment& b = *second;
    *tA = *tB = 0;
    if (!(fractionA > 1e-6 && fractionA <= 1 && fractionB > 1e-6 && fractionB <= 1))
        return ReportError(kErrGeomUnsupported, nullptr, kLine + 7);
    int dir;
    ErrorCode e = a.TurnDirection(b, a.t1, b.t0, &dir);
    if (e) return ReportError(e, nullptr, kLine + 8);
    COffsetSegment oa(&a, 0), ob(&b, 0);
    CSegmentPair offsets(&oa, &ob, 0);
    double r = dir * *radius;
    double limA = a.t1 - (a.t1 - a.t0) * fractionA, limB = b.t0 + (b.t1 - b.t0) * fractionB;
    // A radius of 8 is tried as 8, 4 and 2, each from the corner first and then from the trim
    // limits.
    for (int attempt = 0; attempt < 3; ++attempt, r /= 2) {
        oa.distance = ob.distance = r;
        const double starts[2][2] = {{a.t1, b.t0}, {limA, limB}};
        for (const auto& start : starts) {
            double s, u;
            INT parallel;
            e = offsets.IntersectNear(start[0], start[1], &s, &u, &parallel);
            if (e && e != kErrNoMessage) return ReportError(e, nullptr, kLine + 9);
            if (!e && limA <= s && s <= a.t1 && b.t0 <= u && u <= limB) {
                *tA = s;
                *tB = u;
                *radius = std::fabs(r);
                return 0;
            }
        }
    }
    return ReportError(kErrNoMessage, nullptr, kLine + 10);
}

ErrorCode CLineLinePair::FilletParams(double fractionA, double fractionB, double* radius, double* tA,
                                      double* tB) const {
    const CLineSegment& a = *static_cast<const CLineSegment*>(first);
    const CLineSegment& b = *static_cast<const CLineSegment*>(second);
    double c = a.direction.Dot(b.direction);
    if (1 + c < kEps) return ReportError(kErrNoMessage, nullptr, kLine + 11);
    // q is the tangent of half the turning angle, given unit directions. At a right angle c is 0
    // and q is 1, so the cut equals the radius.
    double q = std::sqrt((1 - c) / (1 + c)), e = *radius * q;
    double ma = (a.t1 - a.t0) * fractionA, mb = (b.t1 - b.t0) * fractionB, m = ma < mb ? ma : mb;
    // With radius 2 at a right angle and 1.5 available, the cut and the radius both become 1.5.
    if (e > m) {
        e = m;
        *radius = m / q;
    }
    *tA = a.t1 - e;
    *tB = b.t0 + e;
    return 0;
}

ErrorCode MakeFillet(CSegment* a, double fractionA, CSegment* b, double fractionB, double radius, CCircularArc** arc) {
    *arc = nullptr;
    CSegmentPair* pair;
    ErrorCode e = MakeSegmentPair(a, b, 0, &pair);
    if (e) return e;
    double tA, tB;
    e = pair->FilletParams(fractionA, fractionB, &radius, &tA, &tB);
    delete pair;
    if (e) return ReportError(e, nullptr, kLine + 12);
    CGeomPoint pa, ta, pb;
    if ((e = a->PointAndTangent(tA, &pa, &ta)) != 0 || (e = b->PointAt(tB, &pb)) != 0)
        return ReportError(e, nullptr, kLine + 13);
    CCircularArc* made = new CCircularArc(pa, ta, pb, radius, &e);
    if (!made) return ReportError(kErrOutOfMemory, nullptr, kLine + 14);
    if (e) {
        delete made;
        return ReportError(e, nullptr, kLine + 15);
    }
    // Trimming waits until the arc exists, so earlier failures leave both segments untouched. The
    // old end is kept in case b refuses its new start.
    double oldA = a->t1;
    if ((e = a->SetEnd(tA)) != 0 || (e = b->SetStart(tB)) != 0) {
        a->t1 = oldA;
        delete made;
        return ReportError(e, nullptr, kLine + 16);
    }
    *arc = made;
    return 0;
}
