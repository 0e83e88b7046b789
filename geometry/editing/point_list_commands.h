// The commands that draw a new shape from a list of points (a polyline, a
// piecewise Bezier curve or a fitted spline) and Fit Curve, which replaces
// the runs of line rows in the Geometry sections of the selected shapes by
// curves fitted to their vertices (CRowCurveFitter).
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "geometry/shapes/geometry_rows.h"
#include "geometry/editing/path_builder.h"

struct ActionContext;
struct SheetCursor;

constexpr WORD kCmdDrawSpline = 1535;
constexpr WORD kCmdFitCurveWith = 1537;  // tolerance and flags from the request
constexpr WORD kCmdFitCurve = 1538;      // the menu command: interpolate, close returning runs
constexpr WORD kCmdDrawBezier = 1539;
constexpr WORD kCmdDrawPolyline = 1540;

// The point-list request: u16 (unused), f64 tolerance at 2, u16 flags at 10,
// i16 degree at 12, u16 new shape id at 14 (written), u16 count at 16, then
// count points of two f64 from 18.
constexpr DWORD kPointListHeaderSize = 18;
constexpr DWORD kPointListPointSize = 16;
constexpr DWORD kPointListShapeOffset = 14;
// The Fit Curve request: u16 (unused), f64 tolerance at 2, u16 flags at 10.
constexpr DWORD kFitCurveRequestSize = 12;

struct PointListRequest {
    double tolerance;
    WORD flags;
    SHORT degree;
    WORD count;
    const BYTE* points;  // count points, within the record
    BYTE* shapeField;    // where the new shape's id goes
};
// 2624 when the header, or the points its count announces, run past the
// record's length; nothing is read past it.
ErrorCode ReadPointListRequest(BYTE* record, size_t length, PointListRequest* out);
CGeomPoint PointListPoint(const PointListRequest& request, INT i);

struct FitCurveRequest {
    double tolerance;
    WORD flags;
};
ErrorCode ReadFitCurveRequest(const BYTE* record, size_t length, FitCurveRequest* out);

// Builds the shape with the command's builder; its id goes to the request.
ErrorCode DrawFromPoints(ActionContext* action, WORD command, const PointListRequest& request);

// The fitter that reads the vertex rows of a shape's Geometry sections and
// writes its fits as rows in place of the line rows it read, its deletes,
// writes and the frame's refit kept in undoLog when there is one. The row
// index is kept in pointCount.
class CRowCurveFitter : public CCurveFitter {
public:
    CRowCurveFitter(double tolerance, WORD flags, SheetCursor* cursor);
    // Fits every run of line rows of every Geometry section of the sheet,
    // then recomputes the shape's bounds.
    ErrorCode FitShapeGeometry(WORD sheet);
    ErrorCode FitRun() override;
    ErrorCode BeginCurve(INT closed, CParamCurve* curve) override;
    // The segment writes its row at the row index (which moves past it);
    // the base deletes it.
    ErrorCode EmitSegment(CSegment** segment) override;
    // Row `row` of the current section with its type: 0, or not 0 past the end.
    virtual ErrorCode ReadSectionRow(WORD row, GeometryRowImage* image, WORD* type);
    ErrorCode FitSection(BYTE section);

    SheetCursor* cursor = nullptr;
    UndoLog* undoLog = nullptr;
    WORD runStart = 0;
    double width = 0;
    double height = 0;
    BYTE section = 0;
};

// What the commands need of the command layer and the drawing windows,
// filled in at start-up; with nothing registered the commands are disabled
// and fail with 0xFFFF.
struct PointListCommandServices {
    WORD (*Phase)(ActionContext* action);
    WORD (*CommandId)(ActionContext* action);
    WORD (*Source)(ActionContext* action);
    // The bytes of the parameter record given to the handler.
    DWORD (*ParameterLength)(ActionContext* action, const void* parameter);
    // The store type of the request's target object (21 a page, 30 a master).
    WORD (*TargetStoreType)(ActionContext* action);
    WORD (*WindowKind)(ActionContext* action);
    // Rolls the action's changes back to its undo mark.
    ErrorCode (*UndoAction)(ActionContext* action);
    // The selection: its document store and its entries in order (1 while
    // index is within the list).
    BlockRef* (*SelectionStore)(ActionContext* action);
    int (*SelectionEntry)(ActionContext* action, INT index, WORD* kind, WORD* entryFlags, WORD* sheet);
    void (*SetCommandHandler)(WORD id, WORD (*handler)(ActionContext*, void*));
};
// Stores the table and sets the five handlers through it.
void RegisterPointListCommands(const PointListCommandServices* services);

WORD DrawFromPointsCommand(ActionContext* action, void* parameter);
WORD FitCurveCommand(ActionContext* action, void* parameter);
ErrorCode FitCurveSelection(ActionContext* action, WORD command, FitCurveRequest request);
