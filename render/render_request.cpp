/*
 * Draws a page by walking its shapes with a RenderRequest that carries callbacks, clip and
 * context. For a member the walk asks the filter first, and a nonzero answer skips it; otherwise
 * the callback for its kind draws it through the registered drawing services, and groups walk
 * their own members under a pushed transform. The filter and the shape callback share one
 * file-level record, so a box entry read for culling is reused for drawing. A selection request
 * wraps the same filter and group callbacks and counts how deep it is inside wholly selected
 * groups.
 */
#include "render/render_request.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "formula/eval/cell_inheritance.h"
#include "geometry/shapes/drawing_scale.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "render/render_cache.h"
#include "render/render_context.h"
#include "sheet/sheet_cursor.h"

namespace {

// The sum must fit a SHORT: 32767 - 31150 leaves room for source lines up to 1617.
constexpr SHORT kLine = 31150;  // trace lines of this file: kLine + n
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

// Held by address, so the table must outlive its registration. While it is null, the shape and
// foreign object callbacks return kErrNoContext.
const ShapeDrawingServices* g_drawing = nullptr;

// The box entry the filter last let a shape through with: the walk calls the
// shape's callback right after, which hands it to the drawing. Any other
// filter call, the callback and the end of the page drop it.
struct FilteredShape {
    const RenderRequest* request = nullptr;
    const DWORD* cache = nullptr;
    WORD shape = 0;
    ShapeBoxEntry entry;
};
FilteredShape g_filteredShape;

const PageDrawingServices* g_page = nullptr;

constexpr WORD kGuideHasX = 0x400;
constexpr WORD kGuideHasY = 0x800;
constexpr WORD kGuideRow = 7;
constexpr WORD kMiscRow = 17;  // NonPrinting: bit 1 of the row's first byte

// The cast relies on the walk record being the first member of RenderRequest.
RenderRequest* RequestOf(ShapeWalkRecord* record) { return reinterpret_cast<RenderRequest*>(record); }

// Falls back to 96 when there is no screen DC or the device reports no positive value, so callers
// can divide the result without getting a negative size.
INT ScreenPixelsPerInch(int index) {
    HDC screen = GetDC(0);
    INT n = screen ? GetDeviceCaps(screen, index) : 96;
    if (screen) ReleaseDC(0, screen);
    return n > 0 ? n : 96;
}

// Paints a bar with the brush in the DC's text and background colours.
void PaintBar(HDC dc, HBRUSH brush, INT x, INT y, INT w, INT h) {
    UnrealizeObject(brush);
    HGDIOBJ old = SelectObject(dc, brush);
    PatBlt(dc, x, y, w, h, PATCOPY);
    SelectObject(dc, old);
}

}  // namespace

void RegisterShapeDrawingServices(const ShapeDrawingServices* services) { g_drawing = services; }
PLEXA_SERVICE_TABLE(ShapeDrawingServices, g_drawing);
void RegisterPageDrawingServices(const PageDrawingServices* services) { g_page = services; }
PLEXA_SERVICE_TABLE(PageDrawingServices, g_page);
const PageDrawingServices* RegisteredPageDrawingServices() { return g_page; }

// The request stores its own address as the filter's context, so it must stay where it was
// initialised; a copy would still filter through the original.
void InitRenderRequest(RenderRequest* r, RenderContext* ctx, DWORD printing) {
    std::memset(r, 0, sizeof *r);
    r->walk.direction = kWalkForward;
    r->walk.shape = DrawShapeCallback;
    r->walk.group = DrawGroupCallback;
    r->walk.guide = DrawGuideCallback;
    r->walk.foreign = DrawForeignCallback;
    r->walk.filter = FilterShapeCallback;
    r->walk.filterContext = r;
    r->context = ctx;
    r->printing = printing;
    r->page = -1;
}

void InitSelectionRenderRequest(SelectionRenderRequest* r, RenderContext* ctx, DWORD printing, BlockRef* selection) {
    std::memset(r, 0, sizeof *r);
    InitRenderRequest(&r->request, ctx, printing);
    r->request.walk.group = DrawSelectedGroupCallback;
    // The filter context set by the call above is the address of the inner request.
    // FilterSelectedCallback casts it to the outer record, so request must remain its first
    // member.
    r->request.walk.filter = FilterSelectedCallback;
    r->selection = selection;
    r->nesting = 0;
    r->savedGroup = DrawGroupCallback;
    r->savedFilter = FilterShapeCallback;
}

ErrorCode RenderPage(RenderRequest* r, BlockRef* store, WORD page, DWORD drawGuides, const double* clip) {
    r->page = static_cast<SHORT>(page);
    r->store = store;
    r->drawGuides = drawGuides;
    // With a null clip the request keeps the one it already has, which is all zeros after
    // InitRenderRequest.
    if (clip) std::memcpy(r->clip, clip, sizeof r->clip);
    GetPageShadowOffsetPixels(r->context, store, page, &r->shadow[0], &r->shadow[1]);
    DrawingScaleScope scale;
    const WalkStoreHandle handle(store);
    // Cleared before and after the walk because the record is matched by address: a later request
    // at the same address could otherwise pick up an old entry.
    g_filteredShape.request = nullptr;
    ErrorCode e = WalkSheetShapes(store, page, 0, &r->walk);
    g_filteredShape.request = nullptr;
    return e ? Fail(e, __LINE__) : 0;
}

ErrorCode DrawShapeCallback(SheetCursor* cursor, WORD shape, ShapeWalkRecord* record) {
    RenderRequest* r = RequestOf(record);
    // The record is copied and cleared before drawing starts, so one entry serves one shape at
    // most.
    const FilteredShape f = g_filteredShape;
    g_filteredShape.request = nullptr;
    if (!g_drawing || !g_drawing->DrawShape) return kErrNoContext;
    // The entry the filter has just read serves the drawing of its shape.
    std::optional<FilteredBoxEntry> held;
    // Request, shape and cache must all match; otherwise the shape is drawn without a held entry.
    // The held entry lives until DrawShape has returned.
    if (f.request == r && f.shape == shape && f.cache == r->context->renderCache) held.emplace(f.cache, shape, f.entry);
    return g_drawing->DrawShape(r->context, cursor->store, shape, r->page, r->shadow);
}

ErrorCode DrawForeignCallback(SheetCursor* cursor, WORD shape, ShapeWalkRecord* record) {
    RenderRequest* r = RequestOf(record);
    if (!g_drawing || !g_drawing->DrawForeignObject) return kErrNoContext;
    return g_drawing->DrawForeignObject(r->context, cursor->store, shape, r->shadow, 0);
}

ErrorCode DrawGroupCallback(SheetCursor* cursor, WORD shape, ShapeWalkRecord* record) {
    RenderRequest* r = RequestOf(record);
    // A failed push returns without a pop. After a successful one the pop runs even if the
    // transform or the members fail, which keeps the stack balanced for the next sibling; the
    // first error is the one returned.
    ErrorCode e = PushRenderTransform(r->context);
    if (e) return e;
    e = GetShapeLocalTransform(cursor, shape, r->context);
    if (!e) e = WalkSectionRows(cursor, shape, record);
    ErrorCode p = PopRenderTransform(r->context);
    return e ? e : p;
}

ErrorCode DrawGuideCallback(SheetCursor* cursor, WORD shape, ShapeWalkRecord* record) {
    RenderRequest* r = RequestOf(record);
    // Guides belong to the page being drawn: one met on another sheet is passed over without an
    // error.
    if (!r->drawGuides || cursor->sheet != static_cast<WORD>(r->page)) return 0;
    return DrawGuide(r->context, cursor->store, shape);
}

bool IsShapeNonPrinting(BlockRef* store, WORD shape) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    BYTE row[64];
    // The row is read with inheritance, so a value the shape takes from elsewhere counts too. A
    // sheet or row that cannot be read leaves the shape printing.
    bool non = SeekSheet(&c, shape) == 0 &&
               GetRowWithInheritance(&c, 1, kMiscRow, row, sizeof row, nullptr, nullptr) == 0 && (row[0] & 0x02);
    ReleaseSheetCursor(&c);
    return non;
}

DWORD FilterShapeCallback(WORD shape, WORD kind, WORD parent, void* context) {
    auto* r = static_cast<RenderRequest*>(context);
    g_filteredShape.request = nullptr;
    if (kind == kMemberGuide && parent != static_cast<WORD>(r->page)) return 1;
    // A nested list is no shape: only its members' extent (its entry) counts.
    const bool list = kind == kMemberNestedList;
    if (r->printing && !list && IsShapeNonPrinting(r->store, shape)) return 1;
    const DWORD* cache = r->context->renderCache;
    // Groups and nested lists ask for no layer state. Other kinds need the printable bit when
    // printing and the visible bit on screen.
    const BYTE layers = kind == kMemberGroup || list ? 0 : r->printing ? kLayerStatePrintable : kLayerStateVisible;
    double box[4];  // xmin, xmax, ymin, ymax
    bool hidden = false;
    ShapeBoxEntry entry;
    ErrorCode boxed = GetCachedShapeCulling(cache, shape, layers, &hidden, box, kind == kMemberShape ? &entry : nullptr);
    if (hidden) return 1;
    if (boxed != 0) return 0;  // no entry or no valid extent: drawn
    // A guide whose box is a single point is drawn as a cross, so its box grows by half a bar each
    // way. At 96 pixels per inch that is 96 / 4 / 2 = 12 pixels, as in DrawGuide; without it a
    // cross would vanish as soon as its centre left the clip. The absolute values are needed
    // because the y scale can be negative.
    if (kind == kMemberGuide && box[0] == box[1] && box[2] == box[3]) {
        double gx, gy;
        DeviceLengthToPageX(r->context, ScreenPixelsPerInch(LOGPIXELSX) / 4 / 2, &gx);
        DeviceLengthToPageY(r->context, ScreenPixelsPerInch(LOGPIXELSY) / 4 / 2, &gy);
        gx = std::fabs(gx);
        gy = std::fabs(gy);
        box[0] -= gx;
        box[1] += gx;
        box[2] -= gy;
        box[3] += gy;
    }
    const double* clip = r->clip;  // left, top, right, bottom
    // Page y runs upwards, so the clip's top is the larger y. The comparisons are strict and a box
    // that only touches the clip is kept: with a clip of 0, 11, 8.5, 0 a box from x 8.5 to 9 is
    // drawn and one from 9 to 10 is skipped.
    if (clip[2] < box[0] || clip[0] > box[1] || clip[3] > box[3] || clip[1] < box[2]) return 1;
    if (kind == kMemberShape) g_filteredShape = FilteredShape{r, cache, shape, entry};
    return 0;
}

// No selection, no registered lookup or no such item all give false. With groupTest a group that
// is listed only for its selected members is refused as well, while the plain test accepts it so
// that the walk can reach them.
bool IsDrawableSelectionItem(BlockRef* selection, WORD shape, bool groupTest) {
    WORD flags = 0;
    if (!selection || !g_page || !g_page->GetSelectionItem || g_page->GetSelectionItem(selection, shape, &flags) != 0)
        return false;
    WORD mask = groupTest ? (kSelectionNoDraw | kSelectionMembersOnly) : kSelectionNoDraw;
    return (flags & mask) == 0;
}

DWORD FilterSelectedCallback(WORD shape, WORD kind, WORD parent, void* context) {
    auto* s = static_cast<SelectionRenderRequest*>(context);
    // A group holding selected members is an item with the members-only bit;
    // a nested list is never an item, its members are.
    if (s->nesting == 0 && kind != kMemberNestedList && !IsDrawableSelectionItem(s->selection, shape, false))
        return 1;
    // The saved filter receives the same context pointer and reads it as a plain RenderRequest.
    return s->savedFilter ? s->savedFilter(shape, kind, parent, context) : 0;
}

ErrorCode DrawSelectedGroupCallback(SheetCursor* cursor, WORD shape, ShapeWalkRecord* record) {
    auto* s = reinterpret_cast<SelectionRenderRequest*>(record);
    bool whole = IsDrawableSelectionItem(s->selection, shape, true);
    // Raised before the members are walked, because their filter calls read it, and lowered again
    // even when drawing the group fails.
    if (whole) ++s->nesting;
    ErrorCode e = s->savedGroup ? s->savedGroup(cursor, shape, record) : 0;
    if (whole) --s->nesting;
    return e;
}

ErrorCode DrawGuide(RenderContext* ctx, BlockRef* store, WORD guide) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheetCell(&c, guide, 1, kGuideRow, kNoCell);
    double gx = 0, gy = 0;
    WORD flags = 0;
    // The row is packed: x in bytes 1 to 8, y in 10 to 17, flags in 18 and 19, hence the 20 bytes
    // and the memcpy from unaligned addresses. A shorter or unbound row leaves the flags 0, and no
    // bar is painted.
    if (!e && IsBoundRef(c.rowRef) && c.rowRef->size >= 20) {
        std::memcpy(&gx, c.rowRef->address + 1, sizeof gx);
        std::memcpy(&gy, c.rowRef->address + 10, sizeof gy);
        std::memcpy(&flags, c.rowRef->address + 18, sizeof flags);
    }
    // Released before the error check so that both outcomes let the cursor go; the values needed
    // have been copied out by now.
    ReleaseSheetCursor(&c);
    if (e) return Fail(e, __LINE__);
    if (!g_page || !g_page->GuideBrush) return kErrNoContext;
    INT px, py;
    PageToDevice(ctx, gx, gy, &px, &py);
    HDC dc = ctx->dc;
    SetBkColor(dc, rsvd_appcb.ColorGuideBackground);
    COLORREF fore = rsvd_appcb.ColorGuideForeground;
    // A failed layer lookup does not stop the guide: it is painted in the default colour and the
    // error is reported at the end.
    ErrorCode layer = 0;
    if (g_page->GetShapeLayerState) {
        BYTE state = 0, colour = 255;
        layer = g_page->GetShapeLayerState(store, guide, &state, &colour);
        if (!layer && (state & kLayerStateHasColour) && colour < 255 && g_page->GetDocumentColorRef)
            fore = g_page->GetDocumentColorRef(store, colour);
        if (layer) fore = rsvd_appcb.ColorGuideForeground;
    }
    SetTextColor(dc, fore);
    HBRUSH horizontal = g_page->GuideBrush(true), vertical = g_page->GuideBrush(false);
    RECT clip{};
    GetClipBox(dc, &clip);
    bool hasX = flags & kGuideHasX, hasY = flags & kGuideHasY;
    // A guide with both coordinates is a small cross, at 96 pixels per inch 24 pixels wide and
    // starting 12 left of the centre. With one coordinate it is a line across the whole clip box.
    if (hasX && hasY) {
        INT w = ScreenPixelsPerInch(LOGPIXELSX) / 4, h = ScreenPixelsPerInch(LOGPIXELSY) / 4;
        PaintBar(dc, horizontal, px - w / 2, py, w, 1);
        PaintBar(dc, vertical, px, py - h / 2, 1, h);
    } else if (hasY) {
        PaintBar(dc, horizontal, clip.left, py, clip.right - clip.left, 1);
    } else if (hasX) {
        PaintBar(dc, vertical, px, clip.top, 1, clip.bottom - clip.top);
    }
    return layer ? Fail(layer, __LINE__) : 0;
}
