// The stroke of the pencil, line and arc tools: the points of the drag are
// read as they come and decide, while the user draws, between one straight
// line and one circular arc (a quarter ellipse for the arc tool or with the
// right button). Once clearly straight or clearly curved the choice locks;
// a locked arc keeps growing along the path. The result is the pending
// segment from the first point to the newest, shown as an outline.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

class CPointSink;
struct DrawingViewRecord;
struct IScribble;

constexpr WORD kStrokeRecordType = 318;
constexpr INT kStrokeRoom = 100;

// Modes and lock states of a stroke.
constexpr DWORD kStrokeLine = 0, kStrokeArc = 1, kStrokeQuarterEllipse = 3;
constexpr DWORD kStrokeDeciding = 0, kStrokeLocked = 1, kStrokeNeverAnalysed = 2;

// Key flags of a point.
constexpr WORD kStrokeKeyRight = 2, kStrokeKeyShift = 4;

// Cursors the decision shows.
constexpr WORD kCursorStrokeLine = 10009, kCursorStrokeArc = 10010, kCursorStrokeRestart = 10000;

struct StrokePoint {
    double x, y;
};

struct StrokeRecord {
    WORD rowType;  // of the pending segment: 139 line, 144 elliptical arc
    StrokePoint start, end;
    StrokePoint control;  // the arc's middle point
    double bow;
    double axisRatio, axisAngle;  // 1 and 0 unless a quarter ellipse
    double shapeAngle;            // the target shape's Angle; 0 for a new shape
    double theta;                 // half angle of the pending arc, positive turning left
    double arcLength;
    double meanDeviation;  // of the turning angles, kept between points
    double tolerance;      // page length of 4 device pixels
    DWORD mode, lock;
    WORD keys;   // of the newest point
    WORD count;  // points in use
    StrokePoint points[kStrokeRoom];  // local coordinates of the target shape
};

// A fresh stroke: mode 0 and lock 0; lock 2 with the line tool, mode 3 with
// the arc tool (tool bits 4 and 8).
void InitStroke(StrokeRecord* stroke, double tolerance, WORD toolMode, double shapeAngle);

// The turning angle at p between the chords p0->p and p->pn; 0 when both are 0.
double TurnAngle(const StrokePoint& p0, const StrokePoint& p, const StrokePoint& pn);
// The half angle t with sin(t)/t = x (x the chord over the arc length).
double HalfAngleFromChordRatio(double x);
// |end - start| (1 - cos theta) / (2 sin theta); 0 when sin theta is about 0.
double BowFromHalfAngle(const StrokePoint& start, const StrokePoint& end, double theta);

// Shift's constraint of p against the anchor: horizontal, vertical or
// diagonal, the diagonal taking the longer component.
void ConstrainStrokePoint(const StrokePoint& anchor, StrokePoint* p);
// Appends the newest point; a full stroke drops its second point, so the
// first and the 99 newest stay.
void PushStrokePoint(StrokeRecord* stroke, const StrokePoint& local, WORD keys);

// Each returns the cursor the stroke now asks for, 0 for no change.
WORD AnalyseStroke(StrokeRecord* stroke);
WORD GrowLockedArc(StrokeRecord* stroke);
// The pending segment from scratch. A near-full circle's control point is
// rounded as the view rounds a free coordinate (not at all without a view).
WORD FitPendingSegment(const DrawingViewRecord* view, StrokeRecord* stroke);

// The pending segment's outline into the figure: the start point, then the
// line or arc to the end, mapped by the device matrix (m0..m5).
ErrorCode AppendStrokeOutline(const StrokeRecord& stroke, const double device[6], CPointSink* figure);

// What the stroke needs of the drag's edit state, filled by the geometry
// drags. With nothing registered the view has no stroke.
struct StrokeEditServices {
    // The stroke record of the view's edit state; null without one.
    StrokeRecord* (*GetStroke)(DrawingViewRecord* view);
    // The freeform tool's interpreter; null for the other tools.
    IScribble* (*GetInterpreter)(DrawingViewRecord* view);
    void (*SetCurrentPoint)(DrawingViewRecord* view, double x, double y);
    // Makes the back buffer current and empties it; the sink that appends
    // to it, null on failure.
    CPointSink* (*BeginBackOutline)(DrawingViewRecord* view);
    // The buffers swapped back: the new outline is the back buffer.
    ErrorCode (*EndBackOutline)(DrawingViewRecord* view);
    void (*FreeEditState)(DrawingViewRecord* view);
};
void RegisterStrokeEditServices(const StrokeEditServices* services);

// One point of the drag (page coordinates; Shift's constraint is written
// back): re-decides the stroke and rebuilds its pending segment and outline.
ErrorCode AddStrokePoint(DrawingViewRecord* view, double* x, double* y, WORD keys);
// The outline of the pending segment into the back buffer.
ErrorCode BuildStrokeFeedback(DrawingViewRecord* view);
