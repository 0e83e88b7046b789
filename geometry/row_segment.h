// A spline of a Geometry section as the editing operations see it: a curve
// that remembers its rows (control point i is row first row + i), the
// vertices a user grabs, how a drag of some vertices is spread over the
// control points so that the curve moves exactly by the drag there and stays
// at the other vertices, the rewrite of the moved rows, and what a vertex
// deletion must change first.
#pragma once

#include "geometry/param_curve.h"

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
    // Before the row of control point row - first row is deleted: 14 for a
    // tangent handle, the degree lowered when too few points remain, and in
    // *rowToDelete the row to delete instead (0xFFFF: the caller's own).
    ErrorCode PrepareVertexDelete(SheetCursor* cursor, WORD row, WORD* rowToDelete, UndoLog* undoLog);

    CParamList* moveFlags = nullptr;
    CPointArray* savedPoints = nullptr;
    INT tangentHandles = 0;
    WORD sheet = 0;
    BYTE section = 0;
    WORD firstRow = 0;
    INT firstMoved = 0;
    INT lastMoved = 0;

private:
    void FinishRowSegment(ErrorCode status);
};
