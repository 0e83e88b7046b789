// The zoom of a drawing view: its limits, the fit modes, the snapping that
// makes one major ruler interval a whole number of pixel ticks, and the
// engine that applies a zoom and refreshes what depends on it.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "drawwin/view/view_coordinates.h"
#include "platform/types.h"

struct DrawingViewRecord;

// The largest device extent of a page on either axis.
constexpr double kMaxPageDevicePixels = 32717.0;
constexpr double kMinZoom = 0.01;

// The ratios Zoom In and Zoom Out step through.
constexpr double kZoomStepTable[] = {0.1, 0.25, 0.5, 0.75, 1, 2, 4, 6, 8, 10, 15};

// The scales one axis of a zoom is snapped with.
struct ViewScales {
    BYTE drawingUnit;
    double pageScale;
    double drawingScale;
};

// State bits of EffectiveZoom: the snapping may round the interval up (1), down (2).
constexpr WORD kZoomMayGrow = 1, kZoomMayShrink = 2;

double MaxViewZoom(DrawingViewRecord* view, double width, double height);
double EffectiveZoom(DrawingViewRecord* view, double width, double height, double zoom, WORD* state);
ErrorCode RulerMajorLength(BYTE unit, double dpi, double zoom, double pageScale, double drawingScale,
                           double* unitPixels, double* majorPixels);
double SnapZoomToRuler(const ViewScales* scales, double dpi, double zoom, INT tickPixels, WORD state, INT* tick,
                       INT* major, double* unitPixels);
ErrorCode ApplyZoom(DrawingViewRecord* view, double zoom, WORD state);
ErrorCode SetViewZoom(HWND window, double zoom, const PagePoint* centre, WORD keep);
ErrorCode ChangeViewZoom(DrawingViewRecord* view, double zoom, bool fromUser, const PagePoint* centre, WORD keep);
double WholePageZoom(DrawingViewRecord* view);
