// Two segments and where they meet: Newton's method near a pair of start
// parameters, all intersections from the segments' sample parameters with a
// tangency search where the tangents run parallel, and a closed form for a
// line and an arc. Intersections go into two parameter lists of equal
// length, one per segment, in the caller's order.
#pragma once

#include "core/base/errors.h"
#include "geometry/base/geom_object.h"
#include "geometry/base/solvers.h"

class CSegment;
class CLineSegment;
class CParamList;

class CSegmentPair : public CGeomObject {
public:
    CSegmentPair(const CSegment* a, const CSegment* b, INT swap) : first(a), second(b), swapped(swap) {}
    ~CSegmentPair() override = default;

    // 0 with the parameters of an intersection near (s0, u0); 14 when none
    // was found (*parallel 1 when the search met parallel tangents).
    virtual ErrorCode IntersectNear(double s0, double u0, double* s, double* u, INT* parallel) const;
    virtual ErrorCode IntersectAll(CParamList* firstList, CParamList* secondList) const;
    // For the corner where the first segment ends and the second starts:
    // the tangent points of a fillet within the last fraction A of the
    // first and the first fraction B of the second, and the radius used.
    virtual ErrorCode FilletParams(double fractionA, double fractionB, double* radius, double* tA, double* tB) const;

    const CSegment* first;   // not owned
    const CSegment* second;  // not owned
    INT swapped;             // 1 when the caller's order is (second, first)

protected:
    ErrorCode FindTangency(double loA, double s, double hiA, double loB, double u, double hiB, CParamList* firstList,
                           CParamList* secondList) const;
    ErrorCode AddEndpointContacts(CParamList* firstList, CParamList* secondList) const;
};

class CLineLinePair : public CSegmentPair {
public:
    using CSegmentPair::CSegmentPair;
    ErrorCode FilletParams(double fractionA, double fractionB, double* radius, double* tA, double* tB) const override;
};

class CLineArcPair : public CSegmentPair {
public:
    using CSegmentPair::CSegmentPair;
    ErrorCode IntersectAll(CParamList* firstList, CParamList* secondList) const override;
};

// The pair class for the kinds, lower kind first when swapping is allowed.
ErrorCode MakeSegmentPair(const CSegment* a, const CSegment* b, INT allowSwap, CSegmentPair** out);
ErrorCode IntersectSegments(const CSegment* a, const CSegment* b, CParamList* firstList, CParamList* secondList);
// Where the lines through two line segments cross: the parameter on each
// (the first step of the pair's search from their starts), and the largest
// magnitude among the starts and the parameters (at least 1). The lines must
// not be parallel.
void LineCrossing(const CLineSegment& a, const CLineSegment& b, double* s, double* u, double* scale);
// Whether b starting where a ends proves, without dividing, that
// LineCrossing(a, b) gives s within `within` of a.t1, u within `within` of
// b.t0 and a scale of at most 1e3, whatever its rounding: false when the
// bound cannot show it (the caller then computes the crossing). The lines'
// directions must satisfy |Cross| >= 1e-3.
bool LinesMeetAtJointWithin(const CLineSegment& a, const CLineSegment& b, double within);
// Adds (x, y), exchanged when swap is set, unless either list already
// holds its value within 1e-9.
ErrorCode AddIntersectionPair(double x, double y, INT swap, CParamList* firstList, CParamList* secondList);
// The self-intersection step: a crossing of the pair's segment with itself
// near (s0, u0) at two distinct parameters goes into the sorted list (both,
// merging values within 1e-6); none near there is no failure.
ErrorCode AddSelfCrossingNear(const CSegmentPair& pair, double s0, double u0, CParamList* list);
// *result 1 when the segments run along each other near a random interior
// point of the second.
ErrorCode SegmentsOverlap(const CSegment* a, const CSegment* b, INT reversed, INT* result);

// The distance function of the tangency search: (Q - P) . T with Q the
// foot of S(t) on O.
class CTangencyFunction : public CIterativeSolver {
public:
    CTangencyFunction(const CSegment* s, const CSegment* o, double lo, double hi, double startU);
    ErrorCode Value(double t, double* value) override;
    // The root from x over [a, b]; 14 when the segments do not touch.
    ErrorCode Search(double x, double* root);

    const CSegment* segment;
    const CSegment* other;
    double t = 0;
    double u;
    double foot[2] = {0, 0};
    double squared = 0;
    INT clamped = 0;
    double last = 0;
};
