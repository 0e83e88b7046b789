// The vertex records of an outline cache entry while a geometry tool is
// current: one section record per geometry section of the shape and one
// record per row, with the vertex and the row's second point on the screen.
#pragma once

#include <cstddef>
#include <vector>

#include "core/base/errors.h"
#include "platform/types.h"

struct BlockRef;
struct DrawingViewRecord;

constexpr WORD kVertexStartType = 248, kVertexLineType = 249, kVertexArcType = 250, kVertexKnotType = 252,
               kVertexSplineStartType = 253, kVertexEllipticalType = 251;
constexpr WORD kVertexLocked = 0x8000;
constexpr WORD kVertexLastOfSpline = 0x80;  // the last row of a spline path
constexpr WORD kVertexEccentricityShown = 0x1000;  // an elliptical arc's eccentricity points are drawn
constexpr ErrorCode kErrBadGeometryRow = 8308;

#pragma pack(push, 1)
struct GeometrySectionRecord {
    BYTE section;
    BYTE singleLine;  // one move and one line
    WORD lastRow;
    BYTE reserved[3];
};
struct VertexPoint {
    INT x, y;       // centred device coordinates
    double lx, ly;  // the shape's own coordinates
};
struct VertexRecord {  // 248: the start point
    WORD flags;
    VertexPoint vertex;
};
struct VertexLineRecord {  // 249: the midpoint; 250 adds the bow
    WORD flags;
    VertexPoint vertex;
    VertexPoint second;
};
struct VertexArcRecord {
    WORD flags;
    VertexPoint vertex;
    VertexPoint second;  // the arc's middle point
    double bow;
};
struct VertexEllipticalRecord {  // 251: the control point and the eccentricity points
    WORD flags;
    VertexPoint vertex;
    VertexPoint control;
    VertexPoint eccentricity[3];
    double angle, ratio;
};
struct VertexKnotRecord {  // 252
    WORD flags;
    VertexPoint vertex;
    INT controlX, controlY;
    DWORD splineObject;  // a handle of the spline object the edit feedback keeps here, 0 none
    WORD knot;           // its index in its path (1 the first after the start)
    WORD reserved;
};
struct VertexSplineStartRecord {  // 253
    WORD flags;
    VertexPoint vertex;
    INT controlX, controlY;
    DWORD splineObject;
    WORD shape, row;
    BYTE section;
    BYTE reserved;
};
#pragma pack(pop)
static_assert(sizeof(GeometrySectionRecord) == 7);
static_assert(sizeof(VertexRecord) == 26);
static_assert(sizeof(VertexLineRecord) == 50);
static_assert(sizeof(VertexArcRecord) == 58);
static_assert(sizeof(VertexEllipticalRecord) == 138);
static_assert(sizeof(VertexKnotRecord) == 42 && sizeof(VertexSplineStartRecord) == 44);
static_assert(offsetof(VertexKnotRecord, splineObject) == 34 && offsetof(VertexSplineStartRecord, splineObject) == 34);

// The rows (section, row) of the entry's elliptical arcs whose eccentricity
// points are drawn: a rebuild of the records keeps that mark.
struct DrawnEccentricity {
    BYTE section;
    WORD row;
};
std::vector<DrawnEccentricity> DrawnEccentricityRows(BlockRef* entry);

// Rebuilds the entry's vertex records from the shape's geometry.
ErrorCode BuildVertexRecords(DrawingViewRecord* view, BlockRef* entry, BlockRef* item,
                             const std::vector<DrawnEccentricity>& drawn = {});
// Releases the spline objects left in the entry's records and empties
// their slots (before the records are rebuilt or the entry deleted).
void ReleaseSplineObjects(BlockRef* entry);
