/*
 * Builds and draws the outline that follows the mouse while vertices of shapes are dragged.
 * CreateEditState hangs a state on the view; BuildEditFeedback walks the outline cache and turns
 * its records into device polylines in the hidden one of two buffers; DrawEditFeedback erases the
 * shown buffer by drawing it again and then draws the new one. The row builders pass the end of
 * each row to the next through the state, so rows must be taken in stored order. A failed build
 * destroys the state, and pointers to it are then dead.
 */
#include "drawwin/tools/geometry/edit_feedback.h"

#include <cstring>

#include "core/store/object_store.h"
#include "drawwin/select/outline_entry.h"
#include "drawwin/select/vertex_records.h"
#include "drawwin/view/view_record.h"
#include "geometry/base/geom_object_list.h"
#include "geometry/editing/row_segment.h"
#include "geometry/editing/scribble.h"
#include "geometry/segments/arc_math.h"
#include "platform/gdi/draw.h"
#include "platform/kernel/handles.h"
#include "render/render_context.h"

namespace {

constexpr const char* kSource = "drawwin/tools/edit_feedback";
constexpr ErrorCode kErrNoEditState = 8304;
// In the row builders bit 2 moves the vertex of the row and bit 4 its second or control point. A
// row with none of these five bits is not redrawn.
constexpr WORD kTouchedBits = 1 | 2 | 4 | 8 | 16;
constexpr WORD kLastOfSpline = kVertexLastOfSpline, kShowEccentricity = kVertexEccentricityShown;

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

template <typename R>
bool ReadRecord(const BYTE* bytes, size_t size, R* out) {
    // A record longer than R is accepted and its tail ignored. Copying the bytes out avoids
    // relying on their alignment.
    if (!bytes || size < sizeof(R)) return false;
    std::memcpy(out, bytes, sizeof(R));
    return true;
}

CGeomPoint Local(const VertexPoint& p) { return CGeomPoint{p.lx, p.ly}; }

// Order of the six numbers: device x is m[0] * x + m[1] * y + m[4], device y is m[2] * x + m[3] *
// y + m[5].
void DeviceMatrix(const EditFeedbackState* s, double m[6]) {
    const AffineMatrix& d = s->render->device;
    m[0] = d.m00, m[1] = d.m01, m[2] = d.m10, m[3] = d.m11, m[4] = d.tx, m[5] = d.ty;
}

// Moves p by the local offset when the flag is set.
CGeomPoint Moved(const EditFeedbackState* s, CGeomPoint p, bool move) {
    if (move) p.x += s->localDx, p.y += s->localDy;
    return p;
}

// Where the row begins (moved and as stored) and where it ends.
struct RowEnds {
    CGeomPoint start, originalStart, end, originalEnd;
};

// The untouched rule: a new figure holding only the vertex. true when the
// row is untouched.
bool EmitUntouched(EditFeedbackState* s, WORD flags, const VertexPoint& vertex, ErrorCode* e) {
    // An untouched row draws nothing but leaves its vertex as the start for a touched one. Take a
    // start at (0, 0), an untouched line to (1, 0) and a line whose end (2, 0) moves by (0, 1):
    // the point (0, 0) is dropped, (1, 0) opens a figure, and (2, 1) completes one segment.
    if (flags & kTouchedBits) return false;
    *e = BeginFeedbackFigure(s);
    if (!*e) *e = AppendFeedbackPoint(s, vertex.lx, vertex.ly);
    return true;
}

// Both forms of the end are kept because the next row needs both: its curve starts at the moved
// point, while a control point that follows its chord is worked out from the stored one.
void EndRow(EditFeedbackState* s, const CGeomPoint& moved, const CGeomPoint& original) {
    s->previousX = moved.x, s->previousY = moved.y;
    s->originalPreviousX = original.x, s->originalPreviousY = original.y;
}

CGeomPoint Previous(const EditFeedbackState* s) { return CGeomPoint{s->previousX, s->previousY}; }
CGeomPoint OriginalPrevious(const EditFeedbackState* s) {
    return CGeomPoint{s->originalPreviousX, s->originalPreviousY};
}

ErrorCode AppendArc(EditFeedbackState* s, const double m[6], const CGeomPoint& p0, const CGeomPoint& p1,
                    const CGeomPoint& p2) {
    s->sink.state = s;
    return AppendArcThroughPoints(&s->sink, m, p0, p1, p2);
}

// The slot holds a 32-bit handle as raw bytes; zero means that no spline object has been opened
// yet.
DWORD SlotHandle(const BYTE* slot) {
    DWORD h = 0;
    if (slot) std::memcpy(&h, slot, sizeof h);
    return h;
}

// --- drag outline services ---------------------------------------------------------

ErrorCode OutlineAddPoint(DragOutline* outline, INT x, INT y) {
    if (!outline || !outline->state) return Fail(kErrNullRef, __LINE__);
    return AppendFeedbackDevicePoint(outline->state, x, y);
}
ErrorCode OutlineEndFigure(DragOutline* outline) {
    if (!outline || !outline->state) return Fail(kErrNullRef, __LINE__);
    return BeginFeedbackFigure(outline->state);
}
const DragOutlineServices kOutlineServices = {&OutlineAddPoint, &OutlineEndFigure};

}  // namespace

// --- buffers -------------------------------------------------------------------------

ErrorCode CFeedbackSink::AddPoint(CGeomPoint p, double) {
    // The arc code was given the device matrix, so the point is already in device units and is
    // just rounded; the second argument is not used.
    return AppendFeedbackDevicePoint(state, RoundToInt(p.x), RoundToInt(p.y));
}
ErrorCode CFeedbackSink::BeginFigure() { return BeginFeedbackFigure(state); }

FeedbackBuffer& CurrentFeedback(EditFeedbackState* state) { return state->buffers[state->current & 1]; }

ErrorCode BeginFeedbackFigure(EditFeedbackState* state) {
    if (!state) return Fail(kErrNullRef, __LINE__);
    FeedbackBuffer& b = CurrentFeedback(state);
    if (b.counts.empty()) {
        b.counts.push_back(0);
        return 0;
    }
    DWORD& last = b.counts.back();
    // A figure of fewer than two points draws nothing, so its point is dropped and its slot
    // reused. Counts {5, 1} over six points become {5, 0} over five. Callers can therefore begin a
    // figure freely without leaving stray points behind.
    if (last < 2) {
        b.points.resize(b.points.size() - last);
        last = 0;
        return 0;
    }
    b.counts.push_back(0);
    return 0;
}

// Together with BeginFeedbackFigure this keeps the counts adding up to the number of points, on
// which painting relies to find where each figure starts. The pointer handed out holds until the
// buffer next grows.
ErrorCode ReserveFeedbackPoints(EditFeedbackState* state, size_t n, POINT** first) {
    if (!state) return Fail(kErrNullRef, __LINE__);
    FeedbackBuffer& b = CurrentFeedback(state);
    // The size never passes the limit, since points are added only here, so the subtraction cannot
    // wrap and the test also holds for a huge n.
    if (n > kMaxFeedbackPoints - b.points.size()) return Fail(kErrOutOfMemory, __LINE__);
    if (b.counts.empty()) b.counts.push_back(0);
    const size_t at = b.points.size();
    b.points.resize(at + n);
    b.counts.back() += static_cast<DWORD>(n);
    if (first) *first = b.points.data() + at;
    return 0;
}

ErrorCode AppendFeedbackDevicePoint(EditFeedbackState* state, INT x, INT y) {
    POINT* p = nullptr;
    if (ErrorCode e = ReserveFeedbackPoints(state, 1, &p)) return e;
    *p = POINT{x, y};
    return 0;
}

ErrorCode AppendFeedbackPoint(EditFeedbackState* state, double x, double y) {
    if (!state || !state->render) return Fail(kErrNullRef, __LINE__);
    const AffineMatrix& m = state->render->device;
    return AppendFeedbackDevicePoint(state, RoundToInt(m.m00 * x + m.m01 * y + m.tx),
                                     RoundToInt(m.m10 * x + m.m11 * y + m.ty));
}

void ResetFeedbackBuffer(EditFeedbackState* state) {
    if (!state) return;
    FeedbackBuffer& b = CurrentFeedback(state);
    b.points.clear();
    // One empty figure stays, ready for the first point.
    b.counts.assign(1, 0);
}

void SwapFeedbackBuffers(EditFeedbackState* state) {
    if (state) state->current ^= 1;
}

void PaintFeedbackFigures(DrawingViewRecord* view) {
    EditFeedbackState* s = ViewEditState(view);
    if (!s || !view->dragDC) return;
    const FeedbackBuffer& b = CurrentFeedback(s);
    size_t at = 0;
    for (DWORD count : b.counts) {
        // The rest is left undrawn if a count reaches past the points that remain, so Polyline
        // does not read beyond the buffer.
        if (count > b.points.size() - at) break;
        if (count >= 2) Polyline(view->dragDC, b.points.data() + at, static_cast<int>(count));
        at += count;
    }
}

// Relies on the inverting pen of the drag context: the first pass removes the figures on screen,
// the swap makes the new ones current, and the second pass shows them. With onlyDraw there is a
// single pass and no swap, which toggles the current figures on or off.
ErrorCode DrawEditFeedback(DrawingViewRecord* view, bool onlyDraw) {
    EditFeedbackState* s = ViewEditState(view);
    if (!s) return Fail(kErrNoEditState, __LINE__);
    PaintFeedbackFigures(view);
    if (onlyDraw) return 0;
    SwapFeedbackBuffers(s);
    PaintFeedbackFigures(view);
    return 0;
}

// --- the state -------------------------------------------------------------------

EditFeedbackState* ViewEditState(const DrawingViewRecord* view) {
    if (!view || !view->editState) return nullptr;
    return static_cast<EditFeedbackState*>(Handle32ToAddress(view->editState));
}

ErrorCode CreateEditState(DrawingViewRecord* view, EditFeedbackState** out) {
    if (out) *out = nullptr;
    if (!view) return Fail(kErrNullRef, __LINE__);
    // A view holds one state at a time; a second create is refused and leaves the first in place.
    if (view->editState) return Fail(kErrNoEditState, __LINE__);
    auto* s = new EditFeedbackState();
    // The state borrows the render context inside the view, so it must not outlive the view.
    s->render = &view->render;
    s->outline.state = s;
    s->sink.state = s;
    view->editState = AddressToHandle32(s);
    if (!view->editState) {
        delete s;
        return Fail(kErrOutOfMemory, __LINE__);
    }
    if (out) *out = s;
    return 0;
}

namespace {

// The spline objects of the drag live in the records' slots (the entries
// release what their slots hold); they go with the drag.
void ReleaseDragSplines(DrawingViewRecord* view) {
    if (!view->outlineCacheRef) return;
    BlockRef* entry = nullptr;
    for (ErrorCode s = OpenBlockStep(view->outlineCacheRef, &entry, 0, kStepFirst); s == 0;
         s = StepBlockRef(entry, kStepNext))
        ReleaseSplineObjects(entry);
    // The stepping keeps one reference open on the current entry, which has to be given back after
    // the loop.
    if (entry) ReleaseBlock(&entry, nullptr, 0);
}

}  // namespace

// May be called again or without a state. The splines go first, while the state is still whole,
// and the view's handle is cleared before the memory is freed, so ViewEditState returns null from
// then on.
void DestroyEditState(DrawingViewRecord* view) {
    EditFeedbackState* s = ViewEditState(view);
    if (!s) {
        if (view) view->editState = 0;
        return;
    }
    ReleaseDragSplines(view);
    if (s->interpreter) s->interpreter->Release();
    delete s->splineContext;
    ReleaseHandle32(view->editState);
    view->editState = 0;
    delete s;
}

// --- the row builders --------------------------------------------------------------

ErrorCode EmitShapeEntry(DrawingViewRecord* view, EditFeedbackState* s, BlockRef* block) {
    const OutlineCacheEntry* entry = OutlineEntryOf(block);
    if (!entry || !s) return Fail(kErrNullRef, __LINE__);
    // A spline run left open by the shape before must not reach into this one.
    s->run = SplineRunContext{};
    if (ErrorCode e = SetRenderShapeTransform(s->render, view->shownSheetRef, entry->shape, view->shownSheetId))
        return Fail(e, __LINE__);
    // The mouse distance is in page units, but the rows hold local points. It is converted once
    // per shape, after the transform of that shape is set, and the row builders then use the
    // result.
    const CGeomPoint local = PageDeltaToLocal(s->render, s->pageDx, s->pageDy);
    s->localDx = local.x, s->localDy = local.y;
    const HandleRecord& begin = entry->handles[kHandleLeft];
    const HandleRecord& end = entry->handles[kHandleRight];
    const bool beginMoved = begin.flags & kHandleSelectedEnd, endMoved = end.flags & kHandleSelectedEnd;
    // Just a 1-D shape with a dragged end gets a line here, from end to end. With ends at (0, 0)
    // and (4, 0), the second moved by (1, 1), it runs from (0, 0) to (5, 1). Other shapes are
    // drawn by their rows alone.
    if (!entry->oneD || !(beginMoved || endMoved)) return 0;
    const CGeomPoint b = Moved(s, CGeomPoint{begin.fx, begin.fy}, beginMoved);
    const CGeomPoint e = Moved(s, CGeomPoint{end.fx, end.fy}, endMoved);
    ErrorCode r = BeginFeedbackFigure(s);
    if (!r) r = AppendFeedbackPoint(s, b.x, b.y);
    if (!r) r = AppendFeedbackPoint(s, e.x, e.y);
    return r ? Fail(r, __LINE__) : 0;
}

ErrorCode EmitStartRow(EditFeedbackState* s, const BYTE* record, size_t size) {
    VertexRecord r{};
    if (!s || !ReadRecord(record, size, &r)) return Fail(kErrBadGeometryRow, __LINE__);
    const CGeomPoint original = Local(r.vertex), v = Moved(s, original, r.flags & 2);
    // A start row opens its figure whether touched or not; if the next row is untouched, this lone
    // point is dropped again.
    ErrorCode e = BeginFeedbackFigure(s);
    if (!e) e = AppendFeedbackPoint(s, v.x, v.y);
    if (e) return Fail(e, __LINE__);
    EndRow(s, v, original);
    return 0;
}

ErrorCode EmitLineRow(EditFeedbackState* s, const BYTE* record, size_t size) {
    VertexLineRecord r{};
    if (!s || !ReadRecord(record, size, &r)) return Fail(kErrBadGeometryRow, __LINE__);
    const CGeomPoint original = Local(r.vertex), v = Moved(s, original, r.flags & 2);
    ErrorCode e = 0;
    if (!EmitUntouched(s, r.flags, r.vertex, &e)) {
        // With bit 4 the second point of the line is being dragged, which bends the line into an
        // arc from the previous end through that moved point to v. Otherwise the straight segment
        // needs just its end, since the previous point is already in the figure.
        if (r.flags & 4) {
            double m[6];
            DeviceMatrix(s, m);
            e = AppendArc(s, m, Previous(s), Moved(s, Local(r.second), true), v);
        } else {
            e = AppendFeedbackPoint(s, v.x, v.y);
        }
    }
    if (e) return Fail(e, __LINE__);
    EndRow(s, v, original);
    return 0;
}

ErrorCode EmitArcRow(EditFeedbackState* s, const BYTE* record, size_t size) {
    VertexArcRecord r{};
    if (!s || !ReadRecord(record, size, &r)) return Fail(kErrBadGeometryRow, __LINE__);
    const CGeomPoint original = Local(r.vertex), v = Moved(s, original, r.flags & 2);
    ErrorCode e = 0;
    if (!EmitUntouched(s, r.flags, r.vertex, &e)) {
        // A dragged control point takes the mouse distance directly. One that is not dragged is
        // adjusted from the stored chord, original previous end to original vertex, and the flags
        // say which of the two ends moved.
        CGeomPoint control = Local(r.second);
        if (r.flags & 4)
            control = Moved(s, control, true);
        else
            FollowChordControlPoint(s->localDx, s->localDy, OriginalPrevious(s), original, &control, nullptr,
                                    r.flags & (kFollowStart | kFollowEnd));
        r.bow = BowFromThreePoints(Previous(s), v, control);
        double m[6];
        DeviceMatrix(s, m);
        e = AppendArc(s, m, Previous(s), control, v);
    }
    if (e) return Fail(e, __LINE__);
    EndRow(s, v, original);
    return 0;
}

// Works in three steps: place the control point, let a dragged eccentricity handle change angle
// and ratio, then draw the ellipse as a circular arc in a space where it is a circle.
ErrorCode EmitEllipticalArcRow(EditFeedbackState* s, const BYTE* record, size_t size) {
    VertexEllipticalRecord r{};
    if (!s || !ReadRecord(record, size, &r)) return Fail(kErrBadGeometryRow, __LINE__);
    const CGeomPoint original = Local(r.vertex), v = Moved(s, original, r.flags & 2);
    ErrorCode e = 0;
    if (!EmitUntouched(s, r.flags, r.vertex, &e)) {
        const CGeomPoint start = Previous(s);
        CGeomPoint control = Local(r.control);
        double angle = r.angle, ratio = r.ratio;
        if (r.flags & 4)
            control = Moved(s, control, true);
        else
            FollowChordControlPoint(s->localDx, s->localDy, OriginalPrevious(s), original, &control, &angle,
                                    r.flags & (kFollowStart | kFollowEnd));
        // Runs after the control point is placed, because the new angle and ratio depend on the
        // moved start, end and control points.
        if (r.flags & (kDragEccentricityFirst | kDragEccentricitySecond)) {
            const CGeomPoint handles[3] = {Local(r.eccentricity[0]), Local(r.eccentricity[1]),
                                           Local(r.eccentricity[2])};
            EccentricityFromHandle(s->localDx, s->localDy, start, v, control, handles, &angle, &ratio,
                                   r.flags & (kDragEccentricityFirst | kDragEccentricitySecond));
        }
        if (r.flags & kShowEccentricity) {
            CGeomPoint handles[3];
            EccentricityHandlePoints(start, v, control, angle, ratio, handles);
            // The three handle points form a figure of their own. That breaks the outline, so a
            // new figure is begun and the start point added again before the arc continues from
            // it.
            e = BeginFeedbackFigure(s);
            for (int i = 0; i < 3 && !e; ++i) e = AppendFeedbackPoint(s, handles[i].x, handles[i].y);
            if (!e) e = BeginFeedbackFigure(s);
            if (!e) e = AppendFeedbackPoint(s, start.x, start.y);
        }
        if (!e) {
            // The inverse ellipse matrix takes the three points to a space where the ellipse is a
            // circle, so the routine for circular arcs fits. The combined matrix carries the
            // result back through the ellipse to device units.
            double ellipse[6] = {0, 0, 0, 0, 0, 0}, device[6], combined[6];
            EllipseMatrix(ellipse, angle, ratio);
            DeviceMatrix(s, device);
            ComposeLinear(ellipse, device, combined);
            e = AppendArc(s, combined, ApplyInverseUnitMatrix(ellipse, start.x, start.y),
                          ApplyInverseUnitMatrix(ellipse, control.x, control.y),
                          ApplyInverseUnitMatrix(ellipse, v.x, v.y));
        }
    }
    if (e) return Fail(e, __LINE__);
    EndRow(s, v, original);
    return 0;
}

// A spline spans several records. The start record opens a run in the state, the knots add to it,
// and nothing is drawn until the record flagged as last, because the curve depends on all of them.
ErrorCode EmitSplineRow(DrawingViewRecord* view, EditFeedbackState* s, BlockRef* block) {
    if (!view || !s || !block) return Fail(kErrNullRef, __LINE__);
    const bool start = block->type == kVertexSplineStartType;
    VertexSplineStartRecord sr{};
    VertexKnotRecord kr{};
    if (start ? !ReadRecord(block->address, block->size, &sr) : !ReadRecord(block->address, block->size, &kr))
        return Fail(kErrBadGeometryRow, __LINE__);
    const WORD flags = start ? sr.flags : kr.flags;
    const VertexPoint vertex = start ? sr.vertex : kr.vertex;
    SplineRunContext& run = s->run;
    if (start) {
        run = SplineRunContext{};
        run.slot = block->address + offsetof(VertexSplineStartRecord, splineObject);
        run.shape = sr.shape, run.row = sr.row, run.section = sr.section;
        // In later builds the object opened by the first one is found again through its handle in
        // the slot.
        if (const DWORD h = SlotHandle(run.slot)) run.segment = static_cast<CRowSegment*>(Handle32ToAddress(h));
    }
    ErrorCode e = 0;
    // Rows are marked as moved in the first build alone. The object keeps the marks for the drag,
    // and later builds just preview it with a new distance.
    if ((flags & kTouchedBits) && s->firstBuild && run.slot) {
        if (!run.segment) {
            // The slot owns the object: it leaves the shared list at once.
            const SplineRowLocation at{run.shape, run.row, run.section};
            e = OpenRowSegmentInList(at, view->shownSheetRef, &s->splineContext, &run.segment);
            if (!e && s->splineContext && s->splineContext->count > 0)
                s->splineContext->RemoveAt(s->splineContext->count - 1);
            if (!e) {
                const DWORD h = AddressToHandle32(run.segment);
                if (!h) {
                    // Without a handle the slot cannot own the object, which has already left the
                    // list, so it is deleted here.
                    delete run.segment;
                    run.segment = nullptr;
                    e = kErrOutOfMemory;
                } else {
                    std::memcpy(run.slot, &h, sizeof h);
                }
            }
        }
        // Knots are numbered from the start row: with the start in row 3, knot 2 is row 5. Bit 1
        // on a start record marks the row before it, where the spline begins.
        const WORD row = start ? run.row : static_cast<WORD>(run.row + kr.knot);
        if (!e && start && (flags & 1))
            e = MarkSplineRowMoved(run.segment, run.shape, run.section, static_cast<WORD>(row - 1), 1);
        if (!e && (flags & 2)) e = MarkSplineRowMoved(run.segment, run.shape, run.section, row, 1);
    }
    const CGeomPoint original = Local(vertex), moved = Moved(s, original, flags & 2);
    if (!e && (flags & kLastOfSpline)) {
        if (run.segment) {
            // A run that has an object is drawn whole from it. Without one no record of the run
            // was touched, so it leaves its end vertex as an untouched row does.
            e = PreviewRowSegment(&s->outline, s->render, run.segment, s->localDx, s->localDy);
        } else if ((e = BeginFeedbackFigure(s)) == 0) {
            e = AppendFeedbackPoint(s, moved.x, moved.y);
        }
        run = SplineRunContext{};
    }
    if (e) {
        // Drops the borrowed pointers so that no later record works on a failed run; the object
        // stays owned by its slot.
        run = SplineRunContext{};
        return Fail(e, __LINE__);
    }
    EndRow(s, moved, original);
    return 0;
}

// --- the build -------------------------------------------------------------------------

ErrorCode BuildEditFeedback(DrawingViewRecord* view, bool firstBuild) {
    EditFeedbackState* s = ViewEditState(view);
    if (!s) return Fail(kErrNoEditState, __LINE__);
    // The distance is measured from the anchor on every build, not from the last mouse position,
    // so rounding does not add up over a long drag.
    s->pageDx = view->hitPageX - view->anchorX;
    s->pageDy = view->hitPageY - view->anchorY;
    s->firstBuild = firstBuild;
    // EmitShapeEntry replaces the render transform for each shape, so the caller's is saved here
    // and restored once the walk ends.
    ErrorCode e = PushRenderTransform(s->render);
    if (e) {
        DestroyEditState(view);
        return Fail(e, __LINE__);
    }
    // From here to the second swap the hidden buffer is current, so the figures on screen stay
    // intact for DrawEditFeedback to erase.
    SwapFeedbackBuffers(s);
    ResetFeedbackBuffer(s);
    BlockRef* entry = nullptr;
    if (view->outlineCacheRef) {
        for (ErrorCode st = OpenBlockStep(view->outlineCacheRef, &entry, 0, kStepFirst); st == 0 && !e;
             st = StepBlockRef(entry, kStepNext)) {
            // Blocks in the cache that are not outline entries are passed over.
            if (!OutlineEntryOf(entry)) continue;
            if ((e = EmitShapeEntry(view, s, entry)) != 0) break;
            BlockRef* child = nullptr;
            for (ErrorCode c = OpenBlockStep(entry, &child, 0, kStepFirst); c == 0 && !e;
                 c = StepBlockRef(child, kStepNext)) {
                switch (child->type) {
                case kVertexStartType: e = EmitStartRow(s, child->address, child->size); break;
                case kVertexLineType: e = EmitLineRow(s, child->address, child->size); break;
                case kVertexArcType: e = EmitArcRow(s, child->address, child->size); break;
                case kVertexEllipticalType: e = EmitEllipticalArcRow(s, child->address, child->size); break;
                case kVertexKnotType:
                case kVertexSplineStartType: e = EmitSplineRow(view, s, child); break;
                // Records of other types draw nothing and leave the previous end as it was.
                default: break;
                }
            }
            if (child) ReleaseBlock(&child, nullptr, 0);
        }
    }
    if (entry) ReleaseBlock(&entry, nullptr, 0);
    // Done on failure too. The swap, the pop and the clearing of the flag all use the state, so
    // they come before DestroyEditState frees it.
    SwapFeedbackBuffers(s);
    PopRenderTransform(s->render);
    s->firstBuild = false;
    if (e) {
        DestroyEditState(view);
        return Fail(e, __LINE__);
    }
    return 0;
}

// The table is a constant with static lifetime, so the registered pointer stays valid while the
// program runs.
void RegisterEditFeedbackServices() { RegisterDragOutlineServices(&kOutlineServices); }
