/*
 * Turns a requested zoom, either a positive ratio or a negative fit mode, into pixel scales for
 * the view, and brings everything that depends on them up to date. ChangeViewZoom limits and
 * remembers the request, then SetViewZoomOn measures the sheet, resolves the ratio and applies it.
 * ApplyZoom snaps each axis so that a major ruler interval covers whole ticks, then sets the
 * render viewport. The view record is the shared state, and order matters: setZoom is stored
 * before the helpers that read it, and the centre, page rectangle, grid and rulers follow the new
 * viewport.
 */
#include "drawwin/view/zoom.h"

#include <algorithm>
#include <cmath>

#include "core/base/app_control_block.h"
#include "drawwin/glue/snap_search.h"
#include "drawwin/rulers/ruler_windows.h"
#include "drawwin/select/outline_cache.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/page_grid.h"
#include "drawwin/view/ruler_grid_cells.h"
#include "drawwin/view/shape_order.h"
#include "drawwin/view/unit_ladder.h"
#include "drawwin/view/view_mapping.h"
#include "drawwin/view/view_record.h"
#include "geometry/shapes/drawing_scale.h"
#include "geometry/shapes/shape_walk.h"
#include "platform/user/windows/painting.h"
#include "render/page_tiling.h"
#include "render/render_context.h"
#include "drawwin/view/page_view_state.h"
#include "drawwin/view/view_window.h"
#include "text/units.h"

namespace {

constexpr ErrorCode kErrNoDrawingView = 8301;

double DpiX() { return static_cast<double>(std::max<LONG>(rsvd_appcb.ScreenLogPixelsX, 1)); }
double DpiY() { return static_cast<double>(std::max<LONG>(rsvd_appcb.ScreenLogPixelsY, 1)); }

bool IsFitMode(double zoom) { return zoom < 0; }

// Whole pixels per ruler tick: dpi / density, at least 1.
INT TickPixels(double dpi, BYTE density) {
    // At 96 dpi a density of 16 gives 6 pixels. Density 0 would divide by zero, so it stands for
    // one tick per inch; a density above the dpi truncates to 0 and is raised to 1.
    const INT n = density ? static_cast<INT>(dpi / density) : static_cast<INT>(dpi);
    return std::max(n, 1);
}

// The middle of the drawing area in page coordinates.
PagePoint AreaMiddle(DrawingViewRecord* view) {
    PageRect r;
    GetDrawingArea(view, nullptr, nullptr, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The caller hands in its own line number, so the report points at the failing step and not at
// this helper.
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(line)); }

// With keep 0 the centre point stays where it is in the window while the scale changes around it;
// with any other value it moves to the middle of the view. Fit modes ignore both the given centre
// and keep.
ErrorCode SetViewZoomOn(DrawingViewRecord* view, double zoom, const PagePoint* centreIn, WORD keep) {
    if (!view || !view->shownSheetRef) return Fail(kErrNoDrawingView, __LINE__);
    if (!view->printPreview && zoom == kZoomSingleTile) zoom = kZoomWholePage;
    double width, height;
    if (ErrorCode e = GetViewExtent(view->shownSheetRef, view->shownSheetId, &width, &height)) return e;
    if (ErrorCode e = GetDrawingScale(view->shownSheetRef, &view->pageScale, &view->pageScaleUnit,
                                      &view->drawingScale, &view->drawingUnit))
        return Fail(e, __LINE__);

    // Print preview of a page shows one tile (or, fitting, all of them).
    double tile[4] = {};
    bool haveTile = false;
    if (view->printPreview && view->shownSheetId == 0) {
        // The fourth argument asks for a single tile unless the whole page is wanted; count then
        // tells whether the two differ at all.
        INT count = 0;
        if (ErrorCode e = GetTileBounds(&view->render, view->shownSheetRef, 0, zoom != kZoomWholePage, false, tile,
                                        &count))
            return Fail(e, __LINE__);
        haveTile = true;
        width = std::fabs(tile[2] - tile[0]);
        height = std::fabs(tile[1] - tile[3]);
        // With one tile, whole page and single tile show the same picture. Recording it as single
        // tile lets Zoom In go straight on to 1.0.
        if (zoom == kZoomWholePage && count == 1) zoom = kZoomSingleTile;
    }

    // Must come before EffectiveZoom and FitCentre: both read setZoom from the view, not just the
    // argument.
    view->setZoom = zoom;
    WORD state = 0;
    const double z = EffectiveZoom(view, width, height, zoom, &state);

    PagePoint centre;
    if (!centreIn || IsFitMode(zoom)) {
        if (haveTile) {
            centre = {(tile[0] + tile[2]) / 2, (tile[1] + tile[3]) / 2};
        } else if (ErrorCode e = FitCentre(view, width, height, &centre.x, &centre.y)) {
            return e;
        }
    } else {
        centre = *centreIn;
    }

    POINT oldPoint = {};
    // The window position has to be taken under the old mapping, because ApplyZoom replaces it.
    if (!IsFitMode(zoom) && keep == 0) {
        PageToWindow(view, &centre, &oldPoint);
        RECT area;
        GetDrawingArea(view, &area, nullptr, nullptr);
        // Right and bottom are exclusive. A point that is not visible has no place to hold, so it
        // is centred instead.
        if (oldPoint.x < area.left || oldPoint.x >= area.right || oldPoint.y < area.top || oldPoint.y >= area.bottom)
            keep = 1;
    }

    if (ErrorCode e = ApplyZoom(view, z, state)) return e;
    if (view->textEditWindow) InvalidateRect(view->textEditWindow, nullptr, TRUE);
    // centre goes in as the point to hold and comes back as the view centre that holds it.
    if (!IsFitMode(zoom) && keep == 0) KeepPointCentre(view, &centre, &oldPoint, &centre);

    if (ErrorCode e = SetViewCentre(view, centre.x, centre.y, false)) return e;
    const PageRect tileRect = {tile[0], tile[1], tile[2], tile[3]};
    SetViewPageRect(view, haveTile ? &tileRect : nullptr, width, height);
    INT sx = 0, sy = 0;
    // A failure here is not fatal: the view just keeps its earlier shadow offset.
    if (GetPageShadowOffsetPixels(&view->render, view->shownSheetRef, view->shownSheetId, &sx, &sy) == 0)
        view->pageShadowOffset = {sx, sy};
    if (view->viewWindow) {
        // A tile too large for a bitmap leaves the grid painted line by line.
        const ErrorCode e = SetGridMode(view->viewWindow, kGridRebuild);
        if (e && e != kErrGridTileTooLarge) return e;
        if (view->rulerCornerWindow)
            if (ErrorCode r = RebuildRulers(view->viewWindow)) return r;
    }
    view->editZoom = 0;
    UpdateSnapTolerances(view);
    // A failed outline refresh does not fail the zoom; its error trace is dropped.
    if (view->selectionRef && view->outlineCacheRef && RefreshOutlineCache(view)) ClearErrorTrace();
    RefreshBarsAtIdle();  // the zoom box and the zoom buttons show the new zoom
    return 0;
}

}  // namespace

// The zoom at which the longer device side reaches kMaxPageDevicePixels. For 8.5 by 11 inches at
// 96 dpi and equal scales, x allows 40.1 and y 30.98, so the result is 30.98. Passing 0 for a size
// makes it measure the shown sheet, and one that can't be measured counts as 0.1 by 0.1.
double MaxViewZoom(DrawingViewRecord* view, double width, double height) {
    if (width <= 0 || height <= 0) {
        if (!view->shownSheetRef || GetViewExtent(view->shownSheetRef, view->shownSheetId, &width, &height) != 0)
            width = height = 0.1;
    }
    const double zx = view->drawingScale * kMaxPageDevicePixels / (DpiX() * view->pageScale * width);
    const double zy = view->drawingScale * kMaxPageDevicePixels / (DpiY() * view->pageScale * height);
    return std::min(zx, zy);
}

double EffectiveZoom(DrawingViewRecord* view, double width, double height, double zoom, WORD* state) {
    double z = zoom;
    if (IsFitMode(zoom)) {
        RECT area;
        GetDrawingArea(view, &area, nullptr, nullptr);
        // Window inches become drawing units here, so that they can be divided by the sheet's
        // extent.
        const double toDrawing = view->drawingScale / view->pageScale;
        const double areaW = (area.right - area.left) / DpiX() * toDrawing;
        const double areaH = (area.bottom - area.top) / DpiY() * toDrawing;
        const double zx = std::fabs(width) <= 1e-9 ? 1.0 : areaW / width;
        const double zy = std::fabs(height) <= 1e-9 ? 1.0 : areaH / height;
        // Page width looks at the horizontal ratio alone, so the page may run past the bottom; the
        // other fits take the smaller ratio so both sides go in.
        z = zoom == kZoomPageWidth ? zx : std::min(zx, zy);
    }
    const double maxZoom = MaxViewZoom(view, width, height);
    // The negated test also catches NaN. The upper limit is applied last, so for an enormous sheet
    // it wins even over kMinZoom.
    if (!(z >= kMinZoom)) z = kMinZoom;
    if (z > maxZoom) z = maxZoom;
    if (state) {
        // A fit, or a zoom near the upper limit, may only round down, or the page would outgrow
        // the area or the limit. Close to kMinZoom it may only round up.
        if (IsFitMode(view->setZoom) || z > 0.9 * maxZoom)
            *state = kZoomMayShrink;
        else if (z < 0.011)
            *state = kZoomMayGrow;
        else
            *state = kZoomMayGrow | kZoomMayShrink;
    }
    return z;
}

ErrorCode RulerMajorLength(BYTE unit, double dpi, double zoom, double pageScale, double drawingScale,
                           double* unitPixels, double* majorPixels) {
    if (!(zoom > 0) || !(drawingScale > 0)) return ReportError(kErrNoDrawingView, nullptr, __LINE__);
    // Pixels taken by one drawing unit. The major interval is then brought towards 0.3 to 3 inches
    // of screen: at 96 dpi, 28.8 to 288 pixels.
    const double u = ConvertToBaseUnits(1.0, unit) * (pageScale / drawingScale) * zoom * dpi;
    const double low = 0.3 * dpi, high = 3 * dpi;
    double major = u;
    WORD p;
    double s;
    InitUnitStep(unit, &p, &s);
    if (u < low) {
        while (s * u < low) {
            CoarserUnitStep(unit, &p, &s);
            // A step that jumps past the upper bound is not taken, so the last interval that was
            // short enough stays.
            if (s * u <= high) major = s * u;
        }
    } else if (u > high) {
        while (s * u > high) {
            FinerUnitStep(unit, &p, &s);
            // While the interval is still too long any finer step is an improvement; after that a
            // step counts only if it stays above the lower bound.
            if (major > high || s * u >= low) major = s * u;
        }
    }
    *unitPixels = u;
    *majorPixels = major;
    return 0;
}

// Looks for a tick width i and a count c whose product lies close to the exact major length m,
// then scales the zoom by product / m. For example, at zoom 1.05 and m 100.8, choosing 16 ticks of
// 6 pixels makes 96 and returns zoom 1.0.
double SnapZoomToRuler(const ViewScales* scales, double dpi, double zoom, INT tickPixels, WORD state, INT* tick,
                       INT* major, double* unitPixels) {
    double u, m;
    if (RulerMajorLength(scales->drawingUnit, dpi, zoom, scales->pageScale, scales->drawingScale, &u, &m) != 0) {
        *tick = *major = static_cast<INT>(dpi);
        *unitPixels = dpi;
        return zoom;
    }
    const INT n = std::max(tickPixels, 1);
    // Tolerance is in zoom, not pixels, and is wider for small ticks. With 6-pixel ticks, zoom 1
    // allows 0.125, zoom 0.5 is raised from 0.0625 to 0.075, and zoom 10 is cut from 1.25 to 1.0.
    double tolerance = n <= 5 ? 0.2 * zoom : n <= 10 ? 0.125 * zoom : 0.05 * zoom;
    if (tolerance < 0.075) tolerance = 0.075;
    if (tolerance > 1.0) tolerance = 0.1 * zoom;

    // The fallback when no candidate is allowed by state: m cut to whole pixels.
    double interval = std::trunc(m);
    *tick = n;
    *unitPixels = u;
    double best = 1000;
    const BYTE unit = scales->drawingUnit;
    for (INT i = n; i <= 25 * n; ++i) {
        WORD p;
        double s;
        DWORD c = FirstUnitSplit(unit, m, u, &p, &s);
        while (c > 0) {
            const double candidate = static_cast<double>(c) * i;
            const double diff = std::fabs(candidate - m);
            // Candidates on the wrong side of m for the state bits are passed over; an exact match
            // suits either bit. The strict comparison keeps the smaller tick on a tie.
            if (diff < best && (((state & kZoomMayGrow) && candidate >= m) || ((state & kZoomMayShrink) && candidate <= m))) {
                best = diff;
                interval = candidate;
                *tick = i;
                *unitPixels = candidate * u / m;
            }
            if (candidate > m) break;
            c = NextUnitSplit(unit, m, u, &p, &s);
        }
        // Tick widths from n to 2n are all tried before a close enough result may end the search,
        // so a better one among them isn't missed.
        if (i >= 2 * n && std::fabs(interval * zoom / m - zoom) <= tolerance) break;
    }
    *major = static_cast<INT>(interval);
    return interval * zoom / m;
}

// The axes are snapped separately, so the achieved X and Y zooms can differ slightly.
ErrorCode ApplyZoom(DrawingViewRecord* view, double zoom, WORD state) {
    BYTE densityX = 16, densityY = 16;
    double zeroX = 0, zeroY = 0;
    if (view->shownSheetRef) {
        if (ErrorCode e = ReadRulerGridRulerCells(view->shownSheetRef, &densityX, &densityY, nullptr, nullptr,
                                                  &zeroX, &zeroY))
            return e;
    }
    // Only the page itself sets the ruler zero; for other sheets the view keeps the one it has.
    if (view->shownSheetId == 0) {
        view->rulerZeroX = zeroX;
        view->rulerZeroY = zeroY;
    }
    const ViewScales scales = {view->drawingUnit, view->pageScale, view->drawingScale};
    INT tickX, tickY;
    view->achievedZoomX = SnapZoomToRuler(&scales, DpiX(), zoom, TickPixels(DpiX(), densityX), state, &tickX,
                                          &view->majorPixelsX, &view->unitPixelsX);
    view->achievedZoomY = SnapZoomToRuler(&scales, DpiY(), zoom, TickPixels(DpiY(), densityY), state, &tickY,
                                          &view->majorPixelsY, &view->unitPixelsY);
    // The viewport takes reciprocals: zoom 2 is passed as 0.5. It must be set before the
    // conversions below, which work through the same render context.
    if (ErrorCode e = SetRenderViewport(&view->render, view->shownSheetRef, 0, 0, static_cast<INT>(DpiX()),
                                        static_cast<INT>(DpiY()), 0, 0, 1 / view->achievedZoomX,
                                        1 / view->achievedZoomY))
        return ReportError(e, nullptr, __LINE__);
    // The minus signs allow for device y growing downwards while page y grows upwards.
    PageVectorOfDevice(&view->render, view->unitPixelsX, -view->unitPixelsY, &view->unitPageX, &view->unitPageY);
    DeviceLengthToPageX(&view->render, tickX, &view->rulerTickX);
    DeviceLengthToPageY(&view->render, -tickY, &view->rulerTickY);
    return 0;
}

// Outside whole page the order of preference is selection, text being edited, current middle,
// saved view state. It also serves plain ratios that come without a centre.
ErrorCode FitCentre(DrawingViewRecord* view, double width, double height, double* x, double* y) {
    if (view->setZoom == kZoomWholePage) {
        *x = width / 2;
        *y = height / 2;
        return 0;
    }
    PageRect selection;
    if (view->selectionRef && GetSelectionPageRect(view, &selection) == 0) {
        *x = (selection.left + selection.right) / 2;
        *y = (selection.top + selection.bottom) / 2;
    } else if (view->textEditWindow) {
        *x = view->textEditX;
        *y = view->textEditY;
    } else if (view->majorPixelsX && view->majorPixelsY) {
        const PagePoint m = AreaMiddle(view);
        *x = m.x;
        *y = m.y;
    } else {
        double zoom;
        GetPageViewState(view->shownSheetRef, view->shownSheetId, x, y, &zoom);
    }
    if (view->setZoom == kZoomPageWidth) *x = width / 2;
    return 0;
}

// Leaves requestedZoom, previousZoom and the saved page state alone, unlike ChangeViewZoom.
ErrorCode SetViewZoom(HWND window, double zoom, const PagePoint* centre, WORD keep) {
    DrawingViewRecord* view = IsDrawingViewWindow(window) ? GetDrawingView(window) : nullptr;
    return SetViewZoomOn(view, zoom, centre, keep);
}

ErrorCode ChangeViewZoom(DrawingViewRecord* view, double zoom, bool fromUser, const PagePoint* centre, WORD keep) {
    (void)fromUser;  // a container that takes the zoom over arrives with in-place editing
    if (!view) return Fail(kErrNoDrawingView, __LINE__);
    if (!IsFitMode(zoom)) {
        if (!(zoom >= kMinZoom)) zoom = kMinZoom;
        zoom = std::min(zoom, MaxViewZoom(view, 0, 0));
    }
    // Repeating a zoom leaves previousZoom alone: after 1.0, 2.0, 2.0 it is still 1.0.
    if (zoom != view->requestedZoom) {
        view->previousZoom = view->requestedZoom;
        view->requestedZoom = zoom;
    }
    if (ErrorCode e = SetViewZoomOn(view, zoom, centre, keep)) return e;
    const PagePoint kept = centre ? *centre : AreaMiddle(view);
    // Saves setZoom and not the achieved ratio, so a fit mode is stored as a fit mode.
    SetPageViewState(view->shownSheetRef, view->shownSheetId, kept.x, kept.y, view->setZoom);
    return 0;
}

// The ratio before ruler snapping, or 1.0 when the sheet can't be measured.
double WholePageZoom(DrawingViewRecord* view) {
    double width, height;
    if (!view->shownSheetRef || GetViewExtent(view->shownSheetRef, view->shownSheetId, &width, &height) != 0)
        return 1.0;
    const double saved = view->setZoom;
    view->setZoom = kZoomWholePage;
    const double z = EffectiveZoom(view, width, height, kZoomWholePage, nullptr);
    view->setZoom = saved;
    return z;
}
