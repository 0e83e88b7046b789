/*
 * Works out which part of a sheet a drawing view shows and how far it can scroll, converting
 * between page units and device pixels. SetViewCentre ties much of it together: it clamps the
 * wanted centre, stores the device origin in the view record, reads the sheet's size and hands it
 * to SetScrollExtent, which stores the scroll area and updates the scroll bars. An axis may flip
 * between page and device, so converted limits are sorted before they are used for clamping.
 */
#include "drawwin/view/view_mapping.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "drawwin/view/view_record.h"
#include "model/masters/master_instances.h"
#include "platform/user/windows/painting.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/windows/window.h"
#include "render/render_context.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr BYTE kSectionSingle = 1;
constexpr WORD kRowTransform = 1, kRowPageProps = 10;
constexpr BYTE kCellWidth = 2, kCellHeight = 3, kCellPageWidth = 0, kCellPageHeight = 1;
constexpr double kMinExtent = 0.1;

// The page-space image of the whole 32-bit device range.
constexpr INT kDeviceRangeMin = -2147483640, kDeviceRangeMax = 2147483639;

double AtLeastMinExtent(double v) {
    v = std::fabs(v);
    return v >= kMinExtent ? v : kMinExtent;  // NaN too
}

// The scroll bar of one axis over the scrollable extent, the drawing area
// one page of it; the position is the drawing area's device edge.
void UpdateScrollBar(HWND window, int bar, INT low, INT high, INT areaLow, INT areaSize) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    si.nMin = low;
    // The scroll range includes its last value, so it ends one below high: 0 to 800 gives 799. An
    // empty extent falls back to low, which keeps the range from inverting.
    si.nMax = std::max(low, high - 1);
    si.nPage = static_cast<UINT>(std::max(areaSize, 0));
    si.nPos = areaLow;
    SetScrollInfo(window, bar, &si, TRUE);
}

}  // namespace

ErrorCode GetViewExtent(BlockRef* sheetRef, WORD sheetId, double* width, double* height) {
    double w = 0, h = 0;
    ErrorCode e = sheetRef ? 0 : kErrNullRef;
    if (!e) {
        SheetCursor c;
        InitSheetCursor(&c, sheetRef, 0);
        e = SeekSheet(&c, sheetId);
        const WORD row = sheetId == 0 ? kRowPageProps : kRowTransform;
        const BYTE cw = sheetId == 0 ? kCellPageWidth : kCellWidth, ch = sheetId == 0 ? kCellPageHeight : kCellHeight;
        if (!e) e = ReadCellNumber(&c, kSectionSingle, row, cw, &w);
        if (!e) e = ReadCellNumber(&c, kSectionSingle, row, ch, &h);
        ReleaseSheetCursor(&c);
    }
    // Both outputs are written even after an error. SetViewCentre ignores the returned code and
    // relies on this to get a size of at least 0.1 by 0.1.
    if (width) *width = AtLeastMinExtent(w);
    if (height) *height = AtLeastMinExtent(h);
    return e ? ReportError(e, nullptr, 0) : 0;
}

void PageVectorOfDevice(const RenderContext* ctx, double dx, double dy, double* x, double* y) {
    const AffineMatrix& m = ctx->device;
    const double det = m.m00 * m.m11 - m.m01 * m.m10;
    // A singular or overflowing matrix has no usable inverse, so the answer is the zero vector.
    // With m00 2, m11 -2 and no shear, det is -4 and the device vector (10, 10) becomes (5, -5).
    if (det == 0 || !std::isfinite(det)) {
        *x = *y = 0;
        return;
    }
    *x = (m.m11 * dx - m.m01 * dy) / det;
    *y = (m.m00 * dy - m.m10 * dx) / det;
}

void KeepPointCentre(DrawingViewRecord* view, const PagePoint* page, const POINT* device, PagePoint* centre) {
    RECT area;
    GetDrawingArea(view, &area, nullptr, nullptr);
    const INT midX = area.left / 2 + area.right / 2, midY = area.top / 2 + area.bottom / 2;
    double lx, ly;
    DeviceLengthToPageX(&view->render, device->x - midX, &lx);
    DeviceLengthToPageY(&view->render, device->y - midY, &ly);
    // Moving the centre back by the point's offset from the middle puts the page point at the
    // device point: page x 5, held one page unit right of the middle, needs a centre at 4.
    centre->x = page->x - lx;
    centre->y = page->y - ly;
}

void ClampViewCentre(DrawingViewRecord* view, const RECT* area, double* x, double* y) {
    const INT w = area->right - area->left, h = area->bottom - area->top;
    double x0, y0, x1, y1;
    // The limits are pulled in by the area's full size, which leaves room within INT for the edges
    // around the centre.
    DeviceToPage(&view->render, INT_MIN + w, INT_MIN + h, &x0, &y0);
    DeviceToPage(&view->render, INT_MAX - w, INT_MAX - h, &x1, &y1);
    *x = std::clamp(*x, std::min(x0, x1), std::max(x0, x1));
    *y = std::clamp(*y, std::min(y0, y1), std::max(y0, y1));
}

void ClampToDeviceRange(DrawingViewRecord* view, PageRect* rect) {
    double x0, y0, x1, y1;
    DeviceToPage(&view->render, kDeviceRangeMin, kDeviceRangeMin, &x0, &y0);
    DeviceToPage(&view->render, kDeviceRangeMax, kDeviceRangeMax, &x1, &y1);
    const double lowX = std::min(x0, x1), highX = std::max(x0, x1);
    const double lowY = std::min(y0, y1), highY = std::max(y0, y1);
    rect->left = std::clamp(rect->left, lowX, highX);
    rect->right = std::clamp(rect->right, lowX, highX);
    rect->top = std::clamp(rect->top, lowY, highY);
    rect->bottom = std::clamp(rect->bottom, lowY, highY);
}

void SetScrollExtent(DrawingViewRecord* view, double width, double height) {
    // One page width is added on each side and half a height above and below: a page of 8 by 10
    // scrolls from -8 to 16 across and from -5 to 15 up.
    PageRect r = {-width, 1.5 * height, 2 * width, -0.5 * height};
    ClampToDeviceRange(view, &r);
    PageRectToDevice(view, &r, &view->scrollExtent);
    if (!view->viewWindow) return;
    const LONG style = GetWindowLongA(view->viewWindow, GWL_STYLE);
    RECT area;
    GetDrawingArea(view, nullptr, &area, nullptr);
    if (style & WS_HSCROLL)
        UpdateScrollBar(view->viewWindow, SB_HORZ, view->scrollExtent.left, view->scrollExtent.right, area.left,
                        area.right - area.left);
    if (style & WS_VSCROLL)
        UpdateScrollBar(view->viewWindow, SB_VERT, view->scrollExtent.top, view->scrollExtent.bottom, area.top,
                        area.bottom - area.top);
    // Windows may limit the position it was given, so the actual one is read back; OnViewScroll
    // measures thumb moves against these two values.
    view->scrollPosX = GetScrollPos(view->viewWindow, SB_HORZ);
    view->scrollPosY = GetScrollPos(view->viewWindow, SB_VERT);
}

ErrorCode SetViewCentre(DrawingViewRecord* view, double x, double y, bool invalidate) {
    RECT area;
    GetDrawingArea(view, &area, nullptr, nullptr);
    ClampViewCentre(view, &area, &x, &y);
    INT dx, dy;
    PageLengthToDeviceX(&view->render, x, &dx);
    PageLengthToDeviceY(&view->render, y, &dy);
    // The origin is what remains after the centre's own offset: an area from 0 to 800 and a centre
    // 300 pixels along give 400 - 300 = 100.
    view->originDeviceX = (area.left + area.right) / 2 - dx;
    view->originDeviceY = (area.top + area.bottom) / 2 - dy;
    double w = 0, h = 0;
    if (view->shownSheetRef) GetViewExtent(view->shownSheetRef, view->shownSheetId, &w, &h);
    SetScrollExtent(view, w, h);
    if (invalidate && view->viewWindow) InvalidateRect(view->viewWindow, nullptr, TRUE);
    return 0;
}

void SetViewPageRect(DrawingViewRecord* view, const PageRect* tile, double width, double height) {
    const PageRect page = tile ? *tile : PageRect{0, height, width, 0};
    PageRectToDevice(view, &page, &view->pageRect);
}
