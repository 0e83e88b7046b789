// Freehand strokes: every mouse point of a pencil drag goes to a CScribble,
// which keeps the points and the length travelled, draws the drag as an ink
// trail, and interprets it as it grows: a straight line while every point
// stays near the chord, after that a spline through a thinned-out set of
// kept points. At mouse-up the result becomes a path record inside the
// parameter record of the command that makes the shape.
#pragma once

#include "core/base/errors.h"
#include "core/component/class_catalogue.h"
#include "core/component/com_object.h"
#include "geometry/base/param_list.h"
#include "geometry/base/point_array.h"
#include "geometry/base/point_sinks.h"

struct IGeomContext;
struct RenderContext;
class CParamCurve;
class CScribble;

constexpr CLSID CLSID_CScribble = FrameworkGuid(0x000D0007);
constexpr IID IID_IScribble = FrameworkGuid(0x000D0008);

// The commands whose records a stroke fills, and where the path record goes.
constexpr WORD kCmdDrawFreehand = 1204;
constexpr WORD kCmdDrawFreehandShape = 1276;
constexpr DWORD kFreehandPathOffset = 124;
constexpr DWORD kFreehandShapePathOffset = 118;

constexpr ErrorCode kErrStrokeNotLine = 14;      // the interpreters' signal: no longer a line, a new kept point
constexpr INT kStrokeHeldKnots = 7;              // the tail of the curve that is refitted and drawn afresh
constexpr INT kStrokeMaxControlPoints = 640;

// What a drawing view gives a stroke: its device context and render context.
struct StrokeView {
    HDC dc;
    const RenderContext* renderContext;
};

class CStrokeInterpreter {
public:
    virtual ~CStrokeInterpreter();
    virtual CSegment* GetResult() { return result; }
    virtual ErrorCode Update(const CPointArray& points, const CParamList& lengths, IGeomContext* context,
                             CInkTrailSink* sink) = 0;
    virtual ErrorCode Emit(IGeomContext* context, CInkTrailSink* sink);
    virtual ErrorCode Restart(IGeomContext* context, CInkTrailSink* sink);
    // Hands the result over (the caller owns it); 0xFFFF and null when
    // there is none or it is too short.
    virtual ErrorCode TakeResult(double minimumLength, CSegment** out) = 0;
    virtual void SetScale(double g) = 0;

    CSegment* result = nullptr;
    double tolerance = 0;
};

class CLineInterpreter : public CStrokeInterpreter {
public:
    ErrorCode Update(const CPointArray& points, const CParamList& lengths, IGeomContext* context,
                     CInkTrailSink* sink) override;
    ErrorCode TakeResult(double minimumLength, CSegment** out) override;
    // LineTolerance * g.
    void SetScale(double g) override;
};

class CCurveInterpreter : public CStrokeInterpreter {
public:
    ErrorCode Update(const CPointArray& points, const CParamList& lengths, IGeomContext* context,
                     CInkTrailSink* sink) override;
    ErrorCode Emit(IGeomContext* context, CInkTrailSink* sink) override;
    ErrorCode Restart(IGeomContext* context, CInkTrailSink* sink) override;
    // A cubic copy of the curve, closed exactly when its ends lie within
    // the minimum length.
    ErrorCode TakeResult(double minimumLength, CSegment** out) override;
    // (CubicTolerance * 100 + 10) * g.
    void SetScale(double g) override;

    CParamCurve* Curve() const;
    // 14 when point i became a new kept point, 0 when it replaced the last.
    ErrorCode ExtendKeptPoints(const CPointArray& points, const CParamList& lengths, INT i);
    ErrorCode FillKeptPoints(const CPointArray& points, const CParamList& lengths, INT n);

    CPointArray keptPoints;
    CParamList keptParams;
    double curveTolerance = 0;
    INT previousKept = 0;
    INT lastKept = 2;
    INT heldKnots = kStrokeHeldKnots;
    double drawnTo = 0;
};

struct IScribble : IUnknown {
    STDMETHOD(BeginStroke)(const StrokeView* view) PURE;
    STDMETHOD(AddStrokePoint)(double x, double y) PURE;
    // For 1204 and 1276 a new record (MemNew, the caller frees it with
    // MemDelete): u16 total size, 0xFFFF at byte 4, the path record at 124
    // or 118. Other commands: S_OK and no record.
    STDMETHOD(FinishStroke)(WORD command, BYTE** record) PURE;
    STDMETHOD(RedrawStroke)() PURE;
    STDMETHOD_(CScribble*, GetScribbleObject)() PURE;
    virtual CVCOMObject* OwnerObject() PURE;
};

class CScribble : public CVCOMObject, public CVInterface<IScribble> {
    PLX_FRAMEWORK_CLASS(CScribble)

public:
    CScribble() = default;
    ~CScribble();

    STDMETHODIMP BeginStroke(const StrokeView* view) override;
    STDMETHODIMP AddStrokePoint(double x, double y) override;
    STDMETHODIMP FinishStroke(WORD command, BYTE** record) override;
    STDMETHODIMP RedrawStroke() override;
    STDMETHODIMP_(CScribble*) GetScribbleObject() override { return this; }
    // BeginStroke with a context already made (one reference is taken).
    ErrorCode BeginStrokeIn(HDC dc, IGeomContext* context);

    CPointArray points;
    CParamList lengths;
    CInkTrailSink ink;
    IGeomContext* context = nullptr;
    CStrokeInterpreter* active = nullptr;
    CLineInterpreter line;
    CCurveInterpreter curve;
};

// A new scribble by class identifier; null when it cannot be made.
IScribble* NewScribble();
