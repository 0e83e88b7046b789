// The outline a geometry drag shows while it runs: the edit state of the
// drag and its two polyline buffers. Each build fills the back buffer; each
// draw erases what the current buffer showed on the inverting `DragDC`,
// swaps, and draws the new outline, so that two draws of the same figures
// leave the window as it was.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "geometry/base/point_sinks.h"
#include "geometry/segments/segment.h"
#include "platform/types.h"

struct BlockRef;
struct DrawingViewRecord;
struct EditFeedbackState;
struct RenderContext;
struct IScribble;
struct StrokeRecord;
class CGeomObjectList;
class CRowSegment;

// A point array and its figure counts: figure i is the next counts[i] points.
struct FeedbackBuffer {
    std::vector<POINT> points;
    std::vector<DWORD> counts;
};
// The most points a buffer holds (its count is 16 bits).
constexpr size_t kMaxFeedbackPoints = 0xFFFF;

// What the spline previews draw into: the drag outline of the geometry
// code, here the current buffer of an edit state.
struct DragOutline {
    EditFeedbackState* state = nullptr;
};

// The spline path the outline walk is in: the object that draws it (kept
// in the slot of its start record) and where its rows are.
struct SplineRunContext {
    CRowSegment* segment = nullptr;
    BYTE* slot = nullptr;  // the start record's object slot; null outside a run
    WORD shape = 0, row = 0;
    BYTE section = 0;
};

// The feedback figure as a point sink: points arrive in device units.
class CFeedbackSink : public CPointSink {
public:
    ErrorCode AddPoint(CGeomPoint p, double t) override;
    ErrorCode BeginFigure() override;

    EditFeedbackState* state = nullptr;
};

struct EditFeedbackState {
    RenderContext* render = nullptr;
    double startX = 0, startY = 0;      // page
    double currentX = 0, currentY = 0;  // page
    double pageDx = 0, pageDy = 0;      // HitPagePoint - AnchorPoint
    double localDx = 0, localDy = 0;    // the page offset in the current shape's frame
    double previousX = 0, previousY = 0;  // local: where the next row begins
    double originalPreviousX = 0, originalPreviousY = 0;  // the same before the move
    double referenceX = 0, referenceY = 0;  // page
    WORD snapRadius = 0;                    // pixels; 0 none
    POINT beginPoint = {};  // the window point the drag's begin snapped to
    FeedbackBuffer buffers[2];  // A and B
    int current = 1;            // the buffer on the screen; the other is the back buffer
    StrokeRecord* stroke = nullptr;
    IScribble* interpreter = nullptr;     // the freeform tool's
    CGeomObjectList* splineContext = nullptr;  // owns the spline objects of the drag
    DragOutline outline;
    CFeedbackSink sink;
    bool firstBuild = false;  // the build in progress is the drag's first
    SplineRunContext run;
};

// The current buffer.
FeedbackBuffer& CurrentFeedback(EditFeedbackState* state);

// Appending to the current buffer. A figure left with fewer than two points
// is reused by the next figure, so it is never drawn.
ErrorCode BeginFeedbackFigure(EditFeedbackState* state);
// n points appended to the current figure (the caller writes them); *first
// the first of them. Fails (nothing appended) past kMaxFeedbackPoints.
ErrorCode ReserveFeedbackPoints(EditFeedbackState* state, size_t n, POINT** first);
ErrorCode AppendFeedbackDevicePoint(EditFeedbackState* state, INT x, INT y);
// A shape-local point through the render context's device matrix.
ErrorCode AppendFeedbackPoint(EditFeedbackState* state, double x, double y);
// One empty figure, no points.
void ResetFeedbackBuffer(EditFeedbackState* state);
void SwapFeedbackBuffers(EditFeedbackState* state);

// Every figure of the current buffer with two points or more, on `DragDC`;
// nothing without one.
void PaintFeedbackFigures(DrawingViewRecord* view);
// onlyDraw clear: erase the current outline, swap, draw the new one;
// set: draw the current one (show it first, or erase it at the end).
ErrorCode DrawEditFeedback(DrawingViewRecord* view, bool onlyDraw);

// The edit state of the view's geometry drag; null when none.
EditFeedbackState* ViewEditState(const DrawingViewRecord* view);
// A new edit state for the view (the view keeps it); 8304 when the view
// has one already.
ErrorCode CreateEditState(DrawingViewRecord* view, EditFeedbackState** out);
// Releases the interpreter, the spline objects and the buffers.
void DestroyEditState(DrawingViewRecord* view);

// The outline of the edited geometry into the back buffer: every touched
// row of the selected shapes, its selected parts moved by the drag offset.
// A failure frees the edit state.
ErrorCode BuildEditFeedback(DrawingViewRecord* view, bool firstBuild);

// The row builders, one per record of an outline cache entry; the record's
// bytes are copied before use.
ErrorCode EmitShapeEntry(DrawingViewRecord* view, EditFeedbackState* state, BlockRef* entry);
ErrorCode EmitStartRow(EditFeedbackState* state, const BYTE* record, size_t size);
ErrorCode EmitLineRow(EditFeedbackState* state, const BYTE* record, size_t size);
ErrorCode EmitArcRow(EditFeedbackState* state, const BYTE* record, size_t size);
ErrorCode EmitEllipticalArcRow(EditFeedbackState* state, const BYTE* record, size_t size);
// 253 and 252: the rows of one spline path drawn as one curve at its last row.
ErrorCode EmitSplineRow(DrawingViewRecord* view, EditFeedbackState* state, BlockRef* record);

// The drag outline services of the geometry code (spline previews).
void RegisterEditFeedbackServices();
