/*
 * Finds where two segments meet and adds the parameters of each meeting point to two lists that
 * stay in step. IntersectSegments builds a pair on the stack, lower kind first, whose IntersectAll
 * uses a closed form for a line and an arc, or else a Newton search from every pair of sample
 * parameters. Where Newton stalls on parallel tangents a tangency search takes over, and if that
 * finds nothing the ends are tested. kErrNoMessage means "no result" between these steps, and
 * IntersectAll turns it into success. The pair's swapped flag puts results back in the caller's
 * order.
 */
#include "geometry/segments/segment_pair.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "geometry/segments/arc_segment.h"
#include "geometry/segments/line_segment.h"
#include "geometry/base/param_list.h"
#include "geometry/segments/segment.h"
#include "platform/kernel/crt.h"

namespace {

// Base of the place numbers given to ReportError; the offset tells the places apart.
// IntersectSegments reuses 7 and 8 from IntersectAll because it does the same work inline.
constexpr SHORT kLine = 29900;
constexpr double kEps = 1e-9;
// Bounds the cross product of two tangents, but also a distance in AddIfOnOther and a squared
// distance in the tangency search, where 1e-6 means 1e-3 in length. Changing it moves all three.
constexpr double kParallel = 1e-6;
constexpr double kConverged = 1e-15;
constexpr int kNewtonLimit = 20;

// A disturbance of up to 1/64 of the range, away from the range's end.
double Disturbance(const CSegment& s, double at) {
    double r = static_cast<double>(CrtRand()) / 32767;
    double d = r * (s.t1 - s.t0) / 64;
    // Flips the step when it would pass the end: on a range 0 to 64 with r = 1, a start at 63.5
    // gives -1, not 1.
    return at + d > s.t1 ? -d : d;
}

// Scans the whole list, so the list need not be sorted.
bool HasValueNear(const CParamList& list, double v) {
    for (INT i = 0; i < list.count; ++i)
        if (std::fabs(list[i] - v) <= kEps) return true;
    return false;
}

}  // namespace

// Entry i of one list belongs to entry i of the other, so both grow together or not at all. A pair
// is dropped, with success, when either value is already listed: with 0.5 in the first list, (0.5,
// 3) adds nothing even if 3 is new. swap is nonzero when x belongs to the caller's second segment.
ErrorCode AddIntersectionPair(double x, double y, INT swap, CParamList* firstList, CParamList* secondList) {
    if (swap) std::swap(x, y);
    if (HasValueNear(*firstList, x) || HasValueNear(*secondList, y)) return 0;
    ErrorCode e = firstList->Append(x);
    // Takes back the first value when the second cannot be stored, to keep the lists the same
    // length.
    if (!e && (e = secondList->Append(y)) != 0) firstList->RemoveRange(firstList->count - 1, 1);
    return e;
}

// Newton's method on a(s) = b(u), starting at s0 and u0. Returns 0 with both parameters inside
// their ranges, or kErrNoMessage when this start leads nowhere; *parallel is then 1 if parallel
// tangents stopped it. The outputs are not set on every failure, so read them only on success or
// when *parallel is 1.
ErrorCode CSegmentPair::IntersectNear(double s0, double u0, double* sOut, double* uOut, INT* parallel) const {
    const CSegment& a = *first;
    const CSegment& b = *second;
    double s = s0, u = u0;
    *parallel = 0;
    CGeomPoint pa, da, pb, db;
    ErrorCode e = a.PointAndTangent(s, &pa, &da);
    if (!e) e = b.PointAndTangent(u, &pb, &db);
    if (e) return ReportError(e, nullptr, kLine + 1);
    for (int i = 0; i <= kNewtonLimit; ++i) {
        double det = Cross(da, db), ds, du;
        if (std::fabs(det) <= kParallel) {
            // Parallel tangents at the start only cause a small random step off the spot. Meeting
            // them again later ends the search, as two parallel lines do on the second pass.
            if (i > 0) {
                *parallel = 1;
                *sOut = s;  // the tangency search goes on from here
                *uOut = u;
                return ReportError(kErrNoMessage, nullptr, kLine + 2);
            }
            ds = Disturbance(a, s);
            du = Disturbance(b, u);
        } else {
            // Solves pa + ds * da = pb + du * db by crossing both sides with db and with da. For
            // pa (0, 0), da (1, 0), pb (2, -1), db (0, 1): det is 1, ds is 2 and du is 1, and both
            // tangent lines reach (2, 0).
            CGeomPoint delta = pb - pa;
            ds = Cross(delta, db) / det;
            du = Cross(delta, da) / det;
        }
        // A step longer than a whole period means the tangents are too close to parallel for this
        // start to be useful; *parallel stays 0, so the caller just tries its next start.
        if ((a.GetPeriod() != 0 && std::fabs(ds) > a.GetPeriod()) ||
            (b.GetPeriod() != 0 && std::fabs(du) > b.GetPeriod()))
            return ReportError(kErrNoMessage, nullptr, kLine + 3);
        s += ds;
        u += du;
        e = a.PointAndTangent(s, &pa, &da);
        if (!e) e = b.PointAndTangent(u, &pb, &db);
        if (e) return ReportError(e, nullptr, kLine + 4);
        // Running out of passes is not a failure by itself: the test of the two points after the
        // loop decides.
        if (std::fabs(ds) <= kConverged && std::fabs(du) <= kConverged) break;
    }
    *sOut = s;
    *uOut = u;
    // Newton ignores the ranges, so a crossing of the extended curves is turned away here.
    // NormalizeParam also wraps and snaps s and u, which is why the outputs are written again
    // afterwards.
    if (std::fabs(pa.x - pb.x) > kEps || std::fabs(pa.y - pb.y) > kEps || !a.NormalizeParam(&s) ||
        !b.NormalizeParam(&u))
        return ReportError(kErrNoMessage, nullptr, kLine + 5);
    *sOut = s;
    *uOut = u;
    return 0;
}

namespace {

// The neighbouring samples bound the search around sample i, with the range's ends standing in at
// the edges. For samples 0, 1, 2 on a range 0 to 3, i = 1 gives 0 to 2 and i = 2 gives 1 to 3. The
// samples must be in ascending order.
void SampleInterval(const CSegment& s, const CParamList& samples, INT i, double* lo, double* hi) {
    *lo = i > 0 ? samples[i - 1] : s.t0;
    *hi = i + 1 < samples.count ? samples[i + 1] : s.t1;
}

// Adds a pair when the point of s at t lies within 1e-6 of o. t belongs to s, so swap must be
// nonzero when s is the caller's second segment.
ErrorCode AddIfOnOther(const CSegment& s, double t, const CSegment& o, INT swap, CParamList* a, CParamList* b) {
    CGeomPoint p, q;
    double u, distance;
    ErrorCode e = s.PointAt(t, &p);
    if (!e) e = o.NearestPoint(p, &q, &u, &distance);
    if (e) return e;
    if (distance < kParallel) return AddIntersectionPair(t, u, swap, a, b);
    return 0;
}

}  // namespace

ErrorCode CSegmentPair::AddEndpointContacts(CParamList* a, CParamList* b) const {
    ErrorCode e = 0;
    for (double t : {first->t0, first->t1})
        if (!e) e = AddIfOnOther(*first, t, *second, swapped, a, b);
    // Here the tested parameter belongs to second, so the flag is inverted to bring it back to the
    // right list.
    for (double t : {second->t0, second->t1})
        if (!e) e = AddIfOnOther(*second, t, *first, !swapped, a, b);
    return e;
}

// Searches along whichever segment has its parameter inside its sample interval, first by
// preference, while the other is only projected onto. Newton may have carried both outside, and
// then there is nothing to search. kErrNoMessage means no tangency was found.
ErrorCode CSegmentPair::FindTangency(double loA, double s, double hiA, double loB, double u, double hiB,
                                     CParamList* a, CParamList* b) const {
    bool onA = loA <= s && s <= hiA;
    if (!onA && !(loB <= u && u <= hiB)) return kErrNoMessage;
    CTangencyFunction f(onA ? first : second, onA ? second : first, onA ? loA : loB, onA ? hiA : hiB, onA ? u : s);
    double x;
    ErrorCode e = f.Search(onA ? s : u, &x);
    if (e) return e;
    // The search yields the parameter on the walked segment; the other one is the foot of its last
    // projection, left in f.u.
    double sA = onA ? x : f.u, uB = onA ? f.u : x;
    if (!(f.squared < kParallel) || !first->NormalizeParam(&sA) || !second->NormalizeParam(&uB))
        return kErrNoMessage;
    return AddIntersectionPair(sA, uB, swapped, a, b);
}

// Tries Newton from every pair of samples. Different starts often reach the same crossing, and
// AddIntersectionPair drops the repeats. The lists are added to, not cleared.
ErrorCode CSegmentPair::IntersectAll(CParamList* a, CParamList* b) const {
    CParamList sa, sb;
    ErrorCode e = first->AddSampleParams(&sa);
    if (!e) e = second->AddSampleParams(&sb);
    if (e) return ReportError(e, nullptr, kLine + 6);
    bool contactsAdded = false;
    for (INT i = 0; i < sa.count; ++i)
        for (INT j = 0; j < sb.count; ++j) {
            double s, u;
            INT parallel;
            e = IntersectNear(sa[i], sb[j], &s, &u, &parallel);
            if (e == 0) {
                if ((e = AddIntersectionPair(s, u, swapped, a, b)) != 0) return ReportError(e, nullptr, kLine + 7);
                continue;
            }
            if (e != kErrNoMessage) return ReportError(e, nullptr, kLine + 8);
            // A start that failed without parallel tangents has nothing near it worth a closer
            // look.
            if (!parallel) continue;
            double loA, hiA, loB, hiB;
            SampleInterval(*first, sa, i, &loA, &hiA);
            SampleInterval(*second, sb, j, &loB, &hiB);
            e = FindTangency(loA, s, hiA, loB, u, hiB, a, b);
            // A tangency that is found ends the whole search with success, keeping the pairs added
            // so far; a real error ends it too. Only "none found" goes on.
            if (e != kErrNoMessage) return e ? ReportError(e, nullptr, kLine + 9) : 0;
            // Coincident segments arrive here, as they have no single touching point, and their
            // shared stretch is then given by its ends. The result does not depend on i and j, so
            // once is enough.
            if (!contactsAdded) {
                contactsAdded = true;
                if ((e = AddEndpointContacts(a, b)) != 0) return ReportError(e, nullptr, kLine + 10);
            }
        }
    return 0;
}

// For a curve paired with itself: both parameters of a crossing go into the one list. s equal to u
// is merely the same point met twice, so it is ignored, and finding no crossing counts as success.
ErrorCode AddSelfCrossingNear(const CSegmentPair& pair, double s0, double u0, CParamList* list) {
    double s, u;
    INT parallel, at;
    ErrorCode e = pair.IntersectNear(s0, u0, &s, &u, &parallel);
    if (e == kErrNoMessage) return 0;
    if (!e && std::fabs(s - u) > kEps && (e = list->SortedInsert(s, 1e-6, &at)) == 0)
        e = list->SortedInsert(u, 1e-6, &at);
    return e;
}

// --- the tangency search -----------------------------------------------------------

CTangencyFunction::CTangencyFunction(const CSegment* s, const CSegment* o, double lo, double hi, double startU)
    : segment(s), other(o), u(startU) {
    a = lo;
    b = hi;
    tolerance = tolerance2 = 1e-15;
    iterationLimit = 20;
}

// The value is (q - p) . d, with q the foot of p on the other segment and d the tangent at p. It
// is positive when the foot lies ahead and zero where the distance is stationary. Each projection
// starts from the foot of the previous call, so the order of calls matters.
ErrorCode CTangencyFunction::Value(double x, double* value) {
    t = x;
    CGeomPoint p, d, q;
    ErrorCode e = segment->PointAndTangent(x, &p, &d);
    if (e) return e;
    double uNew, sq;
    INT c;
    if ((e = other->ProjectFrom(p, u, &q, &uNew, &sq, &c)) != 0) return e;
    u = uNew;
    squared = sq;
    clamped = c;
    foot[0] = q.x;
    foot[1] = q.y;
    // With the foot clamped to an end of the other segment the product is not updated, and the
    // previous value is returned again.
    if (!c) last = (q - p).Dot(d);
    *value = last;
    return 0;
}

// Walks from x in steps of 1/16 of the interval, narrowing [lower, upper] by the sign of the
// value, and bisects once half the bracket is under a step. On 0 to 16 from x = 5 with a positive
// value, lower becomes 5 and x moves to 6.
ErrorCode CTangencyFunction::Search(double x, double* root) {
    double step = (b - a) / 16, upper = b, lower = a;
    if (std::fabs(b - a) <= 1e-15) return kErrNoMessage;
    ErrorCode e = 0;
    // The guard is needed because doubles above 8 lie more than 1e-15 apart, so the bracket may
    // never shrink that far.
    for (int guard = 0; std::fabs(upper - lower) > 1e-15 && guard < 4096; ++guard) {
        double f;
        if ((e = Value(x, &f)) != 0) return e;
        // The foot is an end of the other segment, so that end is projected back and the walk goes
        // on from its nearest point here. If that fails, x stays as it was.
        if (clamped) {
            CGeomPoint q(foot[0], foot[1]), back;
            double s2, sq;
            INT c;
            if (segment->ProjectFrom(q, x, &back, &s2, &sq, &c) == 0) {
                x = s2;
                squared = sq;
            }
        }
        if (f <= 0)
            upper = x;
        else
            lower = x;
        if ((upper - lower) / 2 < step)
            x = (upper + lower) / 2;
        else
            x += f <= 0 ? -step : step;
    }
    double k1, k2, d1x, d1y, d2x, d2y;
    if (segment->Evaluate(x, nullptr, nullptr, &d1x, &d1y, &k1) == 0 &&
        other->Evaluate(u, nullptr, nullptr, &d2x, &d2y, &k2) == 0 &&
        std::fabs(Cross(CGeomPoint(d1x, d1y), CGeomPoint(d2x, d2y))) <= kEps) {
        // Curvature changes sign with the direction of travel, so curves running opposite ways
        // need k2 negated before comparing. One circle traced both ways gives 0.5 and -0.5, which
        // then match as coincident. Two lines lying on each other match as 0 and 0.
        if (d1x * d2x + d1y * d2y < 0) k2 = -k2;
        if (std::fabs(k1 - k2) <= kEps) return kErrNoMessage;  // coincident, not touching
    }
    if (!(squared <= kParallel)) return kErrNoMessage;
    *root = x;
    return 0;
}

// --- a line and an arc -------------------------------------------------------------

ErrorCode CLineArcPair::IntersectAll(CParamList* firstList, CParamList* secondList) const {
    // The casts rely on ChoosePair, which makes this pair only with the line first and the arc
    // second.
    const CLineSegment& line = *static_cast<const CLineSegment*>(first);
    const CEllipticalArc& arc = *static_cast<const CEllipticalArc*>(second);
    CGeomPoint n = line.direction;
    n.TurnLeft();
    INT count;
    double th[2];
    // A point of the arc is on the endless line when its offset from line.origin has no part along
    // the normal n. For a unit circle at (0, 0) and the line y = 0.5 running along +x, that is
    // sin(theta) = 0.5, so 30 and 150 degrees.
    ErrorCode e = SolveCosSin(n.Dot(arc.axisU), n.Dot(arc.axisV), n.Dot(arc.centre - line.origin), &count, &th[0],
                              &th[1]);
    if (e) return ReportError(e, nullptr, kLine + 11);
    for (INT i = 0; i < count; ++i) {
        double theta = th[i];
        if (!arc.NormalizeParam(&theta)) continue;
        CGeomPoint p, q;
        double s, distance;
        if ((e = arc.PointAt(theta, &p)) != 0 || (e = line.NearestPoint(p, &q, &s, &distance)) != 0)
            return ReportError(e, nullptr, kLine + 12);
        // The angles were solved for the endless line, so a point beyond the line's own ends is
        // dropped here by its distance.
        if (distance < kEps && (e = AddIntersectionPair(s, theta, swapped, firstList, secondList)) != 0)
            return ReportError(e, nullptr, kLine + 13);
    }
    return 0;
}

// --- making pairs ------------------------------------------------------------------

namespace {

// The pair MakeSegmentPair would make, built in place in the caller's
// storage instead of on the heap (a line and a line is a plain pair for
// everything but fillets).
union PairStorage {
    // The members have constructors and destructors of their own, so the union needs these empty
    // ones; LocalPair builds and destroys the one member in use.
    PairStorage() {}
    ~PairStorage() {}
    CSegmentPair plain;
    CLineLinePair lines;
    CLineArcPair lineArc;
};

enum class PairKind { kPlain, kLines, kLineArc };

// Puts the lower kind first by swapping the caller's pointers, so a line always precedes an arc.
// An arc (1) and a line (0) come back as line and arc with *swapped 1 and kLineArc. If swapping is
// not allowed, the same input gives kPlain, since CLineArcPair needs that order.
PairKind ChoosePair(const CSegment** a, const CSegment** b, INT allowSwap, INT* swapped) {
    *swapped = 0;
    bool plain = false;
    if ((*b)->GetKind() < (*a)->GetKind()) {
        if (!allowSwap)
            plain = true;
        else
            std::swap(*a, *b), *swapped = 1;
    }
    const DWORD k2 = (*b)->GetKind();
    if (plain || (*a)->GetKind() != kSegmentLine) return PairKind::kPlain;
    if (k2 == kSegmentLine) return PairKind::kLines;
    if (k2 == kSegmentCircularArc || k2 == kSegmentEllipticalArc) return PairKind::kLineArc;
    return PairKind::kPlain;
}

// A pair living in storage for the length of one call.
class LocalPair {
public:
    LocalPair(const CSegment* a, const CSegment* b) {
        INT swapped;
        switch (ChoosePair(&a, &b, 1, &swapped)) {
            case PairKind::kLines: pair = ::new (&storage.lines) CLineLinePair(a, b, swapped); break;
            case PairKind::kLineArc: pair = ::new (&storage.lineArc) CLineArcPair(a, b, swapped); break;
            default: pair = ::new (&storage.plain) CSegmentPair(a, b, swapped); break;
        }
    }
    // The pair was built by placement new, so its destructor is called by hand and nothing is
    // freed.
    ~LocalPair() { pair->~CSegmentPair(); }
    // pair points into this object's own storage; a copied pointer would still refer to the
    // source's.
    LocalPair(const LocalPair&) = delete;
    LocalPair& operator=(const LocalPair&) = delete;
    CSegmentPair* operator->() const { return pair; }

private:
    PairStorage storage;
    CSegmentPair* pair;
};

}  // namespace

// The caller deletes *out, which stays null on failure. With allowSwap set, first may be b: read
// the order from the pair, not from the arguments.
ErrorCode MakeSegmentPair(const CSegment* a, const CSegment* b, INT allowSwap, CSegmentPair** out) {
    *out = nullptr;
    INT swapped;
    CSegmentPair* pair;
    switch (ChoosePair(&a, &b, allowSwap, &swapped)) {
        case PairKind::kLines: pair = new CLineLinePair(a, b, swapped); break;
        case PairKind::kLineArc: pair = new CLineArcPair(a, b, swapped); break;
        default: pair = new CSegmentPair(a, b, swapped); break;
    }
    if (!pair) return ReportError(kErrOutOfMemory, nullptr, kLine + 14);
    *out = pair;
    return 0;
}

// Solves for the crossing from the two starts in one step. The directions must not be parallel, as
// det is divided by unchecked. *scale is the largest size among the starts and results, at least
// 1, from which callers can set a margin.
void LineCrossing(const CLineSegment& a, const CLineSegment& b, double* s, double* u, double* scale) {
    const double det = Cross(a.direction, b.direction);
    // The starts as PointAt gives them, without its call.
    const CGeomPoint pa(a.origin.x + a.t0 * a.direction.x, a.origin.y + a.t0 * a.direction.y);
    const CGeomPoint pb(b.origin.x + b.t0 * b.direction.x, b.origin.y + b.t0 * b.direction.y);
    const CGeomPoint delta = pb - pa;
    *s = a.t0 + Cross(delta, b.direction) / det;
    *u = b.t0 + Cross(delta, a.direction) / det;
    *scale = std::max({1.0, std::fabs(pa.x), std::fabs(pa.y), std::fabs(pb.x), std::fabs(pb.y), std::fabs(*s),
                       std::fabs(*u)});
}

// True proves that LineCrossing would put s within `within` of a.t1 and u within it of b.t0. False
// only means not proven, as for lines out of scale or nearly parallel. With directions (1, 0) and
// (0, 1) and within 1e-5, a gap of 1e-6 passes (2e-6 against 9.9e-6) and one of 1e-5 does not.
bool LinesMeetAtJointWithin(const CLineSegment& a, const CLineSegment& b, double within) {
    // With G the gap from a's end to b's start, the exact crossing lies at
    // s = t1a + Cross(G', db) / det and u = t0b + Cross(G', da) / det, G'
    // the gap between the rounded starts LineCrossing uses and a's exact
    // end: |G'| <= |G| + 8 eps m (1 + 2 dm) in the sum of its coordinates,
    // m the largest coordinate or parameter, dm the largest direction
    // component, eps the unit roundoff. LineCrossing's own rounding adds at
    // most eps (|D| (1 + 4 dm) + |q| (|det| + 6 dm^2) + |s| |det|) / |det|
    // (D the difference of its starts, q its quotient). Both bounds times
    // |det| against within * |det| / 2, with no division.
    constexpr double kEps = 0x1p-53;
    const CGeomPoint &oa = a.origin, &da = a.direction, &ob = b.origin, &db = b.direction;
    const double m = std::max({1.0, std::fabs(oa.x), std::fabs(oa.y), std::fabs(ob.x), std::fabs(ob.y), std::fabs(a.t0),
                               std::fabs(a.t1), std::fabs(b.t0), std::fabs(b.t1)});
    const double dm = std::max({std::fabs(da.x), std::fabs(da.y), std::fabs(db.x), std::fabs(db.y)});
    if (!(m <= 100) || !(dm <= 2)) return false;  // scale at most about 3 m + 1e-11 <= 1e3
    const double det = std::fabs(Cross(da, db));
    if (!(det >= 1e-3)) return false;
    const double gx = (ob.x + b.t0 * db.x) - (oa.x + a.t1 * da.x);
    const double gy = (ob.y + b.t0 * db.y) - (oa.y + a.t1 * da.y);
    // kEps is the local 2^-53 here, which hides the file's 1e-9.
    const double gap = std::fabs(gx) + std::fabs(gy) + 8 * kEps * m * (1 + 2 * dm);
    const double length = std::fabs(a.t1 - a.t0);
    // Upper bounds for the comment's terms: d for |D|, as the starts differ by a's length along
    // its direction plus the gap; q for the quotient; sum for |s| and |u|.
    const double d = 2 * dm * length + gap, q = length + within, sum = m + q;
    const double rounding = kEps * (d * (1 + 4 * dm) + q * (det + 6 * dm * dm) + sum * det);
    // A NaN in the input reaches gap or rounding and makes this comparison false.
    return 2 * (dm * gap + rounding) <= 0.99 * within * det;
}

namespace {

// Two lines that are not parallel meet at one point, which the pair's Newton
// search reaches in its first step from the starts (the later steps only
// polish it): when that point lies clearly outside either range the search
// finds nothing, draws no random numbers and fails nothing, so it need not
// run. Parallel lines, periods and values out of scale take the search.
// Lines without periods whose directions are not parallel: their pair's
// search never meets parallel tangents.
bool CrossingLines(const CSegment* a, const CSegment* b) {
    if (a->GetKind() != kSegmentLine || b->GetKind() != kSegmentLine || a->GetPeriod() != 0 || b->GetPeriod() != 0)
        return false;
    return std::fabs(Cross(static_cast<const CLineSegment*>(a)->direction,
                           static_cast<const CLineSegment*>(b)->direction)) > kParallel;
}

// For crossing lines.
bool LinesClearlyMiss(const CLineSegment& a, const CLineSegment& b) {
    double s, u, scale;
    LineCrossing(a, b, &s, &u, &scale);
    // Values this large or not finite leave the decision to the full search.
    if (!std::isfinite(scale) || scale > 1e12) return false;
    // Far wider than the 1e-9 by which NormalizeParam snaps, so rounding cannot hide a real
    // contact. At scale 50 the margin is 0.005: with a.t1 at 10, s = 10.004 still goes to the
    // search.
    const double margin = 1e-4 * scale;
    return s < a.t0 - margin || s > a.t1 + margin || u < b.t0 - margin || u > b.t1 + margin;
}

}  // namespace

// Adds to both lists without clearing them; segments that do not meet give 0 and no new entries.
// Crossing lines take a quick rejection, then a single Newton run; everything else goes through
// the pair's IntersectAll.
ErrorCode IntersectSegments(const CSegment* a, const CSegment* b, CParamList* firstList, CParamList* secondList) {
    const bool crossing = CrossingLines(a, b);
    if (crossing && LinesClearlyMiss(*static_cast<const CLineSegment*>(a), *static_cast<const CLineSegment*>(b)))
        return 0;
    LocalPair pair(a, b);
    if (!crossing) return pair->IntersectAll(firstList, secondList);
    // What IntersectAll does for two lines, whose samples are their starts
    // alone, without the lists of samples.
    double s, u;
    INT parallel;
    ErrorCode e = pair->IntersectNear(pair->first->t0, pair->second->t0, &s, &u, &parallel);
    if (e == 0) {
        if ((e = AddIntersectionPair(s, u, pair->swapped, firstList, secondList)) != 0)
            return ReportError(e, nullptr, kLine + 7);
        return 0;
    }
    // kErrNoMessage only says that the lines cross outside a range, which is a normal result.
    if (e != kErrNoMessage) return ReportError(e, nullptr, kLine + 8);
    return 0;
}

// Takes a random interior point of the pair's second segment and projects it onto the first. It
// must be an interior point, because segments that merely share an end would coincide there. The
// pair is ordered by kind, so the point may come from either a or b.
ErrorCode SegmentsOverlap(const CSegment* a, const CSegment* b, INT reversed, INT* result) {
    *result = 0;
    LocalPair pair(a, b);
    ErrorCode e;
    const CSegment& sa = *pair->first;
    const CSegment& sb = *pair->second;
    double t, s, sq;
    CGeomPoint p, tb, q, ta;
    INT clamped;
    if ((e = sb.RandomInteriorPoint(&t, &p, &tb)) == 0) {
        e = sa.ProjectFrom(p, reversed ? sa.t1 - t : t, &q, &s, &sq, &clamped);
        // No projection means no overlap: the error is cleared and *result stays 0.
        if (e == kErrNoMessage) {
            e = 0;
        } else if (e == 0 && sq <= 1e-12 && (e = sa.PointAndTangent(s, &q, &ta)) == 0) {
            *result = Cross(tb, ta) < kParallel ? 1 : 0;
        }
    }
    if (e) return ReportError(e, nullptr, kLine + 15);
    return 0;
}
