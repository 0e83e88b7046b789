#include "drawwin/view/rubber_band.h"

#include "drawwin/view/view_record.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "ui/app_palette.h"

namespace {

constexpr ErrorCode kErrNoDragContext = 8305;

// The outline from a to b; corners that share an x or a y make one line.
void DrawBand(HDC dc, POINT a, POINT b) {
    MoveToEx(dc, a.x, a.y, nullptr);
    if (a.x == b.x || a.y == b.y) {
        LineTo(dc, b.x, b.y);
        return;
    }
    LineTo(dc, b.x, a.y);
    LineTo(dc, b.x, b.y);
    LineTo(dc, a.x, b.y);
    LineTo(dc, a.x, a.y);
}

}  // namespace

ErrorCode RubberBandBegin(RubberBand* band, DrawingViewRecord* view, POINT press, POINT point) {
    band->dc = GetWindowDCWithPalette(view->viewWindow);
    if (!band->dc) return ReportError(kErrNoDragContext, nullptr, __LINE__);
    SetROP2(band->dc, R2_NOTXORPEN);
    SelectObject(band->dc, GetStockObject(BLACK_PEN));
    band->press = press;
    band->current = point;
    DrawBand(band->dc, band->press, band->current);
    return 0;
}

ErrorCode RubberBandMove(RubberBand* band, DrawingViewRecord* view, POINT point) {
    (void)view;
    if (!band->dc) return ReportError(kErrNoDragContext, nullptr, __LINE__);
    DrawBand(band->dc, band->press, band->current);  // drawn twice: erased
    band->current = point;
    DrawBand(band->dc, band->press, band->current);
    return 0;
}

namespace {

// The rectangle drawn once more with the area (device pixels) left out of
// the clipping, or the clipping narrowed to it.
ErrorCode RedrawBand(RubberBand* band, const RECT* area, bool within) {
    if (!band->dc) return ReportError(kErrNoDragContext, nullptr, __LINE__);
    const int saved = SaveDC(band->dc);
    if (area) {
        // Device pixels to logical units, as the context's viewport stands.
        POINT origin = {};
        GetViewportOrgEx(band->dc, &origin);
        const RECT r{area->left - origin.x, area->top - origin.y, area->right - origin.x, area->bottom - origin.y};
        if (within)
            IntersectClipRect(band->dc, r.left, r.top, r.right, r.bottom);
        else
            ExcludeClipRect(band->dc, r.left, r.top, r.right, r.bottom);
    }
    DrawBand(band->dc, band->press, band->current);
    RestoreDC(band->dc, saved);
    return 0;
}

}  // namespace

ErrorCode RubberBandScroll(RubberBand* band, DrawingViewRecord* view, const RECT* scrolled) {
    (void)view;
    return RedrawBand(band, scrolled, false);
}

ErrorCode RubberBandPainted(RubberBand* band, DrawingViewRecord* view, const RECT* painted) {
    (void)view;
    return painted ? RedrawBand(band, painted, true) : 0;
}

ErrorCode RubberBandEnd(RubberBand* band, DrawingViewRecord* view) {
    if (!band->dc) return 0;
    DrawBand(band->dc, band->press, band->current);
    SelectObject(band->dc, GetStockObject(BLACK_PEN));
    ReleaseWindowDC(view->viewWindow, band->dc);
    band->dc = 0;
    return 0;
}
