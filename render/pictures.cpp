/*
 * Turns sheets into metafile pictures and bitmaps. Each path measures a frame in page units, fits
 * the mapping of a render context to it, draws, and then gives up the device. MakeMetafilePicture
 * and MakeSheetBitmaps create a context of their own and measure members in a second, scratch one.
 * RenderToMetafile borrows the view's context and caches instead, so it takes its device out again
 * and ForEachViewPage puts the shown page's cache back. The registered in-place size is the one
 * piece of state shared between calls, and it affects just frames of sheets without members.
 */
#include "render/pictures.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "geometry/shapes/shape_walk.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/memory.h"
#include "render/pens_brushes.h"
#include "render/printing.h"
#include "render/render_cache.h"
#include "render/render_context.h"
#include "render/render_request.h"
#include "sheet/render_cache_list.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr SHORT kLine = 32300;  // trace lines of this file: kLine + n
// The sum has to fit a SHORT, which ends at 32767, so 32300 leaves room for offsets up to 467;
// beyond that the reported value turns negative.
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

// An exact comparison works because the limit is a starting value left in a side, not a computed
// one. Either sign counts as still unset.
bool AtLimit(double v) { return std::fabs(v) == DBL_MAX; }

// The union of the cached boxes of a sheet's members (guides left out).
struct BoxWalk {
    // Has to stay the first member: the walk hands AddCachedBox a ShapeWalkRecord pointer, which
    // is cast back to the BoxWalk around it.
    ShapeWalkRecord walk;
    const DWORD* cache;
    ExtentRect extent;
};
ErrorCode AddCachedBox(SheetCursor*, WORD shape, ShapeWalkRecord* record) {
    auto* w = reinterpret_cast<BoxWalk*>(record);
    double b[4];
    // A shape without a cached box adds nothing, and the walk is still told 0, so one such shape
    // does not fail the measurement.
    if (GetCachedShapeBox(w->cache, shape, b, false) == 0) UnionExtent(&w->extent, ExtentRect{b[0], b[1], b[2], b[3]});
    return 0;
}

// What the sheet's members draw, measured through a temporary cache of the context.
ErrorCode MeasureDrawn(RenderContext* ctx, BlockRef* page, WORD sheet, ExtentRect* acc) {
    const PrintDocumentServices* docs = PrintDocuments();
    // A shape has no background of its own, and the IsBackgroundPage test ends the recursion after
    // one level. The background is measured and released first because it sets the scale and
    // caches of the same context, which the page then sets up again for itself.
    if (sheet == 0 && docs && docs->OpenBackgroundPage && !(docs->IsBackgroundPage && docs->IsBackgroundPage(page))) {
        BlockRef* background = nullptr;
        if (docs->OpenBackgroundPage(page, &background) == 0 && background) {
            ErrorCode e = MeasureDrawn(ctx, background, 0, acc);
            if (docs->ReleasePage) docs->ReleasePage(&background);
            if (e) return e;
        }
    }
    ErrorCode e = RemoveDrawingScale(ctx);
    if (!e) e = ApplyDrawingScale(ctx, page);
    if (!e) e = OpenRenderCacheBlocks(ctx);
    if (e) return e;
    e = UpdateRenderCache(ctx, page, sheet);
    // A result of 1 counts as success. Any other error skips the walk but still passes through the
    // releases below.
    if (e == 1) e = 0;
    BoxWalk w{};
    w.walk.direction = kWalkForward;
    w.walk.shape = w.walk.group = w.walk.foreign = AddCachedBox;
    w.cache = ctx->renderCache;
    w.extent = kEmptyExtent;
    if (!e) e = WalkSheetShapes(page, sheet, 0, &w.walk);
    ReleaseRenderCaches(ctx);
    ReleaseRenderShapeCache(ctx);
    if (!e) UnionExtent(acc, w.extent);
    return e;
}

bool SheetHasMembers(BlockRef* page, WORD sheet) {
    SheetCursor c;
    InitSheetCursor(&c, page, 0);
    // Finding row 0 of the member section is enough to know there is a member. The cursor is
    // released whichever way the search went.
    bool any = SeekSheetCell(&c, sheet, kSectionMembers, 0, kNoCell) == 0;
    ReleaseSheetCursor(&c);
    return any;
}

// The sheet's own box: the page size, or a shape's Width x Height.
ErrorCode SheetBox(BlockRef* page, WORD sheet, ExtentRect* out) {
    double w = 0, h = 0;
    if (sheet == 0) {
        ErrorCode e = GetPageSize(page, 0, &w, &h);
        if (e) return e;
    } else {
        SheetCursor c;
        InitSheetCursor(&c, page, 0);
        ErrorCode e = SeekSheetCell(&c, sheet, 1, 1, kNoCell);
        // The row is copied only when it is bound and long enough for a TransformRow. Otherwise
        // width and height stay 0 and the caller gets an empty box at the origin, not an error.
        if (!e && IsBoundRef(c.rowRef) && c.rowRef->size >= sizeof(TransformRow)) {
            TransformRow row;
            std::memcpy(&row, c.rowRef->address, sizeof row);
            w = row.Width.value;
            h = row.Height.value;
        }
        ReleaseSheetCursor(&c);
        if (e) return e;
    }
    *out = ExtentRect{0, w, 0, h};
    return 0;
}

void (*g_inPlaceSize)(double* width, double* height) = nullptr;

// The viewport at paper size: one inch of paper to dpi device units.
ErrorCode PaperViewport(RenderContext* ctx, BlockRef* page, INT originX, INT originY, INT extentX, INT extentY,
                        double pageX, double pageY, double pageExtentX, double pageExtentY) {
    // Paper values with the sheet given: the frame corner carried into paper units.
    ErrorCode e = SetRenderViewport(ctx, page, 0, 0, 1, 1, 0, 0, 1, 1);
    if (e) return e;
    // Takes page units to paper inches. With a page scale of 1 and a drawing scale of 48, r is
    // 1/48, so a corner at page x 96 lies at 2 on paper.
    double r = ctx->pageScale / ctx->drawingScale;
    return SetRenderViewport(ctx, page, originX, originY, extentX, extentY, pageX * r, pageY * r, pageExtentX * r,
                             pageExtentY * r);
}

}  // namespace

void RegisterInPlaceSize(void (*size)(double* width, double* height)) { g_inPlaceSize = size; }

// The order matters: unset sides are replaced first, so that the margin is added to ordinary
// numbers. An empty sheet becomes 0 to 1 both ways. With a drawing scale of 48 and a page scale of
// 1, k is 48 and the margin 0.75 page units, so the frame ends as -0.75 to 1.75. Page scale is a
// divisor and must not be 0.
ExtentRect FinishPictureFrame(const PictureFrameInputs& in) {
    ExtentRect f = in.measured;
    if (AtLimit(f.xmin)) f.xmin = 0;
    if (AtLimit(f.ymin)) f.ymin = 0;
    if (AtLimit(f.xmax)) f.xmax = 1;
    if (AtLimit(f.ymax)) f.ymax = 1;
    double k = in.drawingScale / in.pageScale;
    // Both in-place sides must be above 0. They replace the high sides only, converted from paper
    // inches to page units by k; a whole-box frame keeps its measured size.
    if (!in.wholeBox && in.noShapes && in.inPlaceWidth > 0 && in.inPlaceHeight > 0) {
        f.xmax = in.inPlaceWidth * k;
        f.ymax = in.inPlaceHeight * k;
    }
    f.xmin -= kPictureMargin * k;
    f.ymin -= kPictureMargin * k;
    f.xmax += kPictureMargin * k;
    f.ymax += kPictureMargin * k;
    return f;
}

ErrorCode ComputePictureFrame(BlockRef* page, WORD sheet, bool wholeBox, ExtentRect* frame) {
    PictureFrameInputs in{};
    in.measured = kEmptyExtent;
    in.wholeBox = wholeBox;
    // Read from sheet 0, so a shape's frame uses the scale of its page.
    ErrorCode e = GetSheetDrawingScale(page, 0, &in.pageScale, nullptr, &in.drawingScale, nullptr);
    if (e) return Fail(e, __LINE__);
    if (wholeBox) {
        e = SheetBox(page, sheet, &in.measured);
    } else {
        // Measuring changes a context's scale and caches. A scratch one keeps that away from the
        // caller's context, which in MakeMetafilePicture already has the metafile device set.
        RenderContext scratch;
        e = InitRenderContext(&scratch);
        if (!e) {
            e = MeasureDrawn(&scratch, page, sheet, &in.measured);
            FreeRenderContext(&scratch);
        }
    }
    if (e) return Fail(e, __LINE__);
    in.noShapes = !SheetHasMembers(page, sheet);
    // With nothing registered both sizes keep the 0 they were initialised with, which
    // FinishPictureFrame takes as no in-place size.
    if (g_inPlaceSize) g_inPlaceSize(&in.inPlaceWidth, &in.inPlaceHeight);
    *frame = FinishPictureFrame(in);
    return 0;
}

ErrorCode SetUpPictureMapping(RenderContext* ctx, BlockRef* page, HDC reference, const ExtentRect& frame, RECT* out) {
    INT dx = GetDeviceCaps(reference, LOGPIXELSX), dy = GetDeviceCaps(reference, LOGPIXELSY);
    if (dx <= 0 || dy <= 0) return Fail(kErrNoContext, __LINE__);
    ctx->resolutionX = dx;
    ctx->resolutionY = dy;
    ErrorCode e = PaperViewport(ctx, page, 0, 0, dx, dy, frame.xmin, frame.ymax, ctx->drawingScale / ctx->pageScale,
                                ctx->drawingScale / ctx->pageScale);
    if (e) return Fail(e, __LINE__);
    INT cx, cy;
    PageLengthToDeviceX(ctx, frame.xmax - frame.xmin, &cx);
    // The height goes in as ymin minus ymax, a negative length, because page y grows upward and
    // device y downward. For the same reason ymax is the top wherever corners are converted.
    PageLengthToDeviceY(ctx, frame.ymin - frame.ymax, &cy);
    // Just the window is recorded. The viewport is left to whoever plays the metafile, as
    // PlayMetafileInRect does, and that is what lets the picture scale to any rectangle.
    if (ctx->dc) {
        SetWindowOrgEx(ctx->dc, 0, 0, nullptr);
        SetWindowExtEx(ctx->dc, cx, cy, nullptr);
    }
    if (out) *out = RECT{0, 0, cx, cy};
    PageToDevice(ctx, frame.xmin, frame.ymax, &ctx->deviceRect.left, &ctx->deviceRect.top);
    PageToDevice(ctx, frame.xmax, frame.ymin, &ctx->deviceRect.right, &ctx->deviceRect.bottom);
    return 0;
}

// On success the block carries the metafile handle, so whoever takes the block must delete the
// metafile as well as free the memory. On failure the metafile still belongs to the caller.
ErrorCode MakeMetafilePictBlock(const RenderContext* ctx, HMETAFILE metafile, const ExtentRect& frame, HGLOBAL* out) {
    *out = 0;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
    if (!block) return Fail(kErrOutOfMemory, __LINE__);
    auto* pict = static_cast<METAFILEPICT*>(GlobalLock(block));
    pict->mm = MM_ANISOTROPIC;
    pict->hMF = metafile;
    double k = ctx->pageScale / ctx->drawingScale;
    double w = std::fabs(frame.xmax - frame.xmin) * k, h = std::fabs(frame.ymax - frame.ymin) * k;
    // Both sides shrink by one factor, which keeps the proportions. A 20 x 10 inch frame gives f =
    // 0.9 x 12.9004 / 20, about 0.5805, so the extents are 29490 and 14745, within the 32767
    // limit.
    if (w > kPictureLimit || h > kPictureLimit) {
        double f = 0.9 * std::fmin(kPictureLimit / w, kPictureLimit / h);
        w *= f;
        h *= f;
    }
    // Adding 0.5 before the cast rounds to the nearest unit; this holds because fabs made both
    // sides non-negative.
    pict->xExt = static_cast<INT>(w * 2540 + 0.5);
    pict->yExt = static_cast<INT>(h * 2540 + 0.5);
    GlobalUnlock(block);
    *out = block;
    return 0;
}

// The corners pass through the context's present mapping, so SetUpPictureMapping or
// FitExtentsToBitmap has to run on ctx first, with the same frame.
ErrorCode RenderSheetPicture(RenderContext* ctx, BlockRef* page, WORD sheet, const ExtentRect& frame) {
    RenderRequest request;
    InitRenderRequest(&request, ctx, 1);
    RECT rect;
    PageToDevice(ctx, frame.xmin, frame.ymax, &rect.left, &rect.top);
    PageToDevice(ctx, frame.xmax, frame.ymin, &rect.right, &rect.bottom);
    return RenderSheetWithBackground(&request, page, sheet, 0, &rect);
}

ErrorCode MakeMetafilePicture(BlockRef* page, WORD sheet, bool wholeBox, HDC reference, HGLOBAL* out, RECT* rect) {
    *out = 0;
    if (!reference || !page) return Fail(kErrNoContext, __LINE__);
    RenderContext* ctx = nullptr;
    ErrorCode e = CreateRenderContext(&ctx);
    if (e) return Fail(e, __LINE__);
    HDC dc = CreateMetaFileA(nullptr);
    if (!dc) {
        DestroyRenderContext(ctx);
        return Fail(kErrOutOfMemory, __LINE__);
    }
    WORD flags = 0;
    GetMetafileDrawingFlags(&flags);
    SetRenderDevice(ctx, dc, flags);
    ExtentRect frame;
    e = ComputePictureFrame(page, sheet, wholeBox, &frame);
    if (!e) e = SetUpPictureMapping(ctx, page, reference, frame, rect);
    if (!e) e = RenderSheetPicture(ctx, page, sheet, frame);
    // Closed even after an error, since closing is what ends the recording device and yields a
    // handle that can be deleted. The context outlives it because MakeMetafilePictBlock still
    // reads its scales.
    HMETAFILE metafile = CloseMetaFile(dc);
    if (!e && !metafile) e = kErrOutOfMemory;
    if (!e) e = MakeMetafilePictBlock(ctx, metafile, frame, out);
    if (e && metafile) DeleteMetaFile(metafile);
    DestroyRenderContext(ctx);
    return e ? Fail(e, __LINE__) : 0;
}

ErrorCode FitExtentsToBitmap(RenderContext* ctx, BlockRef* page, WORD width, WORD height, INT kind, ExtentRect frame) {
    INT inset = kind == kIconPlain ? 0 : 3;
    // Extents count the steps between pixels, one fewer than the pixels. A 32-pixel button gets 25
    // steps from pixel 3 to 28, leaving 3 pixels on both sides; a plain one runs from 0 to 31.
    // Buttons of 7 pixels or fewer are refused below.
    INT w = width - (kind == kIconPlain ? 1 : 7), h = height - (kind == kIconPlain ? 1 : 7);
    if (w <= 0 || h <= 0) return Fail(kErrNoContext, __LINE__);
    double fw = frame.xmax - frame.xmin, fh = frame.ymax - frame.ymin;
    ErrorCode e = PaperViewport(ctx, page, inset, inset, w, h, frame.xmin, frame.ymax, fw, fh);
    if (e) return Fail(e, __LINE__);
    // The limiting side fills the area; the other is centred.
    double ex = fw, ey = fh, t = w * fh / h;
    // t is the frame width that would fill the area at the frame's height. For a 4 x 2 frame in a
    // 25 x 25 area t is 2, so width limits: u becomes 4, and ymax rises by 1 to leave equal space
    // above and below.
    if (fw > t) {
        double u = h * fw / w;
        frame.ymax += (u - fh) / 2;
        ey = u;
    } else {
        frame.xmin -= (t - fw) / 2;
        ex = t;
    }
    e = PaperViewport(ctx, page, inset, inset, w, h, frame.xmin, frame.ymax, ex, ey);
    return e ? Fail(e, __LINE__) : 0;
}

void PaintBitmapBackground(HDC dc, WORD width, WORD height, INT kind, bool first) {
    POINT corners[2] = {{0, 0}, {width, height}};
    // The corners are device pixels, while FillRect takes logical units, so they are converted
    // through whatever mapping the dc has.
    DPtoLP(dc, corners, 2);
    RECT r{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    if (kind == kIconPlain) {
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(first ? BLACK_BRUSH : WHITE_BRUSH)));
        return;
    }
    COLORREF dark = kind == kIconButton ? RGB(128, 128, 128) : RGB(128, 128, 0);
    COLORREF light = kind == kIconButton ? RGB(192, 192, 192) : RGB(255, 255, 0);
    auto fill = [dc](RECT area, COLORREF colour) {
        HBRUSH b = CreateSolidBrush(colour);
        FillRect(dc, &area, b);
        DeleteObject(b);
    };
    // Each fill leaves an edge of the one before, as FillRect excludes the right and bottom sides.
    // With one unit per pixel and 32 pixels, a middle row comes out white at 0, dark at 1, light
    // from 2 to 29, white at 30 and dark at 31.
    fill(r, dark);
    fill(RECT{r.left, r.top, r.right - 1, r.bottom - 1}, RGB(255, 255, 255));
    fill(RECT{r.left + 1, r.top + 1, r.right - 2, r.bottom - 2}, dark);
    fill(RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, light);
}

ErrorCode MakeSheetBitmaps(BlockRef* page, WORD sheet, bool wholeBox, WORD width, WORD height, INT kind, HDC reference,
                           HBITMAP* first, HBITMAP* second) {
    if (first) *first = 0;
    if (second && second != first) *second = 0;
    RenderContext* ctx = nullptr;
    ErrorCode e = CreateRenderContext(&ctx);
    if (e) return Fail(e, __LINE__);
    HDC memory = CreateCompatibleDC(reference);
    if (!memory) {
        DestroyRenderContext(ctx);
        // This returns success with null bitmaps, and a failed bitmap creation is not an error
        // either, so callers have to test the handles too.
        return 0;  // no memory device: nothing to draw into
    }
    WORD flags = 0;
    GetDevicePaletteCaps(memory, &flags);
    SetRenderDevice(ctx, memory, static_cast<WORD>(flags | kDeviceExplicitRgb));
    HBITMAP one = first ? CreateCompatibleBitmap(reference, width, height) : 0;
    // When both outputs are the same variable, two is the same handle as one. The comparisons
    // further down keep it from being drawn, deleted or stored twice.
    HBITMAP two = !second ? 0 : second == first ? one : CreateCompatibleBitmap(reference, width, height);
    ExtentRect frame = kEmptyExtent;
    if (wholeBox) {
        e = SheetBox(page, sheet, &frame);
    } else {
        RenderContext scratch;
        e = InitRenderContext(&scratch);
        if (!e) {
            e = MeasureDrawn(&scratch, page, sheet, &frame);
            FreeRenderContext(&scratch);
        }
        // This frame does not go through FinishPictureFrame, so it gets no margin or in-place
        // size; a sheet that draws nothing needs its unit square from here.
        if (!e && !IsProperExtent(frame)) frame = ExtentRect{0, 1, 0, 1};
    }
    if (!e) e = FitExtentsToBitmap(ctx, page, width, height, kind, frame);
    auto draw = [&](HBITMAP bitmap, bool isFirst) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        if (!old) return ErrorCode{0};  // a bitmap that cannot be selected stays undrawn
        if (isFirst ? bitmap != two : true) PaintBitmapBackground(memory, width, height, kind, isFirst);
        ErrorCode r = RenderSheetPicture(ctx, page, sheet, frame);
        // A bitmap still selected into a device cannot be deleted or selected elsewhere, so the
        // old one goes back before the result is returned.
        SelectObject(memory, old);
        return r;
    };
    if (!e && one) e = draw(one, true);
    if (!e && two && two != one) e = draw(two, false);
    DeleteDC(memory);
    DestroyRenderContext(ctx);
    if (e) {
        if (one) DeleteObject(one);
        if (two && two != one) DeleteObject(two);
        return Fail(e, __LINE__);
    }
    if (first) *first = one;
    if (second && second != first) *second = two;
    return 0;
}

namespace {

// Visits every entry of the view's list with its cache attached, then puts
// the shown page's cache back; the first error of the visits.
template <typename F>
ErrorCode ForEachViewPage(PictureView* view, F visit) {
    // An entry's key is both its name in the list and the handle of its page. The shown page's key
    // is kept so that its cache can be found again at the end.
    DWORD shownKey = RenderCacheKey(view->shown);
    ErrorCode first = 0;
    RenderCacheEntry* entry = AttachFirstRenderCache(view->pages, shownKey, view->context);
    DWORD current = entry ? entry->key : shownKey;
    while (entry) {
        BlockRef* page = static_cast<BlockRef*>(Handle32ToAddress(entry->key));
        // A key that leads to no page is recorded as an error, and the loop still goes on to the
        // remaining entries.
        ErrorCode e = page ? visit(page, entry->tag) : ErrorCode{kErrNullRef};
        if (e && !first) first = e;
        current = entry->key;
        entry = AttachNextRenderCache(view->pages, entry, view->context);
    }
    // current names the last entry visited. If that is the shown page, or the list was empty, the
    // right cache is already attached.
    if (current != shownKey) {
        DetachRenderCache(view->pages, current, view->context);
        AttachRenderCache(view->pages, shownKey, view->context);
    }
    return first;
}

}  // namespace

ErrorCode ComputeViewExtents(PictureView* view, ExtentRect* out) {
    *out = kEmptyExtent;
    ExtentRect pages = kEmptyExtent;
    // The cache pointer is read from the context inside the visit, because each step attaches
    // another page's cache. Boxes come from the caches as they are, without an update. If a page
    // fails, out stays empty and the partial union is dropped.
    ErrorCode e = ForEachViewPage(view, [&](BlockRef* page, WORD sheet) -> ErrorCode {
        BoxWalk w{};
        w.walk.direction = kWalkForward;
        w.walk.shape = w.walk.group = w.walk.foreign = AddCachedBox;
        w.cache = view->context->renderCache;
        w.extent = kEmptyExtent;
        ErrorCode r = WalkSheetShapes(page, sheet, 0, &w.walk);
        if (!r) UnionExtent(&pages, w.extent);
        return r;
    });
    if (e) return Fail(e, __LINE__);
    *out = pages;
    return 0;
}

ErrorCode RenderToMetafile(PictureView* view, WORD sheet, bool wholeBox, HDC reference, HGLOBAL* out) {
    *out = 0;
    if (!reference || !view || !view->context || !view->shown) return Fail(kErrNoContext, __LINE__);
    HDC dc = CreateMetaFileA(nullptr);
    if (!dc) return Fail(kErrOutOfMemory, __LINE__);
    RenderContext* ctx = view->context;
    WORD flags = 0;
    GetMetafileDrawingFlags(&flags);
    SetRenderDevice(ctx, dc, flags);
    RenderRequest request;
    InitRenderRequest(&request, ctx, 1);
    PictureFrameInputs in{};
    in.wholeBox = wholeBox;
    in.measured = kEmptyExtent;
    ErrorCode e = GetSheetDrawingScale(view->shown, 0, &in.pageScale, nullptr, &in.drawingScale, nullptr);
    if (!e) e = wholeBox ? SheetBox(view->shown, sheet, &in.measured) : ComputeViewExtents(view, &in.measured);
    ExtentRect frame{};
    RECT rect{};
    if (!e) {
        in.noShapes = !SheetHasMembers(view->shown, sheet);
        if (g_inPlaceSize) g_inPlaceSize(&in.inPlaceWidth, &in.inPlaceHeight);
        frame = FinishPictureFrame(in);
        e = SetUpPictureMapping(ctx, view->shown, reference, frame, nullptr);
        // The frame is kept as a device rectangle because the pages may differ in scale. Each
        // visit turns it back into page units after applying its own page's scale, so all pages
        // share one clip area on the device.
        PageToDevice(ctx, frame.xmin, frame.ymax, &rect.left, &rect.top);
        PageToDevice(ctx, frame.xmax, frame.ymin, &rect.right, &rect.bottom);
    }
    // Each page is drawn even when one before it failed.
    if (!e)
        e = ForEachViewPage(view, [&](BlockRef* page, WORD pageSheet) -> ErrorCode {
            ErrorCode r = RemoveDrawingScale(ctx);
            if (!r) r = ApplyDrawingScale(ctx, page);
            if (r) return r;
            double clip[4];
            DeviceToPage(ctx, rect.left, rect.top, &clip[0], &clip[1]);
            DeviceToPage(ctx, rect.right, rect.bottom, &clip[2], &clip[3]);
            BYTE pageUnit, drawingUnit;
            // If the page's units cannot be read, the current ones stay and the page is still
            // drawn.
            if (GetSheetDrawingScale(page, pageSheet, nullptr, &pageUnit, nullptr, &drawingUnit) == 0)
                SetCurrentUnits(drawingUnit, pageUnit);
            return RenderPage(&request, page, pageSheet, 0, clip);
        });
    HMETAFILE metafile = CloseMetaFile(dc);
    // The view's context lives on after this call, so it must not keep the device that
    // CloseMetaFile has just ended.
    SetRenderDevice(ctx, 0, flags);
    if (!e && !metafile) e = kErrOutOfMemory;
    if (!e) e = MakeMetafilePictBlock(ctx, metafile, frame, out);
    if (e && metafile) DeleteMetaFile(metafile);
    return e ? Fail(e, __LINE__) : 0;
}

ErrorCode MakeDocumentPreviewPicture(DocumentRecord* document, HGLOBAL* picture) {
    *picture = 0;
    if (!document || !document->pageList) return kErrNullRef;
    BlockRef* page = nullptr;
    ErrorCode e = OpenBlockByIndex(document->pageList, &page, 0, 0);
    if (e) return e;
    // The screen serves only as the source of resolution; drawing goes to the metafile. The screen
    // dc and the page are given back whatever the result.
    HDC screen = GetDC(0);
    e = MakeMetafilePicture(page, 0, true, screen, picture, nullptr);
    ReleaseDC(0, screen);
    ReleaseBlock(&page, nullptr, 0);
    return e;
}
