// Contour classification by rays: a ray from a random interior point of a
// contour, counted against other contours, tells inside from outside and
// finds boundaries that run along each other.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "geometry/segments/line_segment.h"
#include "geometry/segments/segment_pair.h"
#include "geometry/operations/shape_contour.h"

namespace {
constexpr SHORT kLine = 32700;  // trace lines of this file: kLine + n
constexpr int kRayTries = 50;
constexpr double kOnRay = 1e-9;
}  // namespace

ErrorCode MakeRandomRay(const CContourPiece& piece, CLineSegment** ray) {
    *ray = nullptr;
    double t;
    CGeomPoint p, d;
    ErrorCode e = piece.segment->RandomInteriorPoint(&t, &p, &d);
    if (e) return ReportError(e, nullptr, kLine + 1);
    d.TurnRandomly();
    CLineSegment* line = new CLineSegment(p, d, 0, DBL_MAX, &e);
    if (!line) return ReportError(kErrOutOfMemory, nullptr, kLine + 2);
    if (e) {
        delete line;
        return ReportError(e, nullptr, kLine + 3);
    }
    *ray = line;
    return 0;
}

bool RayMayMeet(const CLineSegment& ray, const CGeomRect& box) {
    // The slab test against the box widened by the slack of CGeomRect::Overlaps.
    constexpr double kSlack = 1e-6;
    const double origin[2] = {ray.origin.x, ray.origin.y}, dir[2] = {ray.direction.x, ray.direction.y};
    const double lo[2] = {box.xmin - kSlack, box.ymin - kSlack}, hi[2] = {box.xmax + kSlack, box.ymax + kSlack};
    double near = 0, far = DBL_MAX;
    for (int k = 0; k < 2; ++k) {
        if (dir[k] == 0) {
            if (origin[k] < lo[k] || origin[k] > hi[k]) return false;
            continue;
        }
        double a = (lo[k] - origin[k]) / dir[k], b = (hi[k] - origin[k]) / dir[k];
        if (a > b) std::swap(a, b);
        near = std::max(near, a);
        far = std::min(far, b);
        if (near > far) return false;
    }
    return true;
}

ErrorCode RayMeetsSegment(const CLineSegment& ray, const CSegment& s, CParamList* rayParams, CParamList* params) {
    ErrorCode e = IntersectSegments(&ray, &s, rayParams, params);
    if (e) return e;
    for (INT k = 0; k < params->count; ++k) {
        const double u = (*params)[k];
        if (std::fabs(u - s.t0) <= kOnRay || std::fabs(u - s.t1) <= kOnRay) return kErrNoMessage;
    }
    return 0;
}

ErrorCode CountRayCrossings(const CContour& d, const CLineSegment& ray, INT mode, INT* crossings, INT* side) {
    *side = 0;
    for (INT i = 0; i < d.pieces.count; ++i) {
        if (!RayMayMeet(ray, d.Piece(i)->bounds)) continue;
        const CSegment& s = *d.Piece(i)->segment;
        CParamList rayParams, pieceParams;
        ErrorCode e = RayMeetsSegment(ray, s, &rayParams, &pieceParams);
        if (e) return ReportError(e, nullptr, kLine + 4);
        for (INT k = 0; k < rayParams.count && k < pieceParams.count; ++k) {
            if (std::fabs(rayParams[k]) > kOnRay) {
                ++*crossings;
                continue;
            }
            if (mode == 1) {
                ++*side;
                continue;
            }
            int sd;
            if ((e = s.SideOfDirection(pieceParams[k], ray.direction, &sd)) != 0)
                return ReportError(e, nullptr, kLine + 6);
            *side = sd;
            break;
        }
    }
    return 0;
}

ErrorCode NormalizeContour(CContour* c, CContourList* own) {
    ErrorCode last = 0;
    for (INT p = 0; p < c->pieces.count; ++p) {
        INT crossings = 0, hits = 0;
        CLineSegment* ray;
        ErrorCode e = MakeRandomRay(*c->Piece(p), &ray);
        for (INT k = 0; !e && k < own->count; ++k) {
            CContour* d = own->Contour(k);
            INT side;
            if ((e = CountRayCrossings(*d, *ray, 1, &crossings, &side)) != 0) break;
            if (d != c && side != 0) {
                d->state = kContourRemoved;  // drawn again where the ray starts
                hits += side;
            }
        }
        delete ray;
        if (e) {
            last = e;
            continue;
        }
        if (hits % 2 != 0)
            c->state = kContourRemoved;
        else if (crossings % 2 != 0)
            c->Reverse();
        return 0;
    }
    return last ? ReportError(last, nullptr, kLine + 7) : ReportError(kErrGeomUnsupported, nullptr, kLine + 8);
}

ErrorCode NormalizeOrientation(CContourList* list) {
    for (INT i = 0; i < list->count; ++i) {
        ErrorCode e = 0;
        for (int n = 0; n < kRayTries; ++n)
            if ((e = NormalizeContour(list->Contour(i), list)) == 0) break;
        if (e) return ReportError(e, nullptr, kLine + 9);
    }
    KeepByState(list, kContourUnclassified);
    return 0;
}

ErrorCode CountListCrossings(CContourList* other, const CLineSegment& ray, INT* state, INT* crossings) {
    *crossings = 0;
    for (INT k = 0; k < other->count; ++k) {
        CContour* d = other->Contour(k);
        ErrorCode e = CountRayCrossings(*d, ray, 0, crossings, state);
        if (e) return ReportError(e, nullptr, kLine + 10);
        if (*state != 0) {
            // Of two coincident boundaries the one whose ray found the other survives.
            d->state = kContourRemoved;
            break;
        }
    }
    return 0;
}

ErrorCode ClassifyContour(CContour* c, CContourList* other) {
    ErrorCode last = 0;
    for (INT p = 0; p < c->pieces.count; ++p) {
        CLineSegment* ray;
        INT crossings = 0;
        ErrorCode e = MakeRandomRay(*c->Piece(p), &ray);
        if (!e) e = CountListCrossings(other, *ray, &c->state, &crossings);
        delete ray;
        if (e) {
            last = e;
            continue;
        }
        if (c->state == kContourUnclassified) c->state = crossings % 2 != 0 ? kContourInside : kContourOutside;
        return 0;
    }
    return last ? ReportError(last, nullptr, kLine + 11) : ReportError(kErrGeomUnsupported, nullptr, kLine + 12);
}

ErrorCode ClassifyList(CContourList* list, CContourList* other) {
    ErrorCode e = 0;
    for (INT i = 0; i < list->count; ++i) {
        CContour* c = list->Contour(i);
        if (c->state != kContourUnclassified) continue;
        for (int n = 0; n < kRayTries; ++n)
            if ((e = ClassifyContour(c, other)) == 0) break;
    }
    if (e) return ReportError(e, nullptr, kLine + 13);
    return 0;
}

ErrorCode KeepByState(CContourList* list, INT kept) {
    INT n = 0;
    for (INT i = 0; i < list->count; ++i) {
        CContour* c = list->Contour(i);
        if (c->state == kept || c->state == kContourSameWay)
            (*list)[n++] = c;
        else
            delete c;
    }
    list->count = n;
    return 0;
}

void ResetStates(CContourList* list) {
    for (INT i = 0; i < list->count; ++i) list->Contour(i)->state = kContourUnclassified;
}
