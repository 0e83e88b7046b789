// Two-dimensional affine maps: p = (x, y) maps to (a x + b y + ox,
// c x + d y + oy). Used between a shape's local space, its parent, the page
// and the device.
#pragma once

#include "core/base/errors.h"
#include "geometry/base/geom_object.h"
#include "geometry/base/geom_point.h"
#include "sheet/transform_row.h"

class CPointArray;

class CTransform : public CGeomObject {
public:
    // Leaves matrix and offset unset: every user sets them first.
    CTransform() {}
    CTransform(const CTransform&) = default;
    CTransform& operator=(const CTransform&) = default;
    // The shape's parent-to-local map: the pin maps onto the local pin.
    explicit CTransform(const TransformRow& row);
    ~CTransform() override = default;

    void Map(const CGeomPoint& in, CGeomPoint* out) const {
        double x = a * in.x + b * in.y + offset.x;
        out->y = c * in.x + d * in.y + offset.y;
        out->x = x;
    }
    void MapVector(const CGeomPoint& in, CGeomPoint* out) const {
        double x = a * in.x + b * in.y;
        out->y = c * in.x + d * in.y;
        out->x = x;
    }
    void Set(double pa, double pb, double pc, double pd, const CGeomPoint& o);
    void SetIdentity() { Set(1, 0, 0, 1, CGeomPoint(0, 0)); }
    // destination[i] = Map(source[i]); 2624 (reported, nothing written) when
    // the destination holds fewer points.
    ErrorCode MapPoints(const CPointArray& source, CPointArray* destination) const;
    ErrorCode MapPointsInPlace(CPointArray* points) const;
    // The map into the frame with origin o and x axis u (not normalised).
    ErrorCode SetFrame(const CGeomPoint& o, const CGeomPoint& u);
    // x' = x / sx, y' = (y - y0) / sy; |sy| <= 1e-6 collapses y to 0;
    // |sx| <= 1e-6 gives 2623 (reported) and changes nothing.
    ErrorCode SetAxisScale(double sx, double sy, double y0);

    double a, b, c, d;
    CGeomPoint offset;
};
