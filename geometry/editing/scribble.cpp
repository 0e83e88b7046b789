/*
 * Turns a stream of pen points into one drawn segment, first as a straight line and then, once the
 * line interpreter's update fails, as a spline for the rest of the stroke. BeginStroke must come
 * first because it sets the context, both tolerances and the active interpreter. AddStrokePoint
 * then records each point with its running length and passes both lists to the active interpreter,
 * which refits its result and sends it to the ink sink. FinishStroke takes the segment from the
 * interpreter, puts it in a path and, for the two freehand commands, writes that path into a
 * record.
 */
#include "geometry/editing/scribble.h"

#include <cmath>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/component/class_table.h"
#include "geometry/base/geom_context.h"
#include "geometry/shapes/geom_path.h"
#include "geometry/segments/line_segment.h"
#include "geometry/segments/param_curve.h"
#include "geometry/editing/stroke_fit.h"

namespace {

constexpr SHORT kLine = 32550;
constexpr ErrorCode kErrCurveFull = kErrTooManyKnots;  // 609: the curve takes no more points

// Success passes through as 0 without a report. Each caller gives its own offset, so the reported
// number tells which step failed, for example 32551 for the line's Emit.
ErrorCode Report(ErrorCode e, SHORT offset) { return e ? ReportError(e, nullptr, kLine + offset) : 0; }

// A line from a to b, or null with the status (0xFFFF when degenerate).
CLineSegment* NewLine(const CGeomPoint& a, const CGeomPoint& b, ErrorCode* status) {
    CLineSegment* line = new CLineSegment(a, b, status);
    if (!line) *status = kErrOutOfMemory;
    if (*status) {
        delete line;
        return nullptr;
    }
    return line;
}

}  // namespace

// ---------------------------------------------------------------------------
// Interpreters.

CStrokeInterpreter::~CStrokeInterpreter() { delete result; }

// Having no result yet is not an error; nothing is sent.
ErrorCode CStrokeInterpreter::Emit(IGeomContext* context, CInkTrailSink* sink) {
    if (!result) return 0;
    ErrorCode e = sink->AddSegmentPoint(*result, result->t0, context);
    if (!e) e = result->Flatten(context, sink);
    return Report(e, 1);
}

ErrorCode CStrokeInterpreter::Restart(IGeomContext* context, CInkTrailSink* sink) { return Emit(context, sink); }

void CLineInterpreter::SetScale(double g) { tolerance = rsvd_appcb.LineTolerance * g; }

// The chord always runs from the first point to the newest, so each new point moves it and all
// interior points are measured again. One point too far away returns kErrStrokeNotLine, and
// AddStrokePoint then moves the stroke to the curve.
ErrorCode CLineInterpreter::Update(const CPointArray& points, const CParamList&, IGeomContext* context,
                                   CInkTrailSink* sink) {
    const INT n = points.count - 1;
    ErrorCode e;
    if (result) {
        for (INT m = 1; m < n; ++m)
            if (!points[m].IsNearLine(points[0], points[n], tolerance)) return kErrStrokeNotLine;
        delete result;
        result = NewLine(points[0], points[n], &e);
        return result ? Emit(context, sink) : 0;  // a degenerate chord waits for the next point
    }
    result = NewLine(points[0], points[n], &e);
    // A degenerate first chord (0xFFFF) hands the stroke to the curve.
    return result ? Emit(context, sink) : e;
}

ErrorCode CLineInterpreter::TakeResult(double minimumLength, CSegment** out) {
    *out = result;
    // Ownership passes to the caller here; clearing the member keeps the destructor from deleting
    // the segment again.
    result = nullptr;
    if (!*out || RangeWidth(**out) <= minimumLength) {
        delete *out;
        *out = nullptr;
        return kErrGeomUnsupported;
    }
    return 0;
}

// The cast holds because only this class's Update stores a result here, and it stores only
// CParamCurve objects.
CParamCurve* CCurveInterpreter::Curve() const { return static_cast<CParamCurve*>(result); }

// The constant 10 keeps a floor under the tolerance: with CubicTolerance 0 it is still 10 * g.
void CCurveInterpreter::SetScale(double g) { curveTolerance = (rsvd_appcb.CubicTolerance * 100.0 + 10) * g; }

// Returns 0 when the last kept point could slide on to point i, and kErrStrokeNotLine when point i
// was appended as a new kept point. The second is a signal to the callers, not a failure.
// keptPoints and keptParams must change together, since the curve is built from them as pairs.
ErrorCode CCurveInterpreter::ExtendKeptPoints(const CPointArray& points, const CParamList& lengths, INT i) {
    const INT k = keptPoints.count;
    if (k > 0 && WindowFitsCubic(points, lengths, previousKept, i, curveTolerance)) {
        keptPoints[k - 1] = points[i];
        keptParams[k - 1] = lengths[i];
        // Re-pick the interior kept points; with only two kept there is none
        // (the first is the stroke's start and stays).
        if (k == 4) {
            // With i = 9 the interior points become 3 and 6, an even spread over the stroke by
            // index.
            keptPoints[1] = points[i / 3];
            keptParams[1] = lengths[i / 3];
            keptPoints[2] = points[2 * i / 3];
            keptParams[2] = lengths[2 * i / 3];
            lastKept = 2 * i / 3;
        } else if (k > 2) {
            // With previousKept 6 and i = 10 the last interior point moves to index 8, midway in
            // the window just tested.
            const INT m = (previousKept + i) / 2;
            keptPoints[k - 2] = points[m];
            keptParams[k - 2] = lengths[m];
            lastKept = m;
        }
        return 0;
    }
    // The window no longer fits, so the next one starts at the former lastKept.
    previousKept = lastKept;
    lastKept = i;
    ErrorCode e = keptParams.Append(lengths[i]);
    if (!e) e = keptPoints.Add(points[i]);
    return e ? Report(e, 2) : kErrStrokeNotLine;
}

// Catches up on the points that the line interpreter handled before the switch. With n = 2 it just
// keeps the three points; longer strokes start with four and replay later ones through
// ExtendKeptPoints, whose kErrStrokeNotLine is ignored because it only reports an added point.
ErrorCode CCurveInterpreter::FillKeptPoints(const CPointArray& points, const CParamList& lengths, INT n) {
    const INT first = n + 1 < 4 ? n + 1 : 4;
    ErrorCode e;
    for (INT i = 0; i < first; ++i)
        if ((e = keptPoints.Add(points[i])) != 0 || (e = keptParams.Append(lengths[i])) != 0) return Report(e, 3);
    for (INT i = 4; i < n; ++i) {
        e = ExtendKeptPoints(points, lengths, i);
        if (e && e != kErrStrokeNotLine) return e;
    }
    return 0;
}

ErrorCode CCurveInterpreter::Update(const CPointArray& points, const CParamList& lengths, IGeomContext* context,
                                    CInkTrailSink* sink) {
    const INT n = points.count - 1;
    ErrorCode e;
    bool added = false;
    if (keptPoints.count > 0) {
        e = ExtendKeptPoints(points, lengths, n);
        if (e == kErrStrokeNotLine)
            added = true;
        else if (e)
            return e;
    } else if ((e = FillKeptPoints(points, lengths, n)) != 0) {
        return e;
    }
    // A curve below degree 3 is not extended; it is dropped here and built anew from the kept
    // points further down.
    CParamCurve* c = Curve();
    if (c && c->knots->degree < 3) {
        delete result;
        result = c = nullptr;
    }
    bool emit = false;
    if (c) {
        // AddStrokePoint treats this code as success, so the stroke goes on while the curve stays
        // as it is.
        if (c->controlPoints->count >= kStrokeMaxControlPoints) return kErrCurveFull;
        bool extended = false;
        // A failed append is not reported; the tail refit below takes its place.
        if (added) extended = c->AppendControlPoint(lengths[n], points[n]) == 0;
        if (!extended) {
            // Refit the tail to the last kept points.
            const INT drop = keptPoints.count - heldKnots;
            if (drop > 0) {
                keptPoints.RemoveAt(0, drop);
                keptParams.RemoveRange(0, drop);
            }
            if ((e = c->RefitTail(keptParams, keptPoints)) != 0) {
                delete result;
                result = nullptr;
                return e;
            }
        }
        // When a kept point was added but only the refit succeeded, nothing is sent until a later
        // update.
        emit = !added || extended;
    } else {
        c = new CParamCurve(keptPoints, keptParams, 0, &e);
        if (!c) return Report(kErrOutOfMemory, 4);
        if (e) {
            delete c;
            return e;
        }
        result = c;
        // A new curve has nothing settled yet, so drawing starts at its beginning.
        drawnTo = c->t0;
        emit = true;
    }
    return emit ? Emit(context, sink) : 0;
}

ErrorCode CCurveInterpreter::Emit(IGeomContext* context, CInkTrailSink* sink) {
    CParamCurve* c = Curve();
    if (!c) return 0;
    ErrorCode e = sink->AddSegmentPoint(*c, drawnTo, context);
    if (e) return Report(e, 5);
    // Only the part before the held knots is final; the tail is drawn afresh each time.
    const INT knots = c->knots->count;
    // Were heldKnots 4, a cubic with 12 knots would give 8 > 3 and settle up to the knot at index
    // 8. The test against the degree keeps short curves wholly in the tail.
    if (knots - heldKnots > c->knots->degree) {
        const double settled = c->knots->values[knots - heldKnots];
        if (settled > drawnTo) {
            if ((e = c->FlattenRange(drawnTo, settled, context, sink)) != 0) return Report(e, 6);
            drawnTo = settled;
        }
    }
    // The mark goes between the settled range and the tail, because the next call starts at
    // drawnTo and sends the tail again.
    sink->SetEraseMark();
    return Report(c->FlattenRange(drawnTo, c->t1, context, sink), 7);
}

ErrorCode CCurveInterpreter::Restart(IGeomContext* context, CInkTrailSink* sink) {
    // Without this reset only the unsettled tail would be sent, not the whole curve.
    if (Curve()) drawnTo = Curve()->t0;
    return Emit(context, sink);
}

// Unlike the line's version, minimumLength is not a lower limit on size here; it is passed on as
// the distance for closing the curve. The new curve is built before the running one is deleted, as
// it reads from it. The running one goes even on failure, so a second call gives
// kErrGeomUnsupported.
ErrorCode CCurveInterpreter::TakeResult(double minimumLength, CSegment** out) {
    *out = nullptr;
    CParamCurve* c = Curve();
    if (!c) return kErrGeomUnsupported;
    ErrorCode e;
    CParamCurve* cubic = new CParamCurve(*c, 3, &e);
    delete result;
    result = nullptr;
    if (!cubic) return Report(kErrOutOfMemory, 8);
    if (!e) e = cubic->CloseIfNearlyClosed(minimumLength);
    if (e) {
        delete cubic;
        return Report(e, 9);
    }
    *out = cubic;
    return 0;
}

// ---------------------------------------------------------------------------
// The scribble object.

PLX_DEFINE_CLASS(CScribble, CVCOMObject, CLSID_CScribble, IID_IScribble, kClassKindGeneral, 0xF01)
PLX_INTERFACE_MAP_BEGIN(CScribble)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_IScribble, IScribble)
PLX_INTERFACE_MAP_END()

IScribble* NewScribble() {
    IScribble* s = nullptr;
    if (FAILED(CreateRegisteredObject(CLSID_CScribble, nullptr, IID_IScribble, reinterpret_cast<void**>(&s))))
        return nullptr;
    return s;
}

CScribble::~CScribble() {
    if (context) context->Release();
}

ErrorCode CScribble::BeginStrokeIn(HDC dc, IGeomContext* g) {
    ErrorCode e = ink.Init(dc);
    if (e) return e;
    // Taking the new reference before dropping the old one keeps the context alive when both are
    // the same object.
    g->AddRef();
    if (context) context->Release();
    context = g;
    const double tolerance = g->GetTolerance();
    line.SetScale(tolerance);
    curve.SetScale(tolerance);
    active = &line;
    return 0;
}

STDMETHODIMP CScribble::BeginStroke(const StrokeView* view) {
    IGeomContext* g = nullptr;
    ErrorCode e = CreateGeomContext(view->renderContext, &g);
    if (e) return E_UNEXPECTED;
    e = BeginStrokeIn(view->dc, g);
    // BeginStrokeIn holds its own reference on success, so this one is dropped in either case.
    g->Release();
    return e ? E_UNEXPECTED : S_OK;
}

STDMETHODIMP CScribble::AddStrokePoint(double x, double y) {
    if (!active || !context) return E_UNEXPECTED;
    const CGeomPoint p(x, y);
    ErrorCode e;
    if (points.count == 0) {
        e = lengths.Append(0);
    } else {
        const double d = StrokeStepLength(points[points.count - 1], p);
        // A repeated point is skipped with success, so that two neighbours do not share one curve
        // parameter. Steps of 5 and 6 give the lengths 0, 5, 11.
        if (std::fabs(d) < 1e-6) return S_OK;
        e = lengths.Append(lengths[lengths.count - 1] + d);
    }
    if (!e) e = points.Add(p);
    if (!e && lengths.count >= 2) {
        e = active->Update(points, lengths, context, &ink);
        // Any error from the line causes the switch, and the curve gets the same points in this
        // call, so the newest one is not lost.
        if (e && active != &curve) {
            active = &curve;  // for the rest of the stroke
            e = curve.Update(points, lengths, context, &ink);
        }
        if (!e) {
            ink.DrawCurrent();
            ink.SwapAndErasePrevious();
        }
    }
    return e == 0 || e == kErrCurveFull ? S_OK : E_UNEXPECTED;
}

STDMETHODIMP CScribble::RedrawStroke() {
    if (!active || !context) return E_UNEXPECTED;
    if (active->Restart(context, &ink)) return E_UNEXPECTED;
    ink.DrawCurrent();
    ink.ClearCurrent();
    return S_OK;
}

// On failure *record stays null. It is also null with S_OK for a command other than the two
// freehand ones; otherwise the caller receives the allocated block.
STDMETHODIMP CScribble::FinishStroke(WORD command, BYTE** record) {
    *record = nullptr;
    if (!active || !context) return E_UNEXPECTED;
    CSegment* segment = nullptr;
    // The shortest accepted line depends on the context: a tolerance of 0.5 requires more than 6.
    if (active->TakeResult(12 * context->GetTolerance(), &segment)) return E_UNEXPECTED;
    IGeomPath* path = NewGeomPath();
    if (!path) {
        delete segment;
        return E_UNEXPECTED;
    }
    HRESULT hr = path->AddSegment(segment);  // the path owns it now
    DWORD offset = 0;
    if (command == kCmdDrawFreehand)
        offset = kFreehandPathOffset;
    else if (command == kCmdDrawFreehandShape)
        offset = kFreehandShapePathOffset;
    if (SUCCEEDED(hr) && offset) {
        const INT pathSize = path->GetRecordSize();
        // A negative pathSize would wrap in this cast, hence its separate test below. The largest
        // total accepted is 65535.
        const DWORD size = static_cast<DWORD>(pathSize) + offset;
        BYTE* r = nullptr;
        // The total size must fit its u16 field.
        if (pathSize <= 0 || size > 0xFFFF || !(r = static_cast<BYTE*>(MemNew(size)))) {
            hr = E_UNEXPECTED;
        } else {
            // Clearing first leaves zeros in the header bytes that are not set below: bytes 2 and
            // 3, and those from 6 up to the path's offset.
            std::memset(r, 0, size);
            const WORD total = static_cast<WORD>(size), marker = 0xFFFF;
            std::memcpy(r, &total, 2);
            std::memcpy(r + 4, &marker, 2);
            hr = path->WriteRecord(r + offset, size - offset);
            if (FAILED(hr))
                MemDelete(r);
            else
                *record = r;
        }
    }
    path->Release();
    return FAILED(hr) ? E_UNEXPECTED : S_OK;
}
