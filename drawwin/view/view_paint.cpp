/*
 * Draws a drawing view's window in two passes. The erase pass fills the surroundings, the page,
 * its frame and the page breaks; the paint pass then renders the cached pages from the deepest
 * background up to the view's own page and lays connection points, selection handles and tracking
 * marks on top. Both work in device pixels counted from the view's origin, set as the viewport
 * origin. view->render holds the device context only while painting, and DrawConnectionPoints
 * relies on that to tell whether it must fetch one itself. Whatever a pass changes in the record,
 * such as the attached cache or the current units, is put back before it ends.
 */
#include "drawwin/view/view_paint.h"

#include <cstddef>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "platform/kernel/handles.h"
#include "document/documents/document_block_types.h"
#include "drawwin/select/selection_handles.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/page_grid.h"
#include "drawwin/view/shape_grid_index.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_invalidation.h"
#include "drawwin/view/view_render.h"
#include "drawwin/view/zoom.h"
#include "geometry/shapes/drawing_scale.h"
#include "geometry/shapes/shape_walk.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/region.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/painting.h"
#include "platform/user/messages/messages.h"
#include "render/page_tiling.h"
#include "render/render_context.h"
#include "render/render_request.h"
#include "sheet/render_cache_list.h"
#include "shell/actions/handler_chain.h"
#include "shell/tracking/mouse_tracking.h"
#include "render/render_cache.h"
#include "ui/app_palette.h"
#include "ui/program_art.h"

namespace {

constexpr WORD kIndexPreview = 25, kIndexPage = 26, kIndexNonPage = 27, kIndexBorder = 28, kIndexShadow = 29,
               kIndexStencil = 38;

// If no brush can be made the area is left unpainted, without an error.
void FillWith(HDC dc, const RECT* rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush) return;
    FillRect(dc, rect, brush);
    DeleteObject(brush);
}

// box receives the bounds of the clip, which can be larger than the clip itself. Filling the whole
// box is fine, as the clip still cuts the output.
bool ClipLeaves(HDC dc, RECT* box) { return GetClipBox(dc, box) != NULLREGION; }

// The area inside the clip: the grid tile when there is one, else lines
// over the colour, or the colour alone without the grid.
void FillArea(DrawingViewRecord* view, HDC dc, const RECT* box, HBITMAP tile, bool grid, COLORREF colour) {
    // A tile replaces the colour fill as well. It is laid from the grid's origin and not from the
    // box's corner, so areas painted at different times join without a break in the grid.
    if (grid && tile) {
        PaintGridTiles(dc, tile, view->gridOriginDeviceX, view->gridOriginDeviceY, box);
        return;
    }
    FillWith(dc, box, colour);
    if (grid) PaintGridLines(view, dc, box, colour);
}

// The connection points' walk: the memory context holding the glyph strip,
// and the page rectangle being drawn.
struct PointWalk {
    // Must stay the first member: ShapePoints gets a pointer to this record and casts it back to
    // the whole PointWalk.
    ShapeWalkRecord walk;
    DrawingViewRecord* view;
    PageRect area;
};
// Set only for the length of a walk. The glyph callback takes just a context and a position, so
// the strip has to reach it this way.
HDC g_glyphs = 0;

void DrawPointGlyph(HDC dc, INT x, INT y) {
    DrawGlyph(dc, g_glyphs, false, kConnectionPointGlyphRow, kConnectionPointGlyphColumn, x, y);
}

ErrorCode ShapePoints(SheetCursor*, WORD shape, ShapeWalkRecord* record) {
    auto* w = reinterpret_cast<PointWalk*>(record);
    const ErrorCode e = DrawCachedConnectionPoints(&w->view->render, &DrawPointGlyph, shape);
    return e == 1 ? 0 : e;
}

// Page y grows upward, hence bottom against top. Touching counts as meeting: with x from 0 to 2
// and from 2 to 3 the two meet if their heights do.
bool Meets(const PageRect& a, const PageRect& b) {
    return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

// Guides only while shown; shapes the cache does not draw, or that lie
// outside the area, are skipped.
DWORD PointFilter(WORD shape, WORD kind, WORD, void* context) {
    // 0 lets a member through and 1 skips it.
    auto* w = static_cast<PointWalk*>(context);
    if (kind == kMemberGuide) return w->view->guideDisplay ? 0 : 1;
    if (kind == kMemberNestedList) return 0;
    PageRect r{};
    // A shape without a cached box is one the cache does not draw. That is an ordinary case, so
    // its error trace is cleared.
    if (GetCachedShapeRect(w->view, shape, kind, &r) != 0) {
        ClearErrorTrace();
        return 1;
    }
    return Meets(r, w->area) ? 0 : 1;
}

}  // namespace

// Works inside a paint, where it borrows the context in view->render, and outside one, where it
// gets the window's. paint is in window pixels; null means the whole client area.
WORD DrawConnectionPoints(DrawingViewRecord* view, const RECT* paint) {
    if (!view || !view->shownSheetRef) return 0;
    // Decided once at the start, since the record's dc is filled in below and would give another
    // answer later.
    const bool own = view->render.dc == 0;
    HDC dc = own ? GetDC(view->viewWindow) : view->render.dc;
    // A context fresh from GetDC has its origin at the window's corner, while the cached points
    // are drawn relative to the view's origin.
    if (own && dc) SetViewportOrgEx(dc, view->originDeviceX, view->originDeviceY, nullptr);
    HDC memory = CreateCompatibleDC(dc);
    if (!memory || !SelectGlyphStrip(memory)) {
        if (memory) DeleteDC(memory);
        if (own && dc) ReleaseDC(view->viewWindow, dc);
        return ReportError(kErrNoMemoryDC, "drawwin/view", __LINE__);
    }
    if (own) SetRenderDevice(&view->render, dc, view->render.deviceFlags);
    PointWalk w{};
    w.walk.direction = kWalkForward;
    w.walk.shape = w.walk.group = w.walk.foreign = &ShapePoints;
    w.walk.filter = &PointFilter;
    w.walk.filterContext = &w;
    w.view = view;
    RECT r{};
    if (paint) r = *paint;
    else GetClientRect(view->viewWindow, &r);
    // The walk compares shapes in page units, so the pixel rectangle is converted once before it
    // starts.
    WindowRectToPage(view, &r, &w.area);
    g_glyphs = memory;
    const ErrorCode e = WalkShapesMeeting(view, w.area, &w.walk);
    g_glyphs = 0;
    DeleteDC(memory);
    if (own) {
        // The context is taken out of the record before it is released. A value left there would
        // make the next call take it for a running paint.
        SetRenderDevice(&view->render, 0, view->render.deviceFlags);
        ReleaseDC(view->viewWindow, dc);
    }
    return e;
}

// Without RGB interface colours the setting is passed over and the entry of the application
// palette is used.
COLORREF ScreenColour(COLORREF setting, WORD paletteIndex) {
    return UseRgbUiColours() ? setting : PALETTEINDEX(paletteIndex);
}

// For a page of 0, 0, 100, 50 the strips are 4, 50, 103, 53 and 100, 4, 103, 53. They overlap in
// the 3 by 3 corner, which does no harm as both get the same colour.
void PageShadowStrips(const RECT* p, RECT* below, RECT* right) {
    *below = {p->left + 4, p->bottom, p->right + 3, p->bottom + 3};
    *right = {p->right, p->top + 4, p->right + 3, p->bottom + 3};
}

void DrawPageFrame(HDC dc, const RECT* page, bool border, bool shadow) {
    if (shadow) {
        RECT below{}, right{};
        PageShadowStrips(page, &below, &right);
        // With no border, as in print preview, the shadow takes the border's colour.
        const COLORREF c = border ? ScreenColour(rsvd_appcb.ColorPageShadow, kIndexShadow)
                                  : ScreenColour(rsvd_appcb.ColorPageBorder, kIndexBorder);
        FillWith(dc, &below, c);
        FillWith(dc, &right, c);
    }
    if (border) {
        HBRUSH brush = CreateSolidBrush(ScreenColour(rsvd_appcb.ColorPageBorder, kIndexBorder));
        if (brush) {
            FrameRect(dc, page, brush);
            DeleteObject(brush);
        }
    }
}

// Fills each region under its own clip, so that the surroundings never flash over the page.
// Without a context or a loaded page the message goes on to the next handler.
WORD EraseDrawingWindow(HandlerNode* node, MessageRecord* record, void* parameter) {
    auto* args = static_cast<WindowMessageArgs*>(parameter);
    DrawingViewRecord* view = GetDrawingView(record->target);
    HDC dc = args ? static_cast<HDC>(args->wParam) : 0;
    if (!dc || !view || !view->shownSheetRef) return PassToNextHandler(node, record, parameter);
    const HPALETTE oldPalette = RealizeAppPalette(dc, nullptr);
    POINT oldOrigin{};
    SetViewportOrgEx(dc, view->originDeviceX, view->originDeviceY, &oldOrigin);
    const bool preview = view->printPreview != 0;
    // Preview drops the border but keeps the shadow, which is drawn only when a whole page is
    // shown.
    const bool border = rsvd_appcb.PageBorderDisplay && !preview;
    const bool shadow = rsvd_appcb.PageBorderDisplay && view->shownSheetId == 0;
    const bool grid = view->gridShown != 0;
    RECT page = view->pageRect;
    // FrameRect draws inside the right and bottom edges, so the rectangle grows by one to put the
    // line on them. A page of 0, 0, 100, 50 becomes 101, 51, with its lines in column 100 and row
    // 50.
    if (border) ++page.right, ++page.bottom;

    // Outside the page.
    int saved = SaveDC(dc);
    // The page and its shadow are cut out of the clip, which leaves only the surroundings;
    // RestoreDC brings the full clip back afterwards.
    ExcludeClipRect(dc, page.left, page.top, page.right, page.bottom);
    if (shadow) {
        RECT below{}, right{};
        PageShadowStrips(&page, &below, &right);
        ExcludeClipRect(dc, below.left, below.top, below.right, below.bottom);
        ExcludeClipRect(dc, right.left, right.top, right.right, right.bottom);
    }
    RECT box{};
    if (ClipLeaves(dc, &box)) {
        const bool master = view->shownSheetRef->type == kMasterType;
        const COLORREF outside = master ? ScreenColour(rsvd_appcb.ColorStencilBackground, kIndexStencil)
                                        : ScreenColour(rsvd_appcb.ColorNonPage, kIndexNonPage);
        if (preview)
            FillWith(dc, &box, ScreenColour(rsvd_appcb.ColorPreviewBackground, kIndexPreview));
        else if (grid && (view->gridTileOffPage || rsvd_appcb.GridNonPage))
            FillArea(view, dc, &box, view->gridTileOffPage, true, outside);
        else
            FillWith(dc, &box, outside);
    }
    RestoreDC(dc, saved);

    DrawPageFrame(dc, &page, border, shadow);

    // The page itself.
    saved = SaveDC(dc);
    RECT inside = page;
    // Steps inside the border line so that the page fill does not cover it. In the example above
    // this gives 1, 1, 100, 50.
    if (border) ++inside.left, ++inside.top, --inside.right, --inside.bottom;
    IntersectClipRect(dc, inside.left, inside.top, inside.right, inside.bottom);
    if (ClipLeaves(dc, &box)) {
        if (preview) {
            // Preview shows the page colour alone, even when the grid is switched on.
            FillWith(dc, &inside, view->pageColour);
        } else {
            FillArea(view, dc, &box, view->gridTilePage, grid, view->pageColour);
        }
    }
    RestoreDC(dc, saved);

    // Drawn while erasing, so the breaks lie beneath the shapes the paint adds later. Preview
    // shows them whatever the setting.
    if (view->pageBreakDisplay || preview) {
        RECT update{};
        GetClipBox(dc, &update);
        view->render.window = record->target;
        DrawPageBreaks(dc, &view->render, &update, view->shownSheetRef, view->shownSheetId);
        ClearErrorTrace();
    }
    SetViewportOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    SelectAppPalette(dc, oldPalette);
    // A nonzero result tells Windows that the background is done, so it does not ask for another
    // erase at the paint.
    args->result = 1;
    return 0;
}

WORD PaintDrawingWindow(HandlerNode*, MessageRecord* record, void*) {
    const HWND window = record->target;
    // Every page drawn below sets the current units to its own; these are the ones put back after
    // the loop.
    const BYTE savedDrawing = static_cast<BYTE>(rsvd_appcb.MeasurementSystem_Drawing);
    const BYTE savedPage = static_cast<BYTE>(rsvd_appcb.MeasurementSystem_Page);
    PAINTSTRUCT ps{};
    HDC dc = BeginPaintWithPalette(window, &ps);
    DrawingViewRecord* view = GetDrawingView(window);
    // Without a page or a scale there is nothing to draw, but the paint must still be begun and
    // ended, or the window would stay invalid and be asked to paint again and again.
    if (!dc || !view || !view->shownSheetRef || !view->majorPixelsX || !view->majorPixelsY) {
        EndPaintWithPalette(window, &ps);
        return 0;
    }
    view->invalidCount = 0;
    // An inside-out rectangle, with the largest left and smallest right: joined with the first
    // area that is invalidated, it gives exactly that area.
    view->invalidUnion = {2147483647, 2147483647, -2147483647 - 1, -2147483647 - 1};
    SetViewportOrgEx(dc, view->originDeviceX, view->originDeviceY, nullptr);
    RenderContext* ctx = &view->render;
    SetRenderDevice(ctx, dc, ctx->deviceFlags);
    ctx->window = window;

    RenderRequest request{};
    InitRenderRequest(&request, ctx, 0);
    // The paint rectangle in centred device pixels, one pixel wider all round.
    RECT paint = ps.rcPaint;
    // With the origin at 200, a left edge of 10 becomes -191 and a right edge of 50 becomes -149,
    // one pixel beyond -190 and -150. The margin catches lines that only just touch the area.
    paint.left -= view->originDeviceX + 1;
    paint.top -= view->originDeviceY + 1;
    paint.right += 1 - view->originDeviceX;
    paint.bottom += 1 - view->originDeviceY;

    // Print preview shows what prints: inside the printable area of the
    // paper (the whole page, or the current tile), non-printing shapes left out.
    int previewClip = 0;
    if (view->printPreview) {
        double r[4];
        // Any set zoom but Whole Page asks for the current tile. If the bounds cannot be had, no
        // clip is set and previewClip stays 0, so nothing is restored later.
        if (GetTileBounds(ctx, view->shownSheetRef, view->shownSheetId, view->setZoom != kZoomWholePage, true, r,
                          nullptr) == 0) {
            const PageRect printable{r[0], r[1], r[2], r[3]};
            RECT box{};
            PageRectToDevice(view, &printable, &box);
            previewClip = SaveDC(dc);
            IntersectClipRect(dc, box.left, box.top, box.right, box.bottom);
        }
        request.printing = 1;
    }

    auto* list = static_cast<BlockRef*>(view->renderCacheList);
    const DWORD ownKey = OwnCacheKey(view);
    // The list holds the page first and its deepest background last: drawn
    // from the last, so backgrounds lie beneath.
    ErrorCode e = 0;
    RenderCacheEntry* entry = list ? AttachLastRenderCache(list, ownKey, ctx) : nullptr;
    // With no cache to start from, the view's own one is attached and the loop runs once, for the
    // shown page alone.
    if (!entry && list) AttachRenderCache(list, ownKey, ctx);
    while (!e) {
        DWORD key = ownKey;
        if (entry) key = entry->key;  // a packed field: read, never bound
        auto* page = static_cast<BlockRef*>(Handle32ToAddress(key));
        const bool own = key == ownKey;
        // Only the view's own page can be opened on a single shape; backgrounds are drawn whole.
        const WORD sheet = own ? view->shownSheetId : 0;
        double clip[4];
        // Worked out again for each cache, since the conversion goes through ctx, which now
        // belongs to this page, and a background may have another scale.
        DeviceToPage(ctx, paint.left, paint.top, &clip[0], &clip[1]);
        DeviceToPage(ctx, paint.right, paint.bottom, &clip[2], &clip[3]);
        BYTE pageUnit = 0, drawingUnit = 0;
        if (GetDrawingScale(page, nullptr, &pageUnit, nullptr, &drawingUnit) == 0)
            SetCurrentUnits(drawingUnit, pageUnit);
        e = RenderPage(&request, page, sheet, own && view->guideDisplay && !view->printPreview, clip);
        // The own page is the top layer, so the loop ends with it.
        if (own || !entry) break;
        entry = AttachPreviousRenderCache(list, entry, ctx);
        if (!entry) break;
    }
    // An error can leave a background attached. The overlays read the view's own cache, so it is
    // attached again first.
    if (list) AttachRenderCache(list, ownKey, ctx);
    SetCurrentUnits(savedDrawing, savedPage);
    // The overlays: the connection points when shown.
    if (!e && !view->printPreview && view->connectDisplay) DrawConnectionPoints(view, &ps.rcPaint);
    // Handles that fail to draw do not fail the paint; only the trace is cleared.
    if (!e && !view->printPreview && DrawSelectionHandles(view)) ClearErrorTrace();
    RedrawTrackMarks(view, dc);
    // Undone only if a clip was really set, and after the overlays, so in preview the tracking
    // marks are kept to the printable area too.
    if (previewClip) RestoreDC(dc, previewClip);
    ClearErrorTrace();
    // Cleared before the paint ends, because the context is not valid after that.
    SetRenderDevice(ctx, 0, ctx->deviceFlags);
    ctx->window = 0;
    EndPaintWithPalette(window, &ps);
    RedrawDragFeedbackAfterPaint(window, ps.rcPaint);  // the paint wiped the drag's inverted outline there
    return 0;
}
