// The glue target nearest to the cursor while a connector end is dragged: a
// connection point, the middle of a side of a two-dimensional shape, its
// centre, or a whole shape. Callbacks of a shape walk over the page, front
// to back.
#pragma once

#include "core/base/errors.h"
#include "geometry/shapes/shape_walk.h"
#include "model/glue/shape_ends.h"
#include "platform/types.h"

struct DrawingViewRecord;

constexpr WORD kGlueTargetNone = 0, kGlueTargetConnection = 32, kGlueTargetSide = 8, kGlueTargetShape = 128;
constexpr INT kGlueSearchStartDistance = 196;  // 14 pixels squared

struct GlueSearchRecord {
    ShapeWalkRecord walk;
    POINT cursor;       // window coordinates
    POINT best;
    RECT marker;
    RECT search;
    DWORD wholeShape;   // glue to shapes as a whole
    DWORD centre;       // offer a two-dimensional shape's centre
    DrawingViewRecord* view;
    WORD result;
    INT bestDistance;
    SnapResult* snap;   // or null
};

// Fills the record for a search around the window point (the walk's
// callbacks, the search square from the SnapPoint settings).
void InitGlueSearch(DrawingViewRecord* view, POINT cursor, bool wholeShape, bool centre, SnapResult* snap,
                    GlueSearchRecord* out);
// Runs it over the view's page.
ErrorCode RunGlueSearch(GlueSearchRecord* search);

DWORD GlueTargetFilter(WORD shape, WORD rowType, WORD parent, void* search);
ErrorCode GlueTargetVisit(SheetCursor* cursor, WORD shape, ShapeWalkRecord* search);
ErrorCode WholeShapeGlueTarget(SheetCursor* cursor, WORD shape, GlueSearchRecord* search, bool compare);
