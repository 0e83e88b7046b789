// Corner fillets: the circular arc of a given radius tangent to a segment
// where it ends and to the next where it starts, and the offset segments
// whose crossing is the fillet's centre.
#pragma once

#include "geometry/segments/segment.h"

class CCircularArc;

// The curve beside a segment at a signed distance (positive to the left of
// its travel), with the inner segment's parameter.
class COffsetSegment : public CSegment {
public:
    COffsetSegment() = default;
    COffsetSegment(const CSegment* inner, double distance);
    COffsetSegment(const COffsetSegment&) = default;
    ~COffsetSegment() override = default;

    CSegment* Clone() const override;
    double GetPeriod() const override;
    ErrorCode PointAt(double t, CGeomPoint* p) const override;
    ErrorCode PointAndTangent(double t, CGeomPoint* p, CGeomPoint* d) const override;

    const CSegment* inner = nullptr;  // not owned
    double distance = 0;
};

// Builds the fillet arc of the corner from a's end to b's start and trims a
// and b to it; on failure *arc is null and a and b keep their ranges.
ErrorCode MakeFillet(CSegment* a, double fractionA, CSegment* b, double fractionB, double radius, CCircularArc** arc);
