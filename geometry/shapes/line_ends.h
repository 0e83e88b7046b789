// Line ends (arrowheads): the 45 styles as outline data in arrow units, the
// arrow unit from the arrow size cell and the line weight, the shortening of
// a path under a filled or closed arrowhead, and the outline placed at the
// path's end, flattened into point sinks or measured into extents. The path
// operations AddArrowhead and AddArrowheadExtents are built on these.
#pragma once

#include "core/base/errors.h"
#include "geometry/base/geom_point.h"
#include "platform/types.h"

struct IGeomContext;
class CPath;
class CPointSink;

constexpr ErrorCode kErrArrowOutline = 2619;  // an outline element of no known kind

// Base sizes in inches, indexed by the arrow size cell.
constexpr int kArrowSizeCount = 7;
extern const double kArrowSizeTable[kArrowSizeCount];

// One outline element: op 0 starts a figure at (x, y), stroked only when
// value is negative, else filled; op 1 a line to (x, y); op 2 a circular arc
// to (x, y) whose bow is value.
struct ArrowheadElement {
    DWORD op;
    double x, y;
    double value;
};

struct ArrowheadRecord {
    DWORD noFlip;       // not turned at the path's begin
    DWORD fixedAngle;   // angle from the context's transform, not the path
    double lengthFactor;
    double widthFactor;
    double extentX, extentY;
    double tipX, tipY;  // the outline point placed on the path's end
    DWORD elementCount;
    double trim;        // how far the path is shortened, in arrow units
    double halfAngle;   // degrees
    const ArrowheadElement* elements;
};

// Kinds 1 to 45; null for 0 and 46 and above (nothing is drawn).
constexpr int kArrowheadKinds = 46;
const ArrowheadRecord* GetArrowheadRecord(BYTE kind);

// The arrow unit: w = (base size + 2 weight) * factor, then
// w * ceil(2 weight / w) / (2 * scale ratio). 2623 for w = 0, 2624 for a
// size index past the table, a floating-point fault's program error; each
// reported.
ErrorCode ArrowLength(IGeomContext* context, BYTE sizeIndex, double weight, double factor, double* unit);

// The kind's two arrow units (from its length and width factors) as
// ArrowLength gives them, with its failures. A pair found before for the same
// kind, size, weight and scale ratio is given again without the work: a line
// end is placed when its shape is measured and again when it is drawn.
ErrorCode ArrowUnits(IGeomContext* context, BYTE kind, BYTE sizeIndex, double weight, double* lengthUnit,
                     double* widthUnit);

// Shortens the path's first (end 0) or last segment so that it stops where
// a circle of radius d around its end crosses it; *attach is the end as it
// was, *angle the direction of travel there (through the cut point when
// cut). The path stays whole when no crossing is found.
ErrorCode TrimPathForArrow(double d, const ArrowheadRecord& record, INT end, CPath* path, CGeomPoint* attach,
                           double* angle);

// The outline's figures flattened through the context's device transform,
// each into the sink its start chooses (a null sink drops its figures).
ErrorCode DrawArrowOutline(IGeomContext* context, DWORD n, const ArrowheadElement* elements, CPointSink* stroke,
                           CPointSink* fill);
// The same figures widening the extents through the current transform.
ErrorCode ArrowOutlineExtents(IGeomContext* context, DWORD n, const ArrowheadElement* elements, double* xmin,
                              double* xmax, double* ymin, double* ymax);
