/*
 * Answers the zoom commands: each handler is called once per phase to describe itself, report its
 * state, or act. In the do phase a menu id, typed text, a rectangle or a step up or down is turned
 * into one zoom value, positive for a ratio and negative for a fit mode, and passed to
 * ChangeViewZoom. The view comes from the context's command window, and a missing one is an error
 * when acting but just a disabled state when asked. Zoom In and Zoom Out read the zoom last
 * requested, the zoom set and the zoom achieved from the view, so their result depends on the
 * commands before them.
 */
#include "drawwin/view/zoom_commands.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "controlbars/bar_states.h"
#include "core/base/app_control_block.h"
#include "core/text/resource_loaders.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "drawwin/view/zoom.h"
#include "platform/user/dialogs/control_messages.h"
#include "render/page_tiling.h"
#include "shell/commands/command_table.h"
#include "shell/commands/startup_alerts.h"
#include "shell/windows/program_windows.h"

namespace {

constexpr ErrorCode kErrNoDrawingView = 8301, kErrBadOperand = 8308;
constexpr WORD kZoomBoxItem = 204;
constexpr UINT kIdsLast = 7797, kIdsWidth = 7798, kIdsPage = 7799, kIdsNumberNotValid = 25319;

bool IsFit(double z) { return z < 0; }
// Fit modes are whole numbers apart, so the same tolerance compares both them and ratios.
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-9; }

// Null for a missing context or a window that is not a drawing view, so callers must test the
// result.
DrawingViewRecord* ViewOf(ActionContext* context) {
    HWND w = context ? context->commandWindow : 0;
    return IsDrawingViewWindow(w) ? GetDrawingView(w) : nullptr;
}

// Reads the context without a test; the handlers reject a null one before they get here.
bool FromUser(const ActionContext* context) {
    return context->source == kSourceMenu || context->source == kSourceToolbar || context->source == kSourceView;
}

// A zoom needs a drawing window and changes the window, not the document:
// nothing to undo.
WORD Describe(void* parameter, WORD size) {
    if (auto* p = static_cast<CommandProperties*>(parameter)) {
        p->level = kLevelWindow;
        p->parameterSize = size;
        // Only these two bits change; other flags already in the record stay.
        p->flags = (p->flags | kPropNoUndo) & ~kPropRepeatable;
    }
    return 0;
}

WORD AnswerState(ActionContext* context, void* parameter) {
    if (parameter) static_cast<PhaseStateRecord*>(parameter)->state = ZoomCommandState(context, context->commandId);
    return 0;
}

// The zoom a command stands for; false for a command without one.
bool FixedZoomOf(WORD command, double* zoom) {
    // Negative values are fit modes: -1 whole page, -2 page width, -3 single tile. For other
    // commands the output is left unset.
    switch (command) {
    case kCmdZoomWholePage: *zoom = -1; return true;
    case kCmdZoom75: *zoom = 0.75; return true;
    case kCmdZoomActualSize: *zoom = 1.0; return true;
    case kCmdZoom150: *zoom = 1.5; return true;
    case kCmdZoom200: *zoom = 2.0; return true;
    case kCmdZoom50: *zoom = 0.5; return true;
    case kCmdZoom400: *zoom = 4.0; return true;
    case kCmdZoomPageWidth: *zoom = -2; return true;
    case kCmdZoomSingleTile: *zoom = -3; return true;
    default: return false;
    }
}

bool TextIsWord(const char* text, UINT id) {
    char word[64];
    // The whole text must match, in either case. A word that fails to load matches nothing, not
    // even empty text.
    return LoadResString(0, id, word, sizeof word) > 0 && strcasecmp(text, word) == 0;
}

// The zoom box's text: a percentage, or one of the three words. False when it is neither.
bool ParseZoomText(DrawingViewRecord* view, const SetZoomRecord& record, double* zoom) {
    char text[sizeof record.text + 1] = {};
    // The buffer is one zeroed byte longer than the field, so text that fills the field still
    // ends.
    std::memcpy(text, record.text, sizeof record.text);  // ends inside the record
    // Only the leading number counts: "75%" gives 75 and so zoom 0.75. Zero, infinity and text
    // without a number fall through to the words.
    const double percent = std::strtod(text, nullptr);
    if (std::isfinite(percent) && percent != 0) {
        *zoom = percent / 100;
        return true;
    }
    if (TextIsWord(text, kIdsLast)) {
        *zoom = view->previousZoom;
        return true;
    }
    if (TextIsWord(text, kIdsWidth)) {
        *zoom = -2;
        return true;
    }
    if (TextIsWord(text, kIdsPage)) {
        *zoom = -1;
        return true;
    }
    return false;
}

// A sheet that is absent or can't be measured counts as one tile.
INT TileCount(DrawingViewRecord* view) {
    double rect[4];
    INT count = 1;
    if (!view->shownSheetRef ||
        GetTileBounds(&view->render, view->shownSheetRef, view->shownSheetId, false, false, rect, &count) != 0)
        return 1;
    return count;
}

WORD ChangeFromCommand(ActionContext* context, DrawingViewRecord* view, double zoom) {
    // Without a centre the view picks one itself, and the ZoomMode setting decides whether that
    // point keeps its place in the window.
    return ChangeViewZoom(view, zoom, FromUser(context), nullptr, rsvd_appcb.ZoomMode);
}

// Zoom In (+1) or Zoom Out (-1).
WORD StepZoom(ActionContext* context, int direction) {
    DrawingViewRecord* view = ViewOf(context);
    if (!view) return ReportError(kErrNoDrawingView, nullptr, __LINE__);
    // Print preview has just three steps: whole page, single tile, 1.0. Past either end the
    // command does nothing and succeeds.
    if (view->printPreview) {
        double next;
        if (direction > 0) {
            if (view->setZoom == kZoomWholePage)
                next = kZoomSingleTile;
            else if (view->setZoom != 1.0)
                next = 1.0;
            else
                return 0;
        } else {
            if (view->setZoom == kZoomSingleTile)
                next = kZoomWholePage;
            else if (view->setZoom == 1.0)
                next = kZoomSingleTile;
            else
                return 0;
        }
        return ChangeFromCommand(context, view, next);
    }
    const double fit = WholePageZoom(view);
    const double maxZoom = MaxViewZoom(view, 0, 0);
    const bool fitted = IsFit(view->requestedZoom);
    double base, next = 0;
    bool found = false;
    if (direction > 0) {
        // A fit mode has no ratio to step from, so the achieved zoom stands in. The margin skips
        // steps that would hardly show: from 0.95 the base is 1.045, so the next step is 2 and not
        // 1.
        base = fitted ? view->achievedZoomX * 1.25 : view->requestedZoom * 1.1;
        // Relies on the table being in ascending order: the first entry above base is the nearest.
        for (double z : kZoomStepTable)
            if (z > base) {
                next = z;
                found = true;
                break;
            }
        if (!found) return 0;
        // Whole page is slipped in as a step of its own when it lies on the way. From 0.5 with a
        // fit of 0.8, base is 0.55 and next 0.75; 0.75 * 1.2 = 0.9 passes the fit, so whole page
        // is chosen. The setZoom test keeps it from being chosen twice running.
        if (view->setZoom != kZoomWholePage && base < fit && next * 1.2 > fit) next = kZoomWholePage;
        if (!IsFit(next) && next > maxZoom) next = maxZoom;
    } else {
        base = fitted ? view->achievedZoomX / 1.25 : view->requestedZoom / 1.1;
        // No break here: the last entry below base is the nearest one on the way down.
        for (double z : kZoomStepTable)
            if (z < base) {
                next = z;
                found = true;
            }
        if (!found) return 0;
        // The mirror of the test above: from 1.0 with a fit of 0.8, base is 0.909, next 0.75, and
        // 0.75 / 1.2 = 0.625 lies below the fit, so whole page comes first.
        if (view->setZoom != kZoomWholePage && base > fit && next / 1.2 < fit) next = kZoomWholePage;
        if (!IsFit(next) && next < kMinZoom) next = kMinZoom;
    }
    // At the upper limit the clamped step equals the current request, and there is nothing to
    // redo.
    if (Near(next, view->requestedZoom)) return 0;
    return ChangeFromCommand(context, view, next);
}

}  // namespace

WORD ZoomCommandState(ActionContext* context, WORD command) {
    DrawingViewRecord* view = ViewOf(context);
    if (!view) return 0;
    WORD state = kStateEnabled;
    // Matches the ends of the preview steps in StepZoom, so a button is off where the command
    // would do nothing.
    if (view->printPreview && !IsInPlaceMode()) {
        if (command == kCmdZoomIn && view->setZoom == 1.0) state = 0;
        if (command == kCmdZoomOut) {
            const INT tiles = TileCount(view);
            // With one tile both fit modes look alike, so zooming out makes sense only from a
            // ratio; with several tiles it works until the whole page shows.
            const bool on = tiles == 1 ? !IsFit(view->setZoom) : view->setZoom != kZoomWholePage;
            if (!on) state = 0;
        }
    }
    double fixed;
    const double shown = IsInPlaceMode() ? view->requestedZoom : view->setZoom;
    // Only the menu gets a check mark, and only for an enabled command with a fixed zoom.
    if (state && context->source == kSourceMenu && FixedZoomOf(command, &fixed) && Near(shown, fixed))
        state |= kStateChecked;
    return state;
}

WORD ZoomCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, __LINE__);
    const WORD id = context->commandId;
    switch (context->phase) {
    case kPhaseDescribe:
        // Only custom zoom and set zoom take an operand record, so the size depends on the command
        // id.
        return Describe(parameter, id == kCmdCustomZoom ? sizeof(ZoomParams)
                                   : id == kCmdSetZoom  ? sizeof(SetZoomRecord)
                                                        : kParamNone);
    case kPhaseEnable: return AnswerState(context, parameter);
    case kPhaseOperand: {
        DrawingViewRecord* view = ViewOf(context);
        // Fills the record with the present values. The requested zoom is used, so a fit mode goes
        // out as its negative code.
        if (id == kCmdCustomZoom && parameter && view) {
            auto* r = static_cast<ZoomParams*>(parameter);
            r->size = sizeof *r;
            r->zoom = view->requestedZoom;
            r->textAutoZoom = rsvd_appcb.TextAutoZoom;
            r->zoomMode = rsvd_appcb.ZoomMode;
        }
        return 0;
    }
    case kPhaseDo: break;
    default: return 0;
    }
    DrawingViewRecord* view = ViewOf(context);
    if (!view) return ReportError(kErrNoDrawingView, nullptr, __LINE__);
    double zoom;
    if (FixedZoomOf(id, &zoom)) return ChangeFromCommand(context, view, zoom);
    // ChangeViewZoom makes the current request the new previous one, so repeating this command
    // switches back and forth between two zooms.
    if (id == kCmdLastZoom) return ChangeFromCommand(context, view, view->previousZoom);
    if (id == kCmdCustomZoom) {
        auto* r = static_cast<const ZoomParams*>(parameter);
        // The size is tested before other fields are read, since a shorter record would not hold
        // them.
        if (!r || r->size < sizeof *r) return ReportError(kErrNoDrawingView, nullptr, __LINE__);
        // Tested before the settings are stored, so a rejected record changes none of them.
        if (!std::isfinite(r->zoom)) return ReportError(kErrBadOperand, nullptr, __LINE__);
        rsvd_appcb.TextAutoZoom = r->textAutoZoom;
        // Has to be stored before the zoom changes, because ChangeFromCommand reads it for this
        // very change.
        rsvd_appcb.ZoomMode = r->zoomMode;
        return ChangeFromCommand(context, view, r->zoom);
    }
    if (id == kCmdSetZoom) {
        auto* r = static_cast<const SetZoomRecord*>(parameter);
        if (!r || r->size < sizeof *r) return ReportError(kErrNoDrawingView, nullptr, __LINE__);
        if (!ParseZoomText(view, *r, &zoom)) {
            AlertByStringId(kIdsNumberNotValid);
            // Back into the toolbar's zoom box, its text selected for typing over.
            FocusBarControl(kZoomBoxItem);
            SendToBarControl(kZoomBoxItem, CB_SETEDITSEL, 0, MAKELPARAM(0, 100));
            // Bad text is settled with the user by the alert, so the command itself reports no
            // error.
            return 0;
        }
        return ChangeFromCommand(context, view, zoom);
    }
    return 0;
}

WORD ZoomInCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, __LINE__);
    if (context->phase == kPhaseDescribe) return Describe(parameter, kParamNone);
    if (context->phase == kPhaseEnable) return AnswerState(context, parameter);
    // Phases other than describe, enable and do need no answer and return 0.
    return context->phase == kPhaseDo ? StepZoom(context, 1) : 0;
}

WORD ZoomOutCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, __LINE__);
    if (context->phase == kPhaseDescribe) return Describe(parameter, kParamNone);
    if (context->phase == kPhaseEnable) return AnswerState(context, parameter);
    return context->phase == kPhaseDo ? StepZoom(context, -1) : 0;
}

namespace {

// The common course of the commands with an operand record of their own:
// describe its size, answer the state, and run only with a whole record.
template <typename Record>
WORD RunWithRecord(ActionContext* context, void* parameter,
                   WORD (*run)(ActionContext*, DrawingViewRecord*, const Record&)) {
    if (!context) return ReportError(kErrNullRef, nullptr, __LINE__);
    if (context->phase == kPhaseDescribe) return Describe(parameter, sizeof(Record));
    if (context->phase == kPhaseEnable) return AnswerState(context, parameter);
    if (context->phase != kPhaseDo) return 0;
    DrawingViewRecord* view = ViewOf(context);
    auto* r = static_cast<const Record*>(parameter);
    // Record must begin its checks with a size member of its own. View, pointer and size are all
    // verified here, so the run functions can use both arguments freely.
    if (!view || !r || r->size < sizeof *r) return ReportError(kErrNoDrawingView, nullptr, __LINE__);
    return run(context, view, *r);
}

WORD RunChangeZoom(ActionContext* context, DrawingViewRecord* view, const ChangeZoomRecord& r) {
    // NaN or infinity would otherwise spread through the centre into the view's mapping.
    if (!std::isfinite(r.zoom) || !std::isfinite(r.centreX) || !std::isfinite(r.centreY))
        return ReportError(kErrBadOperand, nullptr, __LINE__);
    const PagePoint centre = {r.centreX, r.centreY};
    // A set keep flag puts the given point in the middle of the view; a clear one holds it at its
    // present window position while it is visible.
    return ChangeViewZoom(view, r.zoom, FromUser(context), &centre, static_cast<WORD>(r.keep ? 1 : 0));
}

WORD RunAreaZoom(ActionContext* context, DrawingViewRecord* view, const AreaZoomRecord& r) {
    if (!std::isfinite(r.left) || !std::isfinite(r.top) || !std::isfinite(r.right) || !std::isfinite(r.bottom))
        return ReportError(kErrBadOperand, nullptr, __LINE__);
    // Absolute values let the corners come in either order.
    const double w = std::fabs(r.right - r.left), h = std::fabs(r.top - r.bottom);
    // A rectangle without width or height would divide by zero below.
    if (w <= 1e-9 || h <= 1e-9) return ReportError(kErrBadOperand, nullptr, __LINE__);
    RECT area;
    GetDrawingArea(view, &area, nullptr, nullptr);
    const double toDrawing = view->drawingScale / view->pageScale;
    const double dpiX = rsvd_appcb.ScreenLogPixelsX > 0 ? rsvd_appcb.ScreenLogPixelsX : 1;
    const double dpiY = rsvd_appcb.ScreenLogPixelsY > 0 ? rsvd_appcb.ScreenLogPixelsY : 1;
    // For example, 960 pixels at 96 dpi are 10 inches; with equal scales, a rectangle 5 units wide
    // gives 2.0.
    const double zx = (area.right - area.left) / dpiX * toDrawing / w;
    const double zy = (area.bottom - area.top) / dpiY * toDrawing / h;
    const PagePoint centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    // The smaller ratio lets the whole rectangle in, before limits and ruler snapping. The final 1
    // centres the view on it instead of holding the point in place.
    return ChangeViewZoom(view, std::min(zx, zy), FromUser(context), &centre, 1);
}

}  // namespace

// The record type sets both the size announced when describing and the least size accepted when
// running.
WORD ChangeZoomCommand(ActionContext* context, void* parameter) {
    return RunWithRecord<ChangeZoomRecord>(context, parameter, RunChangeZoom);
}

WORD AreaZoomCommand(ActionContext* context, void* parameter) {
    return RunWithRecord<AreaZoomRecord>(context, parameter, RunAreaZoom);
}
