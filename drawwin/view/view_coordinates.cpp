/*
 * Converts points and rectangles between window, device and page space, always passing through
 * device space: the window step only shifts by the view's device origin, and the page step is left
 * to the render context. On top of this sit the drawing area without rulers, unions that widen a
 * rectangle in place, and the replacement of unbounded sides by finite ones. RoundToScreenX and
 * RoundToScreenY walk the unit ladder to shorten a coordinate without moving it on the screen.
 */
#include "drawwin/view/view_coordinates.h"

#include <algorithm>
#include <cmath>

#include "core/base/app_control_block.h"
#include "drawwin/view/unit_ladder.h"
#include "drawwin/view/view_mapping.h"
#include "drawwin/view/view_record.h"
#include "platform/user/windows/window.h"
#include "render/render_context.h"
#include "sheet/status_bar.h"
#include "text/value_format.h"

namespace {

// A coordinate that stands for unbounded converts as 0.
double Bounded(double v) { return IsUnboundedCoord(v) ? 0.0 : v; }

void ToDevice(const DrawingViewRecord* view, double x, double y, INT* dx, INT* dy) {
    PageToDevice(&view->render, Bounded(x), Bounded(y), dx, dy);
}

LONG ScreenDpiX() { return std::max<LONG>(rsvd_appcb.ScreenLogPixelsX, 1); }
LONG ScreenDpiY() { return std::max<LONG>(rsvd_appcb.ScreenLogPixelsY, 1); }

// The two tests are independent so that the first value put into an inverted range sets both ends:
// low DBL_MAX and high -DBL_MAX both become 3 after a 3. NaN is skipped because it would say
// nothing about either end.
void WidenCoord(double v, double* low, double* high) {
    if (IsUnboundedCoord(v) || std::isnan(v)) return;
    if (v < *low) *low = v;
    if (v > *high) *high = v;
}

// Rounds v to whole multiples of the unit's ladder steps, from the ruler
// tick's step finer, until the rounded value lands in v's pixel column.
double RoundToColumn(const DrawingViewRecord* view, double v, double unitPage, double tick, bool vertical) {
    if (unitPage == 0) return v;
    // For the vertical axis this is the pixel row; the other coordinate is held at 0.
    auto column = [&](double c) {
        INT x, y;
        PageToDevice(&view->render, vertical ? 0.0 : c, vertical ? c : 0.0, &x, &y);
        return vertical ? y : x;
    };
    WORD position;
    // The walk can start only from a size that is on the unit's ladder, so a tick that is no such
    // step leaves v as it is.
    if (!MatchUnitStep(view->drawingUnit, tick / unitPage, &position)) return v;
    double size = tick / unitPage;
    const INT target = column(v);
    // Each level is finer than the last; a step below the double's
    // resolution at v rounds to v itself, so the walk ends.
    for (int level = 0; level < 2048; ++level) {
        // With a decimal unit of 1, a tick of 0.5 and 100 pixels a unit, 3.2718 in column 327 is
        // tried as 3.5, 3.2, 3.3, 3.25, 3.28 and then 3.27, which lands in column 327 and is
        // returned.
        const double step = unitPage * size;
        // Ends the walk once the step has shrunk to zero, before v is divided by it; a NaN step
        // stops here too.
        if (!(std::fabs(step) > 0)) break;
        const double rounded = std::floor(v / step + 0.5) * step;
        if (column(rounded) == target) return rounded;
        NextUnitLevel(view->drawingUnit, &position, &size);
    }
    return v;
}

}  // namespace

void WindowToDevice(const DrawingViewRecord* view, const POINT* in, POINT* out) {
    out->x = in->x - view->originDeviceX;
    out->y = in->y - view->originDeviceY;
}

void DeviceToWindow(const DrawingViewRecord* view, const POINT* in, POINT* out) {
    out->x = in->x + view->originDeviceX;
    out->y = in->y + view->originDeviceY;
}

void WindowToPage(const DrawingViewRecord* view, const POINT* in, PagePoint* out) {
    POINT d;
    WindowToDevice(view, in, &d);
    DeviceToPagePoint(view, &d, out);
}

void DeviceToPagePoint(const DrawingViewRecord* view, const POINT* in, PagePoint* out) {
    DeviceToPage(&view->render, in->x, in->y, &out->x, &out->y);
}

void PageToWindow(const DrawingViewRecord* view, const PagePoint* in, POINT* out) {
    POINT d;
    PageToDevicePoint(view, in, &d);
    DeviceToWindow(view, &d, out);
}

void PageToDevicePoint(const DrawingViewRecord* view, const PagePoint* in, POINT* out) {
    INT x, y;
    ToDevice(view, in->x, in->y, &x, &y);
    out->x = x;
    out->y = y;
}

void WindowRectToDevice(const DrawingViewRecord* view, const RECT* in, RECT* out) {
    *out = {in->left - view->originDeviceX, in->top - view->originDeviceY, in->right - view->originDeviceX,
            in->bottom - view->originDeviceY};
}

void DeviceRectToWindow(const DrawingViewRecord* view, const RECT* in, RECT* out) {
    *out = {in->left + view->originDeviceX, in->top + view->originDeviceY, in->right + view->originDeviceX,
            in->bottom + view->originDeviceY};
}

void WindowRectToPage(const DrawingViewRecord* view, const RECT* in, PageRect* out) {
    RECT d;
    WindowRectToDevice(view, in, &d);
    DeviceRectToPage(view, &d, out);
}

// Converts two opposite corners and does not sort them, so a rectangle that is inverted in device
// space stays inverted on the page.
void DeviceRectToPage(const DrawingViewRecord* view, const RECT* in, PageRect* out) {
    DeviceToPage(&view->render, in->left, in->top, &out->left, &out->top);
    DeviceToPage(&view->render, in->right, in->bottom, &out->right, &out->bottom);
}

void PageRectToWindow(const DrawingViewRecord* view, const PageRect* in, RECT* out) {
    RECT d;
    PageRectToDevice(view, in, &d);
    DeviceRectToWindow(view, &d, out);
}

// An unbounded side lands where page coordinate 0 does, not at the edge of the window. A caller
// that needs the full reach of a guide must put finite sides in first, as BoundInfiniteRect does.
void PageRectToDevice(const DrawingViewRecord* view, const PageRect* in, RECT* out) {
    INT l, t, r, b;
    ToDevice(view, in->left, in->top, &l, &t);
    ToDevice(view, in->right, in->bottom, &r, &b);
    *out = {l, t, r, b};
}

void GetDrawingArea(const DrawingViewRecord* view, RECT* window, RECT* device, PageRect* page) {
    RECT r = {};
    // Without a view window the rectangle starts empty, yet the ruler offsets below still apply.
    if (view->viewWindow) GetClientRect(view->viewWindow, &r);
    // A ruler takes a sixth of an inch: at 96 pixels an inch that is 16, and the vertical one adds
    // a pixel unless PlatformKind is 'x'. In a client area narrower than the ruler, left ends up
    // beyond right.
    if (view->vertRulerWindow) r.left += ScreenDpiX() / 6 + (rsvd_appcb.PlatformKind == 'x' ? 0 : 1);
    if (view->horzRulerWindow) r.top += ScreenDpiY() / 6;
    if (window) *window = r;
    if (device) WindowRectToDevice(view, &r, device);
    if (page) WindowRectToPage(view, &r, page);
}

void DevicePointToPageSquare(const RenderContext* ctx, const POINT* point, PageRect* out) {
    double x, y, dx, dy;
    DeviceToPage(ctx, point->x, point->y, &x, &y);
    DeviceLengthToPageX(ctx, 2, &dx);
    DeviceLengthToPageY(ctx, 2, &dy);
    // The page's y axis runs against the device's, so a converted length can be negative; the
    // absolute values keep left below right and bottom below top, as PointInPageRect needs.
    dx = std::fabs(dx);
    dy = std::fabs(dy);
    *out = {x - dx, y + dy, x + dx, y - dy};
}

// All four edges count as inside. An inverted rectangle contains no point.
bool PointInPageRect(double x, double y, const PageRect* rect) {
    return rect->left <= x && x <= rect->right && rect->bottom <= y && y <= rect->top;
}

// Each side of a is offered to both ends of b, so a may have its sides swapped. An inverted a
// leaves b unchanged, since all its coordinates count as unbounded.
void UnionPageRect(const PageRect* a, PageRect* b) {
    WidenCoord(a->left, &b->left, &b->right);
    WidenCoord(a->right, &b->left, &b->right);
    WidenCoord(a->bottom, &b->bottom, &b->top);
    WidenCoord(a->top, &b->bottom, &b->top);
}

void UnionPoints(int count, const PagePoint* points, PageRect* rect) {
    for (int i = 0; i < count; ++i) {
        WidenCoord(points[i].x, &rect->left, &rect->right);
        WidenCoord(points[i].y, &rect->bottom, &rect->top);
    }
}

void BoundInfiniteRect(BlockRef* sheetRef, WORD sheetId, PageRect* rect) {
    double width = 0, height = 0;
    bool haveExtent = false;
    // The view extent is looked up at most once, and only when some axis is open at both ends.
    // Without a store, or when the lookup fails, both lengths are 9.
    auto extent = [&](bool vertical) {
        if (!haveExtent) {
            haveExtent = true;
            if (!sheetRef || GetViewExtent(sheetRef, sheetId, &width, &height) != 0) width = height = 9;
        }
        return vertical ? height : width;
    };
    auto bound = [&](double* low, double* high, bool vertical) {
        // One open side collapses onto the closed one, giving the axis zero length. With both open
        // and an extent of 9 the axis becomes -18 to 18, whatever signs the unbounded values had,
        // so an inverted rectangle comes out proper as well.
        const bool lowOpen = IsUnboundedCoord(*low), highOpen = IsUnboundedCoord(*high);
        if (lowOpen && !highOpen) {
            *low = *high;
        } else if (highOpen && !lowOpen) {
            *high = *low;
        } else if (lowOpen && highOpen) {
            *low = -2 * extent(vertical);
            *high = 2 * extent(vertical);
        }
    };
    bound(&rect->left, &rect->right, false);
    bound(&rect->bottom, &rect->top, true);
}

double RoundToScreenX(const DrawingViewRecord* view, double x) {
    return RoundToColumn(view, x, view->unitPageX, view->rulerTickX, false);
}

double RoundToScreenY(const DrawingViewRecord* view, double y) {
    return RoundToColumn(view, y, view->unitPageY, view->rulerTickY, true);
}

void ShowLengthReadout(BYTE unit, bool showFirst, bool showSecond, double first, double second) {
    if (!rsvd_appcb.StatusBarWindow) return;
    char text[256];
    // A length that is not to be shown leaves its pane's earlier text standing; the pane is not
    // cleared.
    if (showFirst) {
        FormatValueWithUnits(first, unit, text, rsvd_appcb.MeasurementDigits_StatBar,
                             rsvd_appcb.MeasurementFlags_StatBar);
        SetStatusPaneText(3, text);
    }
    if (showSecond) {
        FormatValueWithUnits(second, unit, text, rsvd_appcb.MeasurementDigits_StatBar,
                             rsvd_appcb.MeasurementFlags_StatBar);
        SetStatusPaneText(5, text);
    }
}
