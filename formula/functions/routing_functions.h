// The connector routing functions: the geometry formulas of a routed
// connector lay out its legs with them, from the directions in which its
// ends leave their shapes and the boxes of the shapes the ends are glued to.
// The cores take the boxes directly and also serve the connector glue code
// of the drawing windows; the formula routines fetch the boxes, glue reports
// and walked points from a connection-geometry object of the drawing.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "formula/values/value_record.h"
#include "platform/types.h"

// Direction codes of a connector end; any other value is a free end.
constexpr WORD kRouteTowardSmallerX = 2;
constexpr WORD kRouteTowardLargerX = 3;
constexpr WORD kRouteTowardSmallerY = 4;
constexpr WORD kRouteTowardLargerY = 5;

// The box of the shape an end is glued to, in the coordinates of the
// connector's end points.
struct GlueBox {
    double xmin, ymin, xmax, ymax;
};

// The connection-geometry object of a document store: bound to the sheet
// of a connector it answers for that connector's two ends (0 begin, 1 end).
// Statuses are 0 on success; the glue box answers 1 for an end that has no
// glue box.
struct ConnectionGeometry;
struct ConnectionGeometryOps {
    void (*Release)(ConnectionGeometry* object);
    WORD (*Bind)(ConnectionGeometry* object, WORD sheet);
    // The point at which the end comes to rest when it walks with the mode.
    WORD (*WalkGlue)(ConnectionGeometry* object, WORD end, WORD mode, double* x, double* y);
    WORD (*GetGlueBox)(ConnectionGeometry* object, WORD end, GlueBox* box);
    WORD (*GetGlueReport)(ConnectionGeometry* object, WORD end, DWORD* mode, WORD* firstFlag, WORD* secondFlag);
};
struct ConnectionGeometry {
    const ConnectionGeometryOps* ops;
};

// Filled in at start-up by the code that knows the drawing's glue. With
// nothing registered no end is glued: the default boxes stand in, glue
// reports are mode 0 without flags and _WALKGLUE gives #VALUE! for a
// trigger reference.
struct RoutingServices {
    // A new object for the store (released by the caller), or a code.
    ErrorCode (*NewConnectionGeometry)(BlockRef* store, ConnectionGeometry** out);
};
void RegisterRoutingServices(const RoutingServices* services);

// Route shape codes 1 to 5 from the end directions.
WORD RouteShapeC1(WORD dir1, WORD dir2, bool flag, double u, double v);
WORD RouteShapeD1(WORD dir1, WORD dir2, bool flag, double u, double v);
WORD RouteShapeC2(WORD dir, bool flag);
WORD RouteShapeC3(WORD dir, bool flag);
WORD RouteShapeD2(WORD dir, bool flag);
WORD RouteShapeD3(WORD dir, bool flag);
// Geometry type 1 to 4 (_UCON_GEOTYP).
WORD RouteGeometryType(WORD dir1, WORD dir2);

// Leg coordinates relative to the begin coordinate p1; d is the spacing.
double RouteLegX1(WORD dir1, WORD dir2, bool flag, double p1, double p2, double extra, double len,
                  const GlueBox& box1, const GlueBox& box2, double d);
double RouteLegY1(WORD dir1, WORD dir2, bool flag, double p1, double p2, double extra, double len,
                  const GlueBox& box1, const GlueBox& box2, double d);
double RouteLegX2(WORD dir1, WORD dir2, double p1, double p2, double c, const GlueBox& box1, const GlueBox& box2,
                  double d);
double RouteLegY2(WORD dir1, WORD dir2, double p1, double p2, double c, const GlueBox& box1, const GlueBox& box2,
                  double d);
double RouteLegX3(WORD dir1, WORD dir2, double p1, double p2, double c, double len, const GlueBox& box1,
                  const GlueBox& box2, double d);
double RouteLegY3(WORD dir1, WORD dir2, double p1, double p2, double c, double len, const GlueBox& box1,
                  const GlueBox& box2, double d);

// 1 when the simple route applies between begin (x1, y1) and end (x2, y2).
int IsSimpleRoute(WORD dir1, WORD dir2, double x1, double x2, double y1, double y2, const GlueBox& box1,
                  const GlueBox& box2, double d);
// The direction in which an end at (x, y) leaves its box, the other end at
// (ox, oy); glue flags 1 the first flag, 2 the second.
WORD ChooseEndDirection(double x, double y, double ox, double oy, const GlueBox& box, DWORD glueMode,
                        WORD glueFlags);
// The side (2 to 5) of box1 that faces box2.
WORD ChooseFacingSide(const GlueBox& box1, const GlueBox& box2, WORD preferred, double d);

// The glue box of the end a reference to the sheet in work's BegTrigger or
// EndTrigger names: 0 with the box, 1 when the end has no glue box, another
// code (traced) when the object fails.
ErrorCode GetGlueBox(const ValueRecord* endReference, GlueBox* out);
// The glue report of the sheet in work's begin (0) or end (1): its mode and
// its flags packed as 1 and 2. 1 when nothing reports glue; another code
// (traced) when the object fails.
ErrorCode GetEndGlueReport(WORD end, DWORD* glueMode, WORD* glueFlags);

// Installs the routing routines into the function table.
void RegisterRoutingFunctions();
