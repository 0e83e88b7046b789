// Paths: one connected chain of segments, the geometry of one Geometry
// section of a shape (its corners rounded by the shape's Rounding) or the
// line a freehand stroke made. A path is flattened into a point sink,
// measured, reversed, written back as rows, made into a shape of its own,
// and stored as a byte record: u32 segment count, then each segment's
// record. A framework object behind IGeomPath.
#pragma once

#include "core/base/errors.h"
#include "core/component/class_catalogue.h"
#include "core/component/com_object.h"
#include "geometry/base/geom_context.h"
#include "geometry/base/geom_object_list.h"
#include "geometry/base/geom_rect.h"
#include "geometry/segments/line_segment.h"
#include "geometry/segments/segment.h"
#include "geometry/shapes/shape_draw_record.h"
#include "sheet/transform_row.h"

struct ActionContext;
struct RowInPlace;
struct SheetCursor;
struct SnapPlace;
struct UndoLog;
class CPath;
class CParamCurve;
struct GeometryRowImage;

constexpr CLSID CLSID_CPath = FrameworkGuid(0x000D0000);
constexpr IID IID_IGeomPath = FrameworkGuid(0x000D0001);

constexpr WORD kNoShape = 0xFFFF;

struct IGeomPath : IUnknown {
    STDMETHOD_(INT, GetSegmentCount)() PURE;  // 3
    // Builds the path from Geometry section s (section id s + 10) of the
    // cursor's sheet; 0 also for a section that does not exist (the path
    // then empty). Only a failing append fails, leaving the path empty.
    STDMETHOD_(ErrorCode, ReadGeometrySection)(const ShapeDrawRecord* record, WORD s, SheetCursor* cursor) PURE;  // 4
    // Strokes the path into the sink (without the closing line of an open
    // filled path), retrying at 4 times the tolerance when a segment fails,
    // up to 10 attempts; the context's tolerance is restored.
    STDMETHOD_(ErrorCode, FlattenPath)(IGeomContext* context, CPointSink* sink) PURE;  // 5
    // The first segment's start (atEnd 0) or the last one's end; any output may be null.
    STDMETHOD(EvaluateEnd)(INT atEnd, double* x, double* y, double* dx, double* dy, double* curvature) PURE;  // 6
    STDMETHOD_(INT, GetClosed)() PURE;  // 7
    STDMETHOD_(INT, GetFilled)() PURE;  // 8
    STDMETHOD_(INT, GetHidden)() PURE;  // 9
    // Widens the extents by the segments through the context's current transform.
    STDMETHOD(AddPathBounds)(IGeomContext* context, double* xmin, double* xmax, double* ymin, double* ymax) PURE;  // 10
    // The path takes the segment over (also on failure, when it deletes it).
    STDMETHOD(AddSegment)(CSegment* segment) PURE;  // 11
    // closed from the ends (within 1e-6); an empty path gives S_FALSE.
    STDMETHOD(UpdateClosed)() PURE;  // 12
    STDMETHOD(AppendRows)(SheetCursor* cursor, WORD* row) PURE;  // 13
    // A new Geometry section of the cursor's sheet holding the path.
    STDMETHOD_(ErrorCode, WriteSection)(SheetCursor* cursor) PURE;  // 14
    // A copy of segment i, mapped by the context's current transform when a
    // context is given; the index must be within the path.
    STDMETHOD(GetSegmentCopy)(INT index, IGeomContext* context, CSegment** out) PURE;  // 15
    STDMETHOD_(INT, GetRecordSize)() PURE;  // 16
    // The record into the buffer of size bytes; E_UNEXPECTED for an empty
    // path, a buffer too small, or a segment kind without a record.
    STDMETHOD(WriteRecord)(BYTE* buffer, DWORD size) PURE;  // 17
    // Replaces the segments by those of the record of length bytes;
    // E_UNEXPECTED, the path left empty, for a count below 1 or a count or
    // segment that does not fit.
    STDMETHOD(ReadRecord)(const BYTE* buffer, DWORD length) PURE;  // 18
    STDMETHOD(SetFlags)(INT filled, INT hidden) PURE;  // 19
    // The segments' rows at *rowIndex, each logged into undoLog;
    // E_UNEXPECTED when a row cannot be written.
    STDMETHOD(AppendRowsEx)(const TransformRow* row, SheetCursor* cursor, UndoLog* undoLog, WORD* rowIndex) PURE;  // 20
    STDMETHOD(ReversePath)() PURE;  // 21
    STDMETHOD(GetLength)(double* length) PURE;  // 22
    STDMETHOD(NearestPointOnPath)(const double point[2], double nearest[2], double* distance) PURE;  // 23
    // A new shape of the path in the command's parent sheet; *shape is
    // 0xFFFF on entry and after a failure.
    STDMETHOD_(ErrorCode, CreateShapeFromPath)(ActionContext* action, INT allowOneD, const SnapPlace* begin,
                                               const SnapPlace* end, WORD* shape) PURE;  // 24
    // Line ends: drawn at one end of the path, and their extents.
    STDMETHOD(AddArrowhead)(IGeomContext* context, INT end, BYTE kind, BYTE sizeIndex, double lineWeight,
                            CPointSink* stroke, CPointSink* fill) PURE;  // 25
    STDMETHOD(AddArrowheadExtents)(IGeomContext* context, const ShapeDrawRecord* record, INT end, double* xmin,
                                   double* xmax, double* ymin, double* ymax) PURE;  // 26
    STDMETHOD_(CPath*, GetPathObject)() PURE;  // 27
    virtual CVCOMObject* OwnerObject() PURE;
};

// The segments a path holds in itself before its list goes to the heap: a
// box's four sides, or a line with a few fillets.
constexpr INT kPathInlineSegments = 6;

class CPath : public CVCOMObject, public CVInterface<IGeomPath> {
    PLX_FRAMEWORK_CLASS(CPath)

public:
    CPath() = default;
    ~CPath() = default;

    STDMETHODIMP_(INT) GetSegmentCount() override { return segments.count; }
    STDMETHODIMP_(ErrorCode) ReadGeometrySection(const ShapeDrawRecord* record, WORD s, SheetCursor* cursor) override;
    STDMETHODIMP_(ErrorCode) FlattenPath(IGeomContext* context, CPointSink* sink) override;
    STDMETHODIMP EvaluateEnd(INT atEnd, double* x, double* y, double* dx, double* dy, double* curvature) override;
    STDMETHODIMP_(INT) GetClosed() override { return closed; }
    STDMETHODIMP_(INT) GetFilled() override { return filled; }
    STDMETHODIMP_(INT) GetHidden() override { return hidden; }
    STDMETHODIMP AddPathBounds(IGeomContext* context, double* xmin, double* xmax, double* ymin, double* ymax) override;
    STDMETHODIMP AddSegment(CSegment* segment) override;
    STDMETHODIMP UpdateClosed() override;
    STDMETHODIMP AppendRows(SheetCursor* cursor, WORD* row) override;
    STDMETHODIMP_(ErrorCode) WriteSection(SheetCursor* cursor) override;
    STDMETHODIMP GetSegmentCopy(INT index, IGeomContext* context, CSegment** out) override;
    STDMETHODIMP_(INT) GetRecordSize() override;
    STDMETHODIMP WriteRecord(BYTE* buffer, DWORD size) override;
    STDMETHODIMP ReadRecord(const BYTE* buffer, DWORD length) override;
    STDMETHODIMP SetFlags(INT f, INT h) override {
        filled = f;
        hidden = h;
        return S_OK;
    }
    STDMETHODIMP AppendRowsEx(const TransformRow* row, SheetCursor* cursor, UndoLog* undoLog, WORD* rowIndex) override;
    STDMETHODIMP ReversePath() override;
    STDMETHODIMP GetLength(double* length) override;
    STDMETHODIMP NearestPointOnPath(const double point[2], double nearest[2], double* distance) override;
    STDMETHODIMP_(ErrorCode) CreateShapeFromPath(ActionContext* action, INT allowOneD, const SnapPlace* begin,
                                                 const SnapPlace* end, WORD* shape) override;
    STDMETHODIMP AddArrowhead(IGeomContext* context, INT end, BYTE kind, BYTE sizeIndex, double lineWeight,
                              CPointSink* stroke, CPointSink* fill) override;
    STDMETHODIMP AddArrowheadExtents(IGeomContext* context, const ShapeDrawRecord* record, INT end, double* xmin,
                                     double* xmax, double* ymin, double* ymax) override;
    STDMETHODIMP_(CPath*) GetPathObject() override { return this; }

    // Puts the ends on B and E and maps the path into the frame of a
    // one-dimensional shape from B to E: (0, 0) to (1, 0) in fractions of
    // its width and height. 2624 when B and E lie within 1e-6; reported.
    ErrorCode MapPathToOneD(const CGeomPoint& b, const CGeomPoint& e, double* height, double* baseline);
    // The path's Geometry section, its id in *section.
    ErrorCode WriteSectionAt(SheetCursor* cursor, BYTE* section);
    // ReadGeometrySection past the header row (the first byte given, s within
    // the Geometry sections), the cursor left on the section (rows held in
    // place are read there) or on the last row it sought.
    ErrorCode ReadSectionRows(const ShapeDrawRecord* record, WORD s, SheetCursor* cursor, BYTE header);

    CSegment* Segment(INT i) const { return static_cast<CSegment*>(segments[i]); }
    // The segments that are stroked and measured: all but the closing line
    // of an open filled path.
    INT OutlineCount() const { return segments.count - (filled && !closed && segments.count > 0 ? 1 : 0); }

    CInlineGeomObjectList<kPathInlineSegments> segments;
    INT hidden = 0;
    INT closed = 0;
    INT filled = 0;
};

// The end of making a shape (*shape, 0xFFFF when none was made) after the
// step that gave e: on success events are resumed (when suspended) and the
// shape-added event fired; on failure the shape goes (undone to the mark
// with a log, else deleted) and *shape becomes 0xFFFF. The cursor is
// released; its result is returned.
ErrorCode FinishShapeCreation(ErrorCode e, BlockRef* store, WORD* shape, SheetCursor* cursor, UndoLog* log, int mark,
                              int suspended);

// Copies of a path's end segments (the first two and the last two), which
// placing line ends trims; Restore puts them back, the path then as before.
// A straight segment (the usual end of a connector) is copied by value into
// the copy itself and put back into the same object; others are cloned.
class CPathEndsCopy {
public:
    CPathEndsCopy() = default;
    CPathEndsCopy(const CPathEndsCopy&) = delete;
    CPathEndsCopy& operator=(const CPathEndsCopy&) = delete;
    ~CPathEndsCopy();
    // False (nothing kept) when a copy cannot be made.
    bool Save(const CPath* path);
    // The path must be the one saved, with as many segments.
    void Restore(CPath* path);

private:
    INT index_[4] = {};
    CSegment* copy_[4] = {};  // null where line_ holds the copy
    CLineSegment line_[4];
    INT count_ = 0;
};

// Segments 0..n-1 (at(i)) flattened into one figure of the sink, as a path
// flattens its outline: a figure that fails is cancelled and tried again at
// a coarser tolerance, up to ten times; the context's tolerance is put back.
// The figure's first point failing ends it at once. The points of straight
// segments (the start of the first, the end of each) go over in runs.
template <typename SegmentAt>
ErrorCode FlattenSegmentFigure(INT n, SegmentAt at, IGeomContext* context, CPointSink* sink) {
    const double saved = context->GetTolerance();
    sink->BeginFigure();
    ErrorCode result = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        CLinePointRun run(context, sink);
        const CSegment* first = at(0);
        bool firstHeld = first->GetKind() == kSegmentLine;  // the first point waits in the run
        bool firstFailed = false;
        if (firstHeld) run.Add(*static_cast<const CLineSegment*>(first), first->t0);
        else if ((result = sink->AddSegmentPoint(*first, first->t0, context)) != 0) break;
        auto flush = [&] {
            INT added = 0;
            const ErrorCode e = run.Flush(&added);
            firstFailed = e && firstHeld && added == 0;
            firstHeld = false;
            return e;
        };
        for (INT i = 0; i < n && !result; ++i) {
            const CSegment* s = at(i);
            if (s->GetKind() == kSegmentLine) {
                if (run.Full()) result = flush();
                if (!result) run.Add(*static_cast<const CLineSegment*>(s), s->t1);
            } else if ((result = flush()) == 0) {
                result = s->Flatten(context, sink);
            }
        }
        if (!result) result = flush();
        if (firstFailed) break;
        if (!result) {
            result = sink->EndFigure();
            break;
        }
        sink->CancelFigure();
        // A coarser tolerance takes fewer points.
        ErrorCode e = context->SetTolerance(context->GetTolerance() * 4);
        if (e) {
            result = e;
            break;
        }
    }
    context->SetTolerance(saved);
    return result;
}

// The bounds of segments 0..n-1 (at(i)) through the context's current
// transform added to the extents, as a path adds its own; false when a
// segment cannot be measured (the extents are then left).
template <typename SegmentAt>
bool AddSegmentBounds(INT n, SegmentAt at, IGeomContext* context, double* xmin, double* xmax, double* ymin,
                      double* ymax) {
    CGeomRect rect(*xmin, *xmax, *ymin, *ymax);
    const CTransform& m = *context->GetCurrentTransform();
    for (INT i = 0; i < n; ++i)
        if (at(i)->AddTransformedBounds(m, 1, &rect) != 0) return false;
    rect.WidenExtents(xmin, xmax, ymin, ymax);
    return true;
}

// A new path by class identifier; null when it cannot be made.
IGeomPath* NewGeomPath();
// The first byte of Geometry section s's header row, read as
// ReadGeometrySection reads it (false without one: the path it reads is
// then empty); the cursor is left on the section, or on what it sought.
// *noLater, when asked, is set when no Geometry section past s can be
// there either (s is past the last one or past the sheet's sections).
bool ReadGeometryHeader(SheetCursor* cursor, WORD s, BYTE* header, bool* noLater = nullptr);
// Row `row` of the section the cursor stands on, as its seek would find it,
// without moving the cursor: kFound with the row's bytes where they lie (the
// rows FindRowInPlace reaches, and a row placed by its number ahead of them,
// as Geometry's header row 0), kNone when the seek would find no row (past
// the last row of a resident packed section), kDeclined for the seek to
// answer (another layout, damaged bytes, a row the cursor holds bound).
enum class GeometryRowInPlace { kFound, kNone, kDeclined };
GeometryRowInPlace FindGeometryRowInPlace(SheetCursor* cursor, WORD row, RowInPlace* out);
// Geometry section s is sought as the ordered child s of its sheet: with the
// cursor on the sheet, the number of ordered children, no Geometry section
// standing at or past it; 0xFFFF when that cannot be told without seeking.
WORD GeometrySectionBound(const SheetCursor* cursor);

// The spline whose SplineStart row the path reader has just read into
// *image at *row of Geometry section s: previous is the point before it.
// Returns the curve, or null with *status set. In both cases *row, *image,
// *rowType and *readStatus describe the first row after the spline (its
// read failed when *readStatus is not 0), and *current is the spline's last
// point (on failure, the last point of its rows).
CParamCurve* ReadSplineRowsInPath(CGeomPoint* previous, CGeomPoint* current, SheetCursor* cursor, WORD s, WORD* row,
                                  GeometryRowImage* image, WORD* rowType, ErrorCode* readStatus, ErrorCode* status);

// The body of the freehand shape command for a path object the class
// registry made: the object reads the path record of length bytes (106 when
// it does not fit) and makes the shape, its ends placed by the two snap
// results; *shape the new shape, 0xFFFF on failure. 0xFFFF for an object
// that is not a path.
ErrorCode BuildShapeFromPathObject(IUnknown* object, ActionContext* action, const BYTE* path, DWORD length,
                                   const void* begin, const void* end, WORD* shape);
