// Pulling a dragged point to what the user asked to snap to: ruler ticks,
// the grid, guides and the handles, vertexes, connection points and
// geometry of shapes; with gluing on the same search records in a glue
// record (SnapResult) what the point was pulled to.
#pragma once

#include "core/base/errors.h"
#include "geometry/shapes/shape_walk.h"
#include "model/glue/shape_ends.h"
#include "platform/types.h"

struct BlockRef;
struct DrawingViewRecord;

// Snap flags (the view's SnapFlags and a request's).
constexpr WORD kSnapRuler = 1, kSnapGrid = 2, kSnapGuides = 4, kSnapHandles = 8, kSnapVertexes = 16,
               kSnapConnections = 32, kSnapDefaultBit = 64, kSnapWholeShapes = 128, kSnapGeometry = 256,
               kSnapSkipHitShape = 2048, kSnapIgnoreX = 4096, kSnapIgnoreY = 8192, kSnapOff = 32768;
// Glue flags.
constexpr WORD kGlueGuides = 1, kGlueHandles = 2, kGlueVertexes = 4, kGlueConnections = 8, kGlueWholeShapes = 16,
               kGlueOff = 32768;
constexpr WORD kDefaultSnapState = 0x67, kDefaultGlueState = 0x9;

// Tolerance indexes of the view's SnapTolerances (x then y).
enum SnapToleranceIndex { kTolRulerX, kTolRulerY, kTolGridX, kTolGridY, kTolGuideX, kTolGuideY, kTolPointX, kTolPointY };

struct SnapAxis {
    WORD kind;         // the snap bit of what was taken, 0 none
    double open;       // tolerance still open
    INT point;         // index of the point that snapped, -1 none
};

struct SnapRequest {
    ShapeWalkRecord walk;
    double left, top, right, bottom;  // search box (page)
    DrawingViewRecord* view;
    WORD count;
    const double (*points)[2];  // the caller's, for the length of the search
    double snappedX, snappedY;
    WORD snapFlags;
    SnapAxis axis[2];
    WORD glueFlags;
    SnapResult* glue;
    BlockRef* selection;
    BlockRef* selectionChild;
    WORD skipShape;
    DWORD callerValue;
    WORD glueInForce;  // the glue flags while the shape visited may be glued to
};

// The empty glue record: every field 0, the targets none.
void EmptySnapResult(SnapResult* record);
// The empty glue record of a free point.
SnapResult UngluedSnapResult(double x, double y);

ErrorCode InitSnapRequest(DrawingViewRecord* view, WORD snapFlags, WORD glueFlags, SnapResult* glue, WORD count,
                          const double (*points)[2], bool noSelection, DWORD callerValue, SnapRequest* out);
ErrorCode RunSnapSearch(DrawingViewRecord* view, SnapRequest* request);
// feedback: 0 none, 1 always, 2 unless the point was glued.
ErrorCode SnapPoint(DrawingViewRecord* view, WORD snapFlags, WORD glueFlags, int feedback, bool noSelection,
                    DWORD callerValue, double point[2], SnapResult* glue);
ErrorCode SnapDevicePoint(DrawingViewRecord* view, POINT windowPoint, WORD snapFlags, SnapResult* glue,
                          POINT* outWindow, POINT* outDevice, double* outPage);
// rect: left, top, right, bottom (page, y up: top above bottom).
ErrorCode SnapRectangle(DrawingViewRecord* view, WORD snapFlags, WORD glueFlags, bool noSelection, double rect[4],
                        SnapResult* glue);
ErrorCode SnapSegment(DrawingViewRecord* view, WORD snapFlags, bool noSelection, double first[2], double second[2],
                      SnapResult* firstGlue, SnapResult* secondGlue);
// SnapSegment with the glue flags given in place of the view's.
ErrorCode SnapSegmentGluing(DrawingViewRecord* view, WORD snapFlags, WORD glueFlags, bool noSelection,
                            double first[2], double second[2], SnapResult* firstGlue, SnapResult* secondGlue);
ErrorCode SnapPoints(DrawingViewRecord* view, WORD snapFlags, WORD glueFlags, bool noSelection, WORD count,
                     double (*points)[2], SnapResult* glue);
void UpdateSnapTolerances(DrawingViewRecord* view);
