// A spline of a Geometry section as the editing operations see it: a curve
// that remembers its rows (control point i is row first row + i), the
// vertices a user grabs, how a drag of some vertices is spread over the
// control points so that the curve moves exactly by the drag there and stays
// at the other vertices, the rewrite of the moved rows, and what a vertex
// deletion must change first.
#pragma once

#include "geometry/base/geom_object_list.h"
#include "geometry/base/point_sinks.h"
#include "geometry/segments/param_curve.h"

struct IGeomContext;
struct RenderContext;

struct UndoLog;

// Kinds of a spline vertex (bits).
constexpr WORD kVertexControlPoint = 0x0200;  // the control point itself: an end of an open curve
constexpr WORD kVertexCurvePoint = 0x0400;    // the curve at the control point's Greville abscissa
constexpr WORD kVertexTangentHandle = 0x0800; // a tangent handle, with its anchor
constexpr WORD kVertexLast = 0x0080;          // added for the last control point

class CRowSegment : public CParamCurve {
public:
    // The spline whose control point 0 is row `firstRow` of the reader's
    // section; *status as the curve reader sets it.
    CRowSegment(SplineRowReader read, void* context, WORD firstRow, ErrorCode* status);
    // The same from the cursor's sheet.
    CRowSegment(SheetCursor* cursor, BYTE section, WORD firstRow, ErrorCode* status);
    ~CRowSegment() override;

    double Greville(INT i) const;
    ErrorCode GetSplineVertex(INT i, WORD* kind, CGeomPoint* point, CGeomPoint* anchor) const;
    ErrorCode MarkVertexMoved(INT i);
    // The move weight of each control point, in place of its flag.
    ErrorCode SolveMoveWeights();
    // Control point i = base i + weight i * offset.
    void OffsetMovedVertices(const CGeomPoint& offset, const CPointArray& base);
    // Solves, moves the control points and rewrites the X and Y cells of
    // every row that moved; the cursor's place is kept.
    ErrorCode CommitVertexMoves(const CGeomPoint& offset, SheetCursor* cursor, double width, double height,
                                UndoLog* undoLog);
    // One mouse move of a drag: the curve around the moved vertices, moved
    // by the offset, joined where it ends inside the curve to the fixed
    // control point there, as a new figure of the drag outline, and the
    // tangent handles in its range as figures of their own. The first call takes the outline and makes the drawing context
    // from the render context (1 when it cannot), solves the weights and saves
    // the control points; the moved range widens by the degree.
    ErrorCode PreviewVertexMoves(DragOutline* outline, const RenderContext* context, const CGeomPoint& offset);
    // Before the row of control point row - first row is deleted: 14 for a
    // tangent handle, the degree lowered when too few points remain, and in
    // *rowToDelete the row to delete instead (0xFFFF: the caller's own).
    ErrorCode PrepareVertexDelete(SheetCursor* cursor, WORD row, WORD* rowToDelete, UndoLog* undoLog);
    // Splits the spline at t, where it then passes through a control point
    // (a knot of full multiplicity): an open spline into two runs of rows
    // that meet at the new vertex; a closed one, alone in its section from
    // row 1, into one run that starts and ends there.
    ErrorCode SplitSplineAt(SheetCursor* cursor, double t, UndoLog* undoLog);

    CParamList* moveFlags = nullptr;
    CPointArray* savedPoints = nullptr;
    INT tangentHandles = 0;
    WORD sheet = 0;
    BYTE section = 0;
    WORD firstRow = 0;
    INT startsInside = 0;  // the drawn range does not start at control point 0
    INT endsInside = 0;    // nor end at the last control point
    IGeomContext* previewContext = nullptr;
    COutlineSink outlineSink;
    INT firstMoved = 0;
    INT lastMoved = 0;

private:
    void FinishRowSegment(ErrorCode status);
    // Rotates a closed spline's rows to start at control point k - 1, after
    // m rows were added for the split there.
    ErrorCode ClosePeriodicSplineRows(SheetCursor* cursor, INT k, INT m, UndoLog* undoLog);
};

// The free operations of the editing commands. A null segment gives 0xFFFF,
// a row outside the segment 14.
// The segment of the spline whose SplineStart row is `row`; null on failure.
ErrorCode OpenRowSegment(SheetCursor* cursor, BYTE section, WORD row, CRowSegment** out);
ErrorCode GetRowSegmentVertex(WORD row, const CRowSegment* segment, WORD* kind, CGeomPoint* point,
                              CGeomPoint* anchor);
// Marks the row's control point for the segment's own sheet and section;
// control point 0's row is not rewritten unless keepRow0 is set.
ErrorCode MarkSplineRowMoved(CRowSegment* segment, WORD sheet, BYTE section, WORD row, int keepRow0);
// The handle before the end of a closing vertex, when the segment has tangent handles.
ErrorCode MarkClosingVertexMoved(CRowSegment* segment);
ErrorCode MarkVertexIndexMoved(CRowSegment* segment, INT i);
// Commits the moves and deletes the segment (*segment cleared) whatever the result.
ErrorCode CommitRowSegment(double dx, double dy, SheetCursor* cursor, double width, double height,
                           CRowSegment** segment, UndoLog* undoLog);
ErrorCode PreviewRowSegment(DragOutline* outline, const RenderContext* context, CRowSegment* segment, double dx,
                            double dy);
// Walks back from the row to the SplineStart row (row 1 at the latest).
ErrorCode FindSplineStartRow(SheetCursor* cursor, BYTE section, WORD row, WORD* out);
// *result 1 when row 2 starts a spline and the curve from row 1 is closed.
ErrorCode IsPeriodicSpline(SheetCursor* cursor, BYTE section, int* result);
// Before the row is deleted: what its spline needs first (see PrepareVertexDelete);
// rows of no spline need nothing.
ErrorCode PrepareSplineRowDelete(SheetCursor* cursor, BYTE section, WORD row, WORD* rowToDelete, UndoLog* undoLog);
// Where a spline's SplineStart row is.
struct SplineRowLocation {
    WORD sheet;
    WORD row;
    BYTE section;
};
// Opens the segment of the spline on a cursor of its own and adds it to
// *list (made when null; the list owns what it holds).
ErrorCode OpenRowSegmentInList(const SplineRowLocation& at, BlockRef* store, CGeomObjectList** list,
                               CRowSegment** out);
// The curve's point nearest to p, for the spline whose SplineStart row is `row`.
ErrorCode NearestSplinePoint(SheetCursor* cursor, BYTE section, WORD row, const CGeomPoint& p, CGeomPoint* nearest,
                             double* t, double* distance);
// A plain number into a knot or degree cell.
ErrorCode SetKnotCell(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, double value, UndoLog* undoLog);
// Changes the row's type when it is another.
ErrorCode EnsureRowType(SheetCursor* cursor, BYTE section, WORD row, WORD type, UndoLog* undoLog);
// Deletes the segment and clears the pointer.
void ReleaseGeomObject(CRowSegment** segment);
// Add Vertex on a spline (the cursor on its SplineStart row): split at the
// point nearest to *point, or at the middle of its parameter range.
ErrorCode InsertSplineVertex(SheetCursor* cursor, const CGeomPoint* point, UndoLog* undoLog);
