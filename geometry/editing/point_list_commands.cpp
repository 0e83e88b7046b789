/*
 * Runs the commands that draw a shape from points and the ones that fit curves to the selected
 * shapes, in the phase the command layer asks for. A drawing request is checked against its
 * record's length, its points go one by one to the builder the command selects, and the new
 * shape's id is written into the same record. Fit Curve walks the selection and, section by
 * section, gathers line vertices into runs and puts fitted rows in place of their line rows. One
 * row index, pointCount, serves reading, deleting and writing, so a fit in mid-section has to
 * leave it on the row being read.
 */
#include "geometry/editing/point_list_commands.h"

#include <cstring>

#include "core/base/service_tables.h"
#include "formula/eval/cell_inheritance.h"
#include "geometry/editing/command_records.h"
#include "geometry/shapes/geom_path.h"
#include "geometry/shapes/geometry_services.h"
#include "geometry/segments/param_curve.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/transform_row.h"

namespace {

constexpr SHORT kLine = 32600;
constexpr WORD kStoreTypePage = 21;
constexpr WORD kStoreTypeMaster = 30;
constexpr WORD kSelectionShapeEntry = 72;
constexpr WORD kEntrySkipped = 1 | 2;
constexpr WORD kSourceAutomation = 3;
constexpr WORD kWindowDrawingView = 7;
using namespace command_records;
constexpr WORD kStateEnabled = 2;
constexpr WORD kVariableParameters = 0xFFFF;
constexpr DWORD kPropWaitCursor = 0x40;
// Where the state record of phase 9 takes the state.
constexpr DWORD kStateOffset = 6;

const PointListCommandServices* g_services = nullptr;

// Zero passes without a report. The offset tells the failing places of these functions apart (6
// gives 32606), so a new call needs an offset of its own.
ErrorCode Report(ErrorCode e, SHORT offset) { return e ? ReportError(e, nullptr, kLine + offset) : 0; }

void SetState(void* parameter, WORD state) {
    if (parameter) std::memcpy(static_cast<BYTE*>(parameter) + kStateOffset, &state, sizeof state);
}


// The first test spans a numeric range, so a row type numbered anywhere from kRowArcTo to
// kRowEllipticalArcTo counts as curved.
bool IsCurvedRow(WORD type) {
    return (type >= kRowArcTo && type <= kRowEllipticalArcTo) || type == kRowSplineStart || type == kRowSplineKnot;
}

}  // namespace

// ---------------------------------------------------------------------------
// Requests.

ErrorCode ReadPointListRequest(BYTE* record, size_t length, PointListRequest* out) {
    // The header length is tested first because the subtraction further down is unsigned and would
    // wrap for a shorter record. With 50 bytes, (50 - 18) / 16 leaves room for 2 points, so a
    // count of 3 is refused; a count of 0 passes.
    if (!record || length < kPointListHeaderSize) return Report(kErrGeomArgument, 1);
    out->tolerance = Load<double>(record + 2);
    out->flags = Load<WORD>(record + 10);
    out->degree = Load<SHORT>(record + 12);
    out->count = Load<WORD>(record + 16);
    // The count must fit the record before any point is read.
    if ((length - kPointListHeaderSize) / kPointListPointSize < out->count) return Report(kErrGeomArgument, 2);
    // Both pointers lead into the caller's record, which has to outlive the request and stay
    // writable for the id.
    out->points = record + kPointListHeaderSize;
    out->shapeField = record + kPointListShapeOffset;
    return 0;
}

// i is not checked here: it must be below request.count, which ReadPointListRequest has matched to
// the record. Point 2 starts 32 bytes into the points.
CGeomPoint PointListPoint(const PointListRequest& request, INT i) {
    const BYTE* p = request.points + kPointListPointSize * static_cast<size_t>(i);
    return CGeomPoint(Load<double>(p), Load<double>(p + 8));
}

ErrorCode ReadFitCurveRequest(const BYTE* record, size_t length, FitCurveRequest* out) {
    if (!record || length < kFitCurveRequestSize) return Report(kErrGeomArgument, 3);
    out->tolerance = Load<double>(record + 2);
    out->flags = Load<WORD>(record + 10);
    return 0;
}

ErrorCode DrawFromPoints(ActionContext* action, WORD command, const PointListRequest& request) {
    ErrorCode status = 0;
    CPathBuilder* builder = nullptr;
    switch (command) {
        case kCmdDrawSpline: builder = new CCurveFitter(action, request.tolerance, request.flags, &status); break;
        case kCmdDrawBezier:
            builder = new CBezierBuilder(action, request.degree, request.count, request.flags, &status);
            break;
        case kCmdDrawPolyline: builder = new CPathBuilder(action, request.flags, &status); break;
        default: return Report(kErrGeomArgument, 4);
    }
    if (!builder) return Report(kErrOutOfMemory, 5);
    // The constructor's status seeds e, so a builder that could not be set up gets no points and
    // no Finish, yet is still deleted. Once Finish has been called the id field is written even if
    // it failed, with kNoShape unless Finish replaced it.
    ErrorCode e = status;
    for (INT i = 0; !e && i < request.count; ++i) e = builder->AddPoint(PointListPoint(request, i));
    if (!e) {
        WORD shape = kNoShape;
        e = builder->Finish(&shape);
        std::memcpy(request.shapeField, &shape, sizeof shape);
    }
    delete builder;
    return Report(e, 6);
}

// ---------------------------------------------------------------------------
// The row fitter.

CRowCurveFitter::CRowCurveFitter(double tol, WORD f, SheetCursor* c) : cursor(c) {
    // The base is made by its default constructor, so owner and path stay null and the fit's
    // results leave through EmitSegment as rows. The settings are therefore filled in by hand.
    flags = f;
    tolerance = tol;
    cubicTolerance = 40 * tol;
    pointCount = 0;
}

ErrorCode CRowCurveFitter::ReadSectionRow(WORD row, GeometryRowImage* image, WORD* type) {
    ErrorCode e = GetRowWithInheritance(cursor, section, row, image->bytes, sizeof image->bytes, nullptr, type);
    // A row longer than the image counts as read, since FitSection needs just its type and first
    // two cells. Any other error is taken there as the end of the section.
    return e == kErrBufferTooSmall ? 0 : e;
}

// The line rows go before the base fits, because EmitSegment writes at pointCount, which is wound
// back to the start of the run. With runStart 2 and a curved row at 5, rows 2 to 4 are deleted; if
// the fit emits one row, pointCount ends at 3, where the curved row now stands, and the loop in
// FitSection goes on from there.
ErrorCode CRowCurveFitter::FitRun() {
    if (points.count <= 2) {  // a single line row, or none: left as it is
        ClearRun();
        return 0;
    }
    // The run's line rows are the rows from its start to the current row
    // (a repeated vertex has a row but no point).
    ErrorCode e = DeleteGeometryRows(cursor, runStart, static_cast<WORD>(pointCount - runStart), undoLog);
    if (e) {
        ClearRun();
        return Report(e, 7);
    }
    pointCount = runStart;
    e = CCurveFitter::FitRun();
    runStart = pointCount;
    return e;
}

ErrorCode CRowCurveFitter::BeginCurve(INT closed, CParamCurve* curve) {
    if (!closed) return 0;
    // A closed curve begins the section: its start row is written anew.
    runStart = 1;
    pointCount = 1;
    ErrorCode e = DeleteGeometryRows(cursor, 1, 1, undoLog);
    if (!e) e = curve->AppendStartRowEx(nullptr, width, height, cursor, &pointCount, undoLog);
    return Report(e, 8);
}

ErrorCode CRowCurveFitter::EmitSegment(CSegment** segment) {
    return Report((*segment)->AppendRowEx(nullptr, width, height, cursor, &pointCount, undoLog), 9);
}

// One fitter serves all sections and shapes, so the state of the previous run is cleared first.
// From here on runStart is the first row a fit may replace and pointCount the row being read.
ErrorCode CRowCurveFitter::FitSection(BYTE s) {
    section = s;
    windowStart = -1;
    noCorner = 1;
    ClearRun();
    runStart = 1;
    // The rows are deleted and written in the section the cursor stands on.
    ErrorCode e = SeekSheetCell(cursor, cursor->sheet, s, kNoRow, kNoCell);
    if (e) return Report(e, 17);
    // pointCount is a WORD, so stepping past 65535 gives 0 and ends the loop. At the end of the
    // section it stands one past the last row, which is what the closing FitRun needs to count the
    // rows to delete.
    for (pointCount = 1; pointCount != 0 && !e; ++pointCount) {
        GeometryRowImage image{};
        WORD type = 0;
        if (ReadSectionRow(pointCount, &image, &type) != 0) break;  // the end of the section
        const CGeomPoint p(image.Cell(0), image.Cell(1));
        if (type == kRowStart) {
            if (points.count > 0) return Report(kErrGeomArgument, 10);  // a second start inside a run
            e = AddPoint(p);
            // The start row supplies the first vertex but is not one of the line rows, so the
            // run's rows begin after it.
            runStart = static_cast<WORD>(pointCount + 1);
        } else if (type == kRowLineTo) {
            e = AddPoint(p);
        } else if (IsCurvedRow(type)) {
            // The curved row stays; the run before it is fitted and the next starts at its end.
            noCorner = 0;
            // Line rows lie between runStart and this row, so they are fitted first. With none, an
            // existing first point is moved to the end of the curve; adding a second point would
            // describe a line where the curve already runs.
            if (pointCount != runStart) {
                if ((e = FitRun()) == 0) e = AddPoint(p);
            } else if (points.count > 0) {
                points[0] = p;
                firstPoint = lastPoint = p;
            } else {
                e = AddPoint(p);
            }
            // Set after FitRun, which may have moved pointCount, so that the curved row stays
            // outside the rows the next run deletes.
            runStart = static_cast<WORD>(pointCount + 1);
        }
    }
    if (!e) e = FitRun();
    ClearRun();
    return e;
}

ErrorCode CRowCurveFitter::FitShapeGeometry(WORD sheet) {
    ErrorCode e = SeekSheet(cursor, sheet);
    if (e) return Report(e, 11);
    TransformRow xf{};
    WORD type;
    e = GetRowWithInheritance(cursor, kSectionSingleRows, 1, reinterpret_cast<BYTE*>(&xf), sizeof xf, nullptr, &type);
    if (e && e != kErrBufferTooSmall) return Report(e, 12);
    // Width and height go into each row write, so they are read before any section is changed.
    width = xf.Width.value;
    height = xf.Height.value;
    for (BYTE s = kFirstGeometrySection; s <= kLastGeometrySection && !e; ++s) {
        GeometryRowImage header{};
        const ErrorCode h = GetRowWithInheritance(cursor, s, 0, header.bytes, sizeof header.bytes, nullptr, &type);
        if (h && h != kErrBufferTooSmall) break;  // past the last Geometry section
        e = FitSection(s);
        if (!e) e = SeekSheet(cursor, sheet);
    }
    if (e) return e;
    const GeometryModelServices* sv = GeometryServices();
    if (!sv || !sv->UpdateShapeBounds) return Report(kErrGeomUnsupported, 13);
    return Report(sv->UpdateShapeBounds(cursor, sheet, undoLog), 14);
}

// ---------------------------------------------------------------------------
// The commands.

ErrorCode FitCurveSelection(ActionContext* action, WORD command, FitCurveRequest request) {
    const PointListCommandServices* sv = g_services;
    if (!sv) return Report(kErrGeomUnsupported, 15);
    const GeometryModelServices* model = GeometryServices();
    SheetCursor c;
    InitSheetCursor(&c, sv->SelectionStore(action), 0);
    if (command == kCmdFitCurve) request = {0, kBuildClosedRuns};  // interpolate the vertices
    UndoLog* log = model && model->ActionUndoLog ? model->ActionUndoLog(action) : nullptr;
    // The mark is taken before the first change, so that an error on the third shape also takes
    // back the fits of the first two.
    const int mark = log && model->GetUndoMark ? model->GetUndoMark(log) : 0;
    ErrorCode e = 0;
    CRowCurveFitter* fitter = new CRowCurveFitter(request.tolerance, request.flags, &c);
    if (!fitter) e = kErrOutOfMemory;
    else fitter->undoLog = log;  // undone with the action
    WORD kind, entryFlags, sheet;
    // SelectionEntry ends the loop by returning 0. Either bit of kEntrySkipped is enough to pass
    // over an entry: flags 2 skip it, flags 4 do not.
    for (INT i = 0; !e && sv->SelectionEntry(action, i, &kind, &entryFlags, &sheet); ++i)
        if (kind == kSelectionShapeEntry && !(entryFlags & kEntrySkipped)) e = fitter->FitShapeGeometry(sheet);
    delete fitter;
    if (e && log && model->UndoToMark) model->UndoToMark(log, mark);
    ReleaseSheetCursor(&c);
    return Report(e, 16);
}

WORD DrawFromPointsCommand(ActionContext* action, void* parameter) {
    const PointListCommandServices* sv = g_services;
    if (!sv) return kErrGeomUnsupported;
    switch (sv->Phase(action)) {
        case kPhaseDo:
        // A redo reads the record and builds the shape again, just as the first run did, and
        // writes the new id once more.
        case kPhaseRedo: {
            PointListRequest request;
            ErrorCode e = ReadPointListRequest(static_cast<BYTE*>(parameter), sv->ParameterLength(action, parameter),
                                               &request);
            return e ? e : DrawFromPoints(action, sv->CommandId(action), request);
        }
        case kPhaseUndo: return sv->UndoAction(action);
        case kPhaseEnable: {
            bool enabled;
            // An automation request is judged by the store type of its target, any other by the
            // kind of window.
            if (sv->Source(action) == kSourceAutomation) {
                const WORD type = sv->TargetStoreType(action);
                enabled = type == kStoreTypePage || type == kStoreTypeMaster;
            } else {
                enabled = sv->WindowKind(action) == kWindowDrawingView;
            }
            SetState(parameter, enabled ? kStateEnabled : 0);
            return 0;
        }
        case kPhaseDescribe: DescribeParameters(parameter, kVariableParameters, 0, 0); return 0;
        default: return 0;
    }
}

WORD FitCurveCommand(ActionContext* action, void* parameter) {
    const PointListCommandServices* sv = g_services;
    if (!sv) return kErrGeomUnsupported;
    switch (sv->Phase(action)) {
        case kPhaseDo:
        case kPhaseRedo: {
            FitCurveRequest request{0, 0};
            const WORD command = sv->CommandId(action);
            // The menu command brings its own values; the other reads them.
            if (command != kCmdFitCurve) {
                ErrorCode e = ReadFitCurveRequest(static_cast<const BYTE*>(parameter),
                                                  sv->ParameterLength(action, parameter), &request);
                if (e) return e;
            }
            return FitCurveSelection(action, command, request);
        }
        case kPhaseUndo: return sv->UndoAction(action);
        case kPhaseEnable: {
            WORD kind, entryFlags, sheet;
            // A first entry in the selection is enough to enable the command; kinds and flags are
            // tested when it runs.
            SetState(parameter, sv->SelectionEntry(action, 0, &kind, &entryFlags, &sheet) ? kStateEnabled : 0);
            return 0;
        }
        case kPhaseDescribe:
            DescribeParameters(parameter, static_cast<WORD>(kFitCurveRequestSize), kPropWaitCursor, 0);
            return 0;
        default: return 0;
    }
}

void RegisterPointListCommands(const PointListCommandServices* services) {
    // The pointer is kept, not a copy, so the table has to outlive its use here. Passing null
    // disables the commands, since each entry point tests it.
    g_services = services;
    if (!services || !services->SetCommandHandler) return;
    for (WORD id : {kCmdDrawSpline, kCmdDrawBezier, kCmdDrawPolyline}) services->SetCommandHandler(id, DrawFromPointsCommand);
    for (WORD id : {kCmdFitCurveWith, kCmdFitCurve}) services->SetCommandHandler(id, FitCurveCommand);
}
PLEXA_SERVICE_TABLE(PointListCommandServices, g_services);
