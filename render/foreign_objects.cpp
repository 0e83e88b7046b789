/*
 * Draws foreign objects, the shapes that hold a picture, and works out their extents for the
 * render cache. The shape's rows are read into one info record, its transform is added to a pushed
 * matrix, and its frame and image rectangles are mapped to device polygons. On a screen device the
 * fill and picture are kept in an off-screen bitmap inside the shape's device geometry and copied
 * from there; without one they are drawn directly. The shadow and the frame line are drawn afresh
 * each time. Pictures are played by a registered service, with a crossed box where that is absent
 * or fails.
 */
#include "render/foreign_objects.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/base/service_tables.h"
#include "core/store/object_store.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/functions/program_errors.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/kernel/crt.h"
#include "platform/kernel/handles.h"
#include "platform/user/windows/window.h"
#include "render/pens_brushes.h"
#include "render/shape_drawing.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 31500;  // trace lines of this file: kLine + n
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

// Null until registered, and the table is kept by pointer, so it must outlive its use here.
const ForeignPictureServices* g_pictures = nullptr;

constexpr WORD kImageRow = 9;

// Copies the leading size bytes of the row, which may be inherited; size must not exceed the
// 512-byte buffer. A longer row is no error.
ErrorCode ReadRow(SheetCursor* c, WORD row, void* out, DWORD size) {
    BYTE buffer[512];
    ErrorCode e = GetRowWithInheritance(c, 1, row, buffer, sizeof buffer, nullptr, nullptr);
    if (e == kErrBufferTooSmall) e = 0;
    if (!e) std::memcpy(out, buffer, size);
    return e;
}

// Pushes on construction and pops on every way out.
struct TransformScope {
    RenderContext* ctx;
    // Zero when the push succeeded; only then does the destructor pop, so the holder must test
    // this before it draws.
    ErrorCode pushed;
    explicit TransformScope(RenderContext* c) : ctx(c), pushed(PushRenderTransform(c)) {}
    ~TransformScope() {
        if (!pushed) PopRenderTransform(ctx);
    }
};

// The shape's transform with its groups' flips and angles, after the current matrix.
ErrorCode ComposeTransform(RenderContext* ctx, const ForeignObjectInfo& info) {
    // Changes the current matrix and does not restore it, so the caller must hold a
    // TransformScope.
    XformRecord x = MakeXformRecordFromRow(info.transform);
    return ConcatShapeTransform(ctx, x);
}

// Must run before FillPolygon, which takes the brush colour from the DC's text colour. A colour
// that cannot be resolved becomes black in front and white behind.
void SelectFillColours(HDC dc, const RenderContext* ctx, BlockRef* store, BYTE fore, BYTE back) {
    COLORREF f, b;
    if (ResolveColour(&f, fore, ctx, store, true, 0, false)) f = RGB(0, 0, 0);
    if (ResolveColour(&b, back, ctx, store, false, 0, false)) b = RGB(255, 255, 255);
    SetTextColor(dc, f);
    SetBkColor(dc, b);
}

// The polygon filled with a pattern in the DC's colours, no pen.
ErrorCode FillPolygon(const RenderContext* ctx, HDC dc, BYTE pattern, const POINT points[5], bool align) {
    HBRUSH brush = 0;
    ErrorCode e = MakeFillBrush(&brush, pattern, GetTextColor(dc), ctx->resolutionX > kHighResPatternDpi);
    if (e) return e;
    if (!brush) return 0;
    if (align && !(ctx->deviceFlags & kDeviceColoursAsGiven)) AlignBrushToWindow(brush, ctx->window, dc);
    SetBkMode(dc, OPAQUE);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, points, 5);
    // Where the DC gave no old object back, a stock one is selected instead: the brush has to be
    // out of the DC before it is deleted.
    SelectObject(dc, oldPen ? oldPen : GetStockObject(BLACK_PEN));
    SelectObject(dc, oldBrush ? oldBrush : GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    return 0;
}

ErrorCode FillForeignFrame(const ForeignObjectInfo& info, const RenderContext* ctx, HDC dc, const POINT points[5]) {
    SelectFillColours(dc, ctx, info.store, info.fill.FillForegnd, info.fill.FillBkgnd);
    // The brush is aligned to the window only on the context's own DC; an off-screen bitmap has an
    // origin of its own.
    return FillPolygon(ctx, dc, info.fill.FillPattern, points, dc == ctx->dc);
}

RECT BoundsOf(const POINT p[5]) {
    RECT r{p[0].x, p[0].y, p[0].x, p[0].y};
    // The fifth point repeats the first and is skipped. Right and bottom are the largest corner
    // coordinates themselves, not one past them.
    for (int i = 1; i < 4; ++i) {
        r.left = std::min(r.left, p[i].x);
        r.right = std::max(r.right, p[i].x);
        r.top = std::min(r.top, p[i].y);
        r.bottom = std::max(r.bottom, p[i].y);
    }
    return r;
}

// The picture into the polygon, else the placeholder over its rectangle.
void PlayPicture(HDC dc, const ForeignObjectInfo& info, const POINT image[5]) {
    ErrorCode e = g_pictures && g_pictures->DrawPictureData
                      ? g_pictures->DrawPictureData(dc, info.store, info.shape, info.image.kind, image, info.tint)
                      : kErrNoContext;
    if (e) {
        RECT r = BoundsOf(image);
        DrawPicturePlaceholder(dc, r.left, r.top, r.right, r.bottom);
    }
}

void OffsetPolygon(const POINT in[5], INT dx, INT dy, POINT out[5]) {
    for (int i = 0; i < 5; ++i) out[i] = POINT{in[i].x + dx, in[i].y + dy};
}

bool IsScreen(const RenderContext* ctx) { return !(ctx->deviceFlags & (kDeviceColoursAsGiven | kDevicePrinter)); }

}  // namespace

void RegisterForeignPictureServices(const ForeignPictureServices* services) { g_pictures = services; }

ErrorCode PlayForeignPicture(HDC dc, BlockRef* store, WORD shape, const POINT image[5]) {
    ForeignObjectInfo info{};
    // Only a failure to read the rows is returned; a picture that cannot be played leaves the
    // placeholder and still gives 0.
    if (ErrorCode e = ReadForeignObjectInfo(store, shape, &info)) return e;
    PlayPicture(dc, info, image);
    return 0;
}
PLEXA_SERVICE_TABLE(ForeignPictureServices, g_pictures);

XformRecord MakeXformRecordFromRow(const TransformRow& row) { return XformFromTransformRow(row); }

// Looks only at the off-diagonal terms, so flips and a half turn, whose terms there are zero but
// for rounding, count as unrotated; a quarter turn does not.
bool IsMatrixUnrotated(const AffineMatrix& m) { return std::fabs(m.m01) < 1e-5 && std::fabs(m.m10) < 1e-5; }

ErrorCode ReadForeignObjectInfo(BlockRef* store, WORD shape, ForeignObjectInfo* out) {
    std::memset(out, 0, sizeof *out);
    out->shape = shape;
    out->store = store;
    out->tint = CLR_INVALID;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, shape);
    if (!e && (!IsBoundRef(c.sheetRef) || c.sheetRef->type != kSheetForeign)) e = kErrNotForeign;
    if (!e) e = ReadRow(&c, kImageRow, &out->image, sizeof out->image);
    if (!e) e = ReadRow(&c, 1, &out->transform, sizeof out->transform);
    if (!e) e = ReadRow(&c, 2, &out->line, sizeof out->line);
    if (!e) e = ReadRow(&c, 3, &out->fill, sizeof out->fill);
    BYTE state = 0, colour = 255;
    // The layer state the render cache reads, so that both agree.
    const RenderCacheShapeServices* layers = RegisteredRenderCacheShapeServices();
    if (!e && layers && layers->GetShapeLayerState && layers->GetShapeLayerState(store, shape, &state, &colour) == 0 &&
        (state & kLayerStateHasColour) && colour < 255) {
        out->line.LineColor = colour;
        // A blank context with explicit RGB resolves the tint independently of the device being
        // drawn on. If that fails the tint stays CLR_INVALID.
        RenderContext rgb{};
        rgb.deviceFlags = kDeviceExplicitRgb;
        COLORREF tint;
        if (ResolveColour(&tint, colour, &rgb, store, true, 0, true) == 0) out->tint = tint;
        // The layer's colour replaces the shape's own. With layer colour 4 the contrast is 1: fill
        // pattern 5 gets foreground 4 on background 1, while pattern 1 gets foreground 1 and keeps
        // its background. Layer colour 1 has contrast 0.
        BYTE contrast = colour == 1 ? 0 : 1;
        FillFormatBytes& f = out->fill;
        if (f.FillPattern != 1) {
            f.FillForegnd = colour;
            f.FillBkgnd = contrast;
        } else {
            f.FillForegnd = contrast;
        }
        // The shadow takes the two colours the other way round, so that it differs from the fill:
        // for layer colour 4, pattern 1 gets foreground 4, and other patterns foreground 1 on
        // background 4.
        if (f.ShdwPattern != 1) {
            f.ShdwForegnd = contrast;
            f.ShdwBkgnd = colour;
        } else {
            f.ShdwForegnd = colour;
        }
    }
    ReleaseSheetCursor(&c);
    return e;
}

ErrorCode FrameToDevicePolygon(const RenderContext* ctx, double x, double y, double w, double h, POINT out[5]) {
    // Corners run (x, y), (x + w, y), (x + w, y + h), (x, y + h), then the first again to close
    // the polygon.
    const double xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
    UINT faults = FpGuard([&] {
        for (int i = 0; i < 4; ++i) MapPointToDevice(ctx, xs[i], ys[i], &out[i].x, &out[i].y);
    });
    // The sums x + w and y + h were made before the guard, so their faults are gathered here.
    // After an error the polygon must not be used.
    for (int i = 0; i < 4; ++i) faults |= FpFaultsOfResult(xs[i]) | FpFaultsOfResult(ys[i]);
    out[4] = out[0];
    return faults ? Fail(kErrNoContext, __LINE__) : 0;
}

// Bounds the size of the off-screen bitmap: for an 800 x 600 client and viewport origin (0, 0) the
// area is -400..1200 by -300..900, at most 1600 x 1200 pixels. A rectangle wholly outside comes
// back empty or inverted, which the caller has to test.
RECT ClipToWorkArea(const RECT& rect, const RenderContext* ctx) {
    if (ctx->deviceFlags & kDeviceColoursAsGiven) return rect;
    RECT client{0, 0, ctx->deviceRect.right - ctx->deviceRect.left, ctx->deviceRect.bottom - ctx->deviceRect.top};
    if (ctx->window) GetClientRect(ctx->window, &client);
    POINT o{0, 0};
    GetViewportOrgEx(ctx->dc, &o);
    // The client area in the DC's coordinates, grown by half on every side.
    INT w = client.right - client.left, h = client.bottom - client.top;
    RECT area{client.left - o.x - w / 2, client.top - o.y - h / 2, client.right - o.x + w / 2,
              client.bottom - o.y + h / 2};
    return RECT{std::max(rect.left, area.left), std::max(rect.top, area.top), std::min(rect.right, area.right),
                std::min(rect.bottom, area.bottom)};
}

void DrawPicturePlaceholder(HDC dc, INT left, INT top, INT right, INT bottom) {
    HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Rectangle(dc, left, top, right, bottom);
    MoveToEx(dc, left, top, nullptr);
    // Rectangle leaves out its right and bottom edges, so the diagonals aim at the last pixel
    // inside.
    LineTo(dc, right - 1, bottom - 1);
    MoveToEx(dc, left, bottom - 1, nullptr);
    LineTo(dc, right - 1, top);
    if (pen) SelectObject(dc, pen);
    if (brush) SelectObject(dc, brush);
}

// True when, on some side, the clip passes the cached part and the object itself goes on there.
// With the cache from -400 and the object from -900, a clip from -450 needs a new image; if the
// object also began at -400 it would not.
bool ClipExceedsCachedArea(const RenderContext* ctx, const RECT& c, const RECT& full) {
    RECT clip{};
    GetClipBox(ctx->dc, &clip);
    return (clip.left < c.left && full.left < c.left) || (clip.top < c.top && full.top < c.top) ||
           (clip.right > c.right && full.right > c.right) || (clip.bottom > c.bottom && full.bottom > c.bottom);
}

// Returns 0 on each path: when no image can be made, hasImage stays 0 and the object is drawn
// directly. The old bitmap goes first, and the header's copy of its handle is cleared with it.
ErrorCode RefreshForeignImage(RenderContext* ctx, BlockRef* store, WORD shape, ShapeDeviceGeometry* g) {
    if (!IsScreen(ctx)) return 0;
    if (g->bitmap) DeleteObject(g->bitmap);
    g->bitmap = 0;
    g->hasImage = 0;
    auto* header = g->header ? reinterpret_cast<ShapeGeometryHeader*>(g->header->address) : nullptr;
    if (header) header->hasBitmap = header->bitmap = header->bitmapCurrent = 0;
    // A sheet its drawer knows to be of another type has no image to make.
    const WORD type = KnownShapeSheet::Find(ctx, store, shape).type;
    if (type != 0xFFFF && type != kSheetForeign) return 0;
    ForeignObjectInfo info;
    if (ReadForeignObjectInfo(store, shape, &info)) return 0;
    // The image is copied back opaque from a white ground, so an unfilled frame would hide what
    // lies behind it. It is cached only for a bitmap picture, and only if the service agrees.
    if (info.fill.FillPattern == 0 &&
        (info.image.kind != kPictureBitmap || !g_pictures || !g_pictures->CanCacheForeignImage ||
         !g_pictures->CanCacheForeignImage()))
        return 0;
    // The geometry was built under the shape's transform, now popped: map again.
    TransformScope scope(ctx);
    if (scope.pushed) return 0;
    POINT frame[5], image[5];
    const TransformRow& t = info.transform;
    if (ComposeTransform(ctx, info) || FrameToDevicePolygon(ctx, 0, 0, t.Width.value, t.Height.value, frame) ||
        FrameToDevicePolygon(ctx, info.image.ImgOffsetX.value, info.image.ImgOffsetY.value,
                             info.image.ImgWidth.value, info.image.ImgHeight.value, image))
        return 0;  // a fault while mapping: drawn directly
    RECT full = BoundsOf(frame);
    if (info.fill.FillPattern != 0) {
        // Turns the largest corner coordinates into exclusive edges: corners from 10 to 20 give
        // 10..21, 11 pixels wide.
        ++full.right;
        ++full.bottom;
    } else {
        RECT im = BoundsOf(image);
        // Unfilled, only the overlap of frame and image is kept: 0..100 and 50..150 give 50..100.
        // No overlap gives an empty size, caught below.
        full = RECT{std::max(full.left, im.left), std::max(full.top, im.top), std::min(full.right, im.right),
                    std::min(full.bottom, im.bottom)};
    }
    RECT r = ClipToWorkArea(full, ctx);
    INT w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return 0;
    bool partial = r.left != full.left || r.top != full.top || r.right != full.right || r.bottom != full.bottom;
    HDC mem = CreateCompatibleDC(ctx->dc);
    // Made to match the context's DC, since a new memory DC holds a monochrome bitmap and would
    // yield another.
    HBITMAP bitmap = mem ? CreateCompatibleBitmap(ctx->dc, w, h) : 0;
    if (!bitmap) {
        if (mem) DeleteDC(mem);
        return 0;
    }
    HGDIOBJ old = SelectObject(mem, bitmap);
    POINT f[5], im[5];
    OffsetPolygon(frame, -r.left, -r.top, f);
    OffsetPolygon(image, -r.left, -r.top, im);
    if (info.fill.FillPattern != 0) {
        FillForeignFrame(info, ctx, mem, f);
    } else {
        RECT all{0, 0, w, h};
        FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    PlayPicture(mem, info, im);
    // The bitmap must leave this DC, as it can be selected into only one at a time and drawing
    // selects it into another.
    SelectObject(mem, old);
    DeleteDC(mem);
    g->hasImage = 1;
    g->bitmap = bitmap;
    g->imageRect = r;
    g->partial = partial;
    g->fullRect = full;
    if (header) {
        header->hasBitmap = 1;
        header->bitmap = bitmap;
        header->bitmapCurrent = 1;
        header->bitmapRect = r;
        header->partialBitmap = partial;
        header->fullRect = full;
    }
    return 0;
}

void RefreshForeignImageIfNeeded(RenderContext* ctx, BlockRef* store, WORD shape, ShapeDeviceGeometry* g,
                                 bool rebuilt) {
    if (!IsScreen(ctx)) return;
    if (rebuilt) {
        RefreshForeignImage(ctx, store, shape, g);
        return;
    }
    // Without a rebuild, an object that has no image stays drawn directly. One that has it gets a
    // new image only if the bitmap handle is dead or a partial image no longer covers the clip.
    if (!g->hasImage) return;
    BITMAP bm;
    bool gone = !g->bitmap || GetObjectA(g->bitmap, sizeof bm, &bm) == 0;
    if (gone || (g->partial && ClipExceedsCachedArea(ctx, g->imageRect, g->fullRect)))
        RefreshForeignImage(ctx, store, shape, g);
}

namespace {
struct GeometryScope {
    ShapeDeviceGeometry g{};
    bool held = false;
    ~GeometryScope() {
        if (held) ReleaseShapeGeometry(&g);
    }
};
}  // namespace

ErrorCode DrawForeignObject(RenderContext* ctx, BlockRef* store, WORD shape, INT sx, INT sy, bool outlineOnly) {
    TransformScope scope(ctx);
    if (scope.pushed) return Fail(scope.pushed, __LINE__);
    ForeignObjectInfo info;
    ErrorCode e = ReadForeignObjectInfo(store, shape, &info);
    if (e) return Fail(e, __LINE__);
    // The device geometry (and with it the off-screen image) is made under
    // the parent's matrix; it appends the object's transform itself.
    GeometryScope geometry;
    if (!outlineOnly) {
        ShapeDrawRecord record{};
        // A failure here is not an error: held stays false, nothing is released, and the object is
        // drawn directly.
        geometry.held = PrepareShapeDeviceGeometry(&geometry.g, ctx, shape, &record, false, 0, false, store) == 0;
    }
    if ((e = ComposeTransform(ctx, info)) != 0) return Fail(e, __LINE__);
    const TransformRow& t = info.transform;
    POINT frame[5], image[5];
    if ((e = FrameToDevicePolygon(ctx, 0, 0, t.Width.value, t.Height.value, frame)) != 0) return e;
    if ((e = FrameToDevicePolygon(ctx, info.image.ImgOffsetX.value, info.image.ImgOffsetY.value,
                                  info.image.ImgWidth.value, info.image.ImgHeight.value, image)) != 0)
        return e;
    HDC dc = ctx->dc;
    if (outlineOnly) {
        // Corners 3 and 1 are (0, Height) and (Width, 0), so left and top come from the first
        // where the mapping turns y over.
        RECT r{frame[3].x, frame[3].y, frame[1].x, frame[1].y};
        if (g_pictures && g_pictures->DrawPictureOutline) g_pictures->DrawPictureOutline(dc, r);
        return 0;
    }
    const bool metafile = ctx->deviceFlags & kDeviceColoursAsGiven;
    if (info.fill.ShdwPattern != 0) {
        SelectFillColours(dc, ctx, store, info.fill.ShdwForegnd, info.fill.ShdwBkgnd);
        OffsetViewportOrgEx(dc, sx, sy, nullptr);
        e = FillPolygon(ctx, dc, info.fill.ShdwPattern, frame, !metafile);
        // Undone before the error is tested, so a failed fill does not leave the DC shifted.
        OffsetViewportOrgEx(dc, -sx, -sy, nullptr);
        if (e) return Fail(e, __LINE__);
    }
    const ShapeDeviceGeometry& g = geometry.g;
    if (geometry.held && g.hasImage && g.bitmap) {
        HDC mem = CreateCompatibleDC(dc);
        if (mem) {
            HGDIOBJ old = SelectObject(mem, g.bitmap);
            // The bitmap's pixel (0, 0) belongs at imageRect's corner, and it already holds both
            // fill and picture.
            BitBlt(dc, g.imageRect.left, g.imageRect.top, g.imageRect.right - g.imageRect.left,
                   g.imageRect.bottom - g.imageRect.top, mem, 0, 0, SRCCOPY);
            SelectObject(mem, old);
            DeleteDC(mem);
        }
    } else {
        // The fill shows at any angle; a picture plays only unrotated.
        if (info.fill.FillPattern != 0 && (e = FillForeignFrame(info, ctx, dc, frame)) != 0)
            return Fail(e, __LINE__);
        if (IsMatrixUnrotated(ctx->current)) PlayPicture(dc, info, image);
    }
    if (info.line.LinePattern != 0) {
        COLORREF colour;
        if (ResolveColour(&colour, info.line.LineColor, ctx, store, true, kPrintBlackLines, false))
            colour = RGB(0, 0, 0);
        INT width = 1;
        PageLengthToDeviceX(ctx, info.line.LineWeight.value, &width);
        HPEN pen = 0;
        INT made = width;
        e = MakeLinePen(&pen, &made, info.line.LinePattern, width, colour, ctx->deviceFlags & kDevicePrinter);
        // Unlike a missing brush, which just fills nothing, a missing pen is an error even when no
        // code came with it.
        if (e || !pen) return Fail(e ? e : kErrBadPen, __LINE__);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        // Gaps in a patterned line show what lies behind.
        SetBkMode(dc, TRANSPARENT);
        Polyline(dc, frame, 5);
        SelectObject(dc, metafile || !oldPen ? GetStockObject(BLACK_PEN) : oldPen);
        SelectObject(dc, metafile || !oldBrush ? GetStockObject(WHITE_BRUSH) : oldBrush);
        DeleteObject(pen);
    }
    return 0;
}

ErrorCode DrawForeignObjectEntry(RenderContext* ctx, BlockRef* store, WORD shape, const INT shadow[2], DWORD flags) {
    return DrawForeignObject(ctx, store, shape, shadow[0], shadow[1], flags & 1);
}

ErrorCode ComputeForeignFrame(RenderContext* ctx, const ForeignObjectInfo& info, ExtentRect* extent,
                              double* corners) {
    TransformScope scope(ctx);
    if (scope.pushed) return Fail(scope.pushed, __LINE__);
    ErrorCode e = ComposeTransform(ctx, info);
    if (e) return Fail(e, __LINE__);
    *extent = kEmptyExtent;
    const TransformRow& t = info.transform;
    // The fifth point is the pin. It is mapped into corners, which needs room for ten doubles when
    // given, but does not widen the extent.
    const double xs[5] = {0, t.Width.value, t.Width.value, 0, t.LocPinX.value};
    const double ys[5] = {0, 0, t.Height.value, t.Height.value, t.LocPinY.value};
    for (int i = 0; i < 5; ++i) {
        double x, y;
        TransformPoint(ctx, xs[i], ys[i], &x, &y);
        if (i < 4) AddPointToExtent(extent, x, y);
        if (corners) {
            corners[2 * i] = x;
            corners[2 * i + 1] = y;
        }
    }
    return 0;
}

ErrorCode CacheForeignExtent(RenderContext* ctx, SheetCursor* cursor, WORD shape, const double shadow[2],
                             ShapeBoxEntry* entry) {
    ForeignObjectInfo info;
    ErrorCode e = ReadForeignObjectInfo(cursor->store, shape, &info);
    if (e) return e;
    std::memcpy(entry->lineRow, &info.line, sizeof entry->lineRow);
    std::memcpy(entry->fillRow, &info.fill, sizeof entry->fillRow);
    // The entry's corners sit unaligned in the packed record.
    double corners[10];
    ExtentRect extent;
    if ((e = ComputeForeignFrame(ctx, info, &extent, corners)) != 0) return e;
    entry->extent = extent;
    std::memcpy(reinterpret_cast<BYTE*>(entry) + offsetof(ShapeBoxEntry, corners), corners, sizeof corners);
    // Half the line's weight lies outside the frame, so a weight of 0.02 widens each side by 0.01.
    const double m = info.line.LineWeight.value / 2;
    entry->extent.xmin -= m;
    entry->extent.xmax += m;
    entry->extent.ymin -= m;
    entry->extent.ymax += m;
    // The shadow widens one side on each axis, by its sign: an offset of (0.125, -0.125) adds
    // 0.125 to xmax and takes 0.125 from ymin.
    if (info.fill.ShdwPattern != 0 && shadow) {
        if (shadow[0] > 0) entry->extent.xmax += shadow[0];
        else entry->extent.xmin += shadow[0];
        if (shadow[1] > 0) entry->extent.ymax += shadow[1];
        else entry->extent.ymin += shadow[1];
    }
    return 0;
}
