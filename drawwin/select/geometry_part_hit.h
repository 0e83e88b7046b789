// Point selection of parts: with a geometry tool, a click on a selected
// shape's outline finds the geometry row under the point (lines, arcs,
// elliptical arcs and splines, measured in the shape's own frame), and the
// hit selects or toggles that row as a part of the shape.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

class CGeomPoint;
struct DrawingViewRecord;

// The part of a hit: 0 the whole shape, 32 a segment of its geometry.
constexpr WORD kPartWholeShape = 0, kPartSegment = 32;
constexpr WORD kGeometryToolBits = 2 | 4 | 8 | 16;  // pencil, line, arc, freeform

// One candidate of a point selection.
struct PointHit {
    WORD kind = 0xFFFF;  // 71 group, 72 shape, 77 guide, 78 foreign object
    WORD shape = 0xFFFF;
    BYTE section = 0xFF;
    WORD row = 0xFFFF;
    WORD rowType = 0xFFFF;
    WORD part = kPartWholeShape;
    WORD parent = 0xFFFF;  // the page or group whose shapes hold it
    bool Empty() const { return shape == 0xFFFF; }
};

// A part hit (2, 4 or 32) rather than the whole shape (0 or odd).
inline bool IsPartHit(WORD part) { return part != 0 && !(part & 1); }

// The distance of q from a segment that starts at `start`, or a negative
// value when q lies beyond the segment's ends. A line is measured within the
// circle whose diameter it is; a zero-length line is never near.
double LineRowDistance(const CGeomPoint& start, const CGeomPoint& end, const CGeomPoint& q);
// The arc from start through `middle` to end drawn in the circle space of
// the ellipse matrix (determinant 1; the identity for a circular arc):
// measured within its sweep, as its chord when it is all but straight.
double ArcRowDistance(const CGeomPoint& start, const CGeomPoint& middle, const CGeomPoint& end, const double ellipse[4],
                      const CGeomPoint& q);

// The nearest line, arc, elliptical-arc or spline row of the shape within
// the tolerance (page units; half the shape's line weight is added) of the
// page point and nearer than *best: *found set, *best lowered and *hit
// filled with {72, shape, section, row, row type, 32, parent}.
ErrorCode HitTestGeometryRows(DrawingViewRecord* view, WORD shape, WORD parent, double x, double y, double tolerance,
                              double* best, PointHit* hit, bool* found);
// Whether the shape's item in the selection level holds the hit's row with
// a role sharing a bit with the hit's part.
bool IsHitRowSelected(BlockRef* level, const PointHit& hit);
// The roles of the row item of the row under a section item; 0 without one.
WORD SectionRowRoles(BlockRef* sectionItem, WORD row);

// Part selection, kept by the geometry tools and filled at their start-up.
// With nothing registered no part can be selected: clearing has nothing to
// clear and adding answers that the part was not taken.
struct PartSelectionServices {
    // Removes every part item; redraws the shapes that lost parts except
    // the one named (0xFFFF none).
    ErrorCode (*ClearPartSelection)(DrawingViewRecord* view, WORD keepShape);
    // Adds the hit's part under its shape item; 1 when the shape is not selected.
    ErrorCode (*AddHitPartToSelection)(DrawingViewRecord* view, const PointHit& hit);
    // Removes the hit's roles from its row item.
    ErrorCode (*RemoveHitPartFromSelection)(DrawingViewRecord* view, const PointHit& hit);
};
void RegisterPartSelectionServices(const PartSelectionServices* services);
ErrorCode ClearPartSelectionInView(DrawingViewRecord* view, WORD keepShape);
ErrorCode AddHitPart(DrawingViewRecord* view, const PointHit& hit);
ErrorCode RemoveHitPart(DrawingViewRecord* view, const PointHit& hit);
