/*
 * Cuts a page into overlapping sheets of paper, answers questions about those tiles, and paints
 * the paper and the page-break shading. ComputeTilingFrom turns paper lengths into page units and
 * lays out each axis with LayOutTilesOnAxis. ComputePageTiling keeps the result in a block of the
 * render cache, for one sheet of one store at a time. The queries and the drawing work on a copy
 * of that record, so the block is open only briefly. Rows and columns count from 1 at the top
 * left, tile indexes from 0.
 */
#include "render/page_tiling.h"

#include <cmath>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "formula/functions/program_errors.h"
#include "geometry/shapes/shape_walk.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/kernel/crt.h"
#include "platform/kernel/handles.h"
#include "render/printer_device.h"
#include "render/render_cache.h"
#include "render/render_context.h"

namespace {

constexpr SHORT kLine = 32000;  // trace lines of this file: kLine + n
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

void (*g_windowOrigin)(HWND window, POINT* screen) = nullptr;

// Opens the tiling block of the cache (made when absent) into the tiling slot.
ErrorCode OpenTilingBlock(RenderContext* ctx, BlockRef** out) {
    *out = nullptr;
    DWORD* cache = ctx->renderCache;
    BlockRef* root = CacheRef(cache, kCacheRoot);
    if (!root) return kErrNoContext;
    // A slot that is already filled is returned as it is, with no count of its users, and
    // ReleaseTilingBlock empties it. Opens must therefore not be nested: release one before
    // calling anything that opens the block again.
    BlockRef* tiling = CacheRef(cache, kCacheTiling);
    if (!tiling) {
        ErrorCode e = OpenBlockByType(root, &tiling, kPageTilingType, 0);
        // Result 1 is taken as no such block yet. The new block is zeroed, so its valid field is 0
        // and ComputePageTiling fills it before serving it.
        if (e == 1) {
            e = CreateBlock(root, &tiling, kPageTilingType, kNoId, kNoIndex);
            if (!e) std::memset(tiling->address, 0, sizeof(PageTiling));
        }
        if (e) return Fail(e, __LINE__);
        cache[kCacheTiling] = AddressToHandle32(tiling);
    }
    *out = tiling;
    return 0;
}

void ReleaseTilingBlock(RenderContext* ctx) {
    BlockRef* tiling = CacheRef(ctx->renderCache, kCacheTiling);
    if (!tiling) return;
    // The pointer was taken from the slot above, because the slot's handle is given up and cleared
    // before the block itself is released.
    ReleaseHandle32(ctx->renderCache[kCacheTiling]);
    ctx->renderCache[kCacheTiling] = 0;
    ReleaseBlock(&tiling, nullptr, 0);
}

// Reads the tiling, computing it when needed, and releases the block.
ErrorCode ReadTiling(RenderContext* ctx, BlockRef* store, WORD sheet, PageTiling* out) {
    ErrorCode e = ComputePageTiling(ctx, store, sheet, out);
    return e;
}

ErrorCode WriteCurrentTile(RenderContext* ctx, WORD index) {
    BlockRef* block = nullptr;
    ErrorCode e = OpenTilingBlock(ctx, &block);
    if (e) return e;
    reinterpret_cast<PageTiling*>(block->address)->current = index;
    ReleaseTilingBlock(ctx);
    return 0;
}

// The edge codes run 1, 3, 2, 4 because GetTileEdge numbers left, right, top, bottom while a
// rectangle is stored left, top, right, bottom. Row and column count from 1.
void TileRect(const PageTiling& t, INT row, INT column, double* rect) {
    rect[0] = GetTileEdge(t, 1, row, column, 0);
    rect[1] = GetTileEdge(t, 3, row, column, 0);
    rect[2] = GetTileEdge(t, 2, row, column, 0);
    rect[3] = GetTileEdge(t, 4, row, column, 0);
}

// Only the last sheet adds its full paper size; the others add one step each. With 3 across, first
// -1.75, step 7.5 and paper 8.5, the right side is -1.75 + 15 + 8.5 = 21.75. Rows go down from the
// top, so the y terms are subtracted.
void AllTilesRect(const PageTiling& t, double* rect) {
    rect[0] = t.first[0];
    rect[1] = t.first[1];
    rect[2] = t.first[0] + (t.across - 1) * t.step[0] + t.paper[0];
    rect[3] = t.first[1] - (t.down - 1) * t.step[1] - t.paper[1];
}

INT Clamp(INT v, INT lo, INT hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// The origin is where the area inside the margins of the lowest sheet begins, with the page
// running from 0 to L; the paper edge lies nearMargin below it. The outputs are written only when
// no fault occurred.
ErrorCode LayOutTilesOnAxis(double L, double P, double farMargin, double nearMargin, WORD mode, double* origin,
                            double* step, INT* count) {
    double o = 0, s = 0;
    INT n = 1;
    UINT faults = FpGuard([&] {
        // E is what the margins take, A what is left of a sheet to print on. The tolerance of 1%
        // of the page length keeps a page that is a hair too long from needing a second sheet.
        double E = farMargin + nearMargin, A = P - E, eps = std::fabs(L * 0.01);
        // The margins leave nothing to print on, so dividing by A would be useless or fault. One
        // sheet is used, its paper edge at 0.
        if (P <= E || std::fabs(A) <= eps) {
            o = nearMargin;
        } else if (A >= L - eps) {
            // The page fits inside the margins of one sheet. The spare length A - L goes half
            // before the page, all before it, or all after it.
            o = mode == kTileCentred ? -(A - L) / 2 : mode == kTileFarAligned ? -(A - L) : 0;
        } else if (P >= L - eps) {
            // The page fits the paper but not inside the margins, so the paper itself is aligned
            // to the page. Adding nearMargin cancels its later subtraction: centred, the paper
            // edge ends at -(P - L) / 2.
            o = mode == kTileCentred ? nearMargin - (P - L) / 2
                                     : mode == kTileFarAligned ? nearMargin - (P - L) : nearMargin;
        } else {
            // With L = 20, P = 8.5 and margins of 0.5 each, A = 7.5 and 20 / 7.5 rounds up to 3
            // sheets. They cover 22.5, so over is 2.5 and a centred origin is -1.25.
            double c = std::ceil(L / A);
            // A page this many sheets long cannot be printed; the count stays countable.
            n = c < 1 ? 1 : c > 1e6 ? 1000000 : static_cast<INT>(c);
            // Sheets advance by the area inside the margins, not by the paper, so neighbouring
            // papers overlap by both margins. A single sheet has step 0, which later divisions
            // must check for.
            s = n > 1 ? A : 0;
            double over = n * A - L;
            o = mode == kTileCentred ? -over / 2 : mode == kTileFarAligned ? -over : 0;
        }
    });
    faults |= FpFaultsOfResult(o) | FpFaultsOfResult(s);
    if (ErrorCode e = ProgramErrorOfFaults(faults, 0.0)) return RaiseProgramError(e);
    *origin = o;
    *step = s;
    *count = n;
    return 0;
}

double TilingZoom(const TilingInputs& in) {
    const PrintSetupRecord& s = in.setup;
    if (!s.fitToPages) return s.zoom.value / 100.0;
    // The usable width of all the asked sheets over the scaled page width is the largest zoom that
    // fits across; the same is done for the height, and the smaller of the two satisfies both.
    double zx = ((in.paperWidth - s.left.value - s.right.value) * s.pagesAcross) / (in.pageWidth * in.ratio);
    double zy = ((in.paperHeight - s.top.value - s.bottom.value) * s.pagesDown) / (in.pageHeight * in.ratio);
    // Without the reduction the page would fill the sheets exactly, and rounding could push the
    // ceil in LayOutTilesOnAxis up by one. For a page 17 wide on 2 sheets with 7.5 usable, 15 / 17
    // * 0.999 gives L / A = 1.998, hence 2 sheets.
    return (zx < zy ? zx : zy) * 0.999;
}

ErrorCode ComputeTilingFrom(const TilingInputs& in, PageTiling* t) {
    const PrintSetupRecord& s = in.setup;
    double z = 0, k = 0;
    UINT faults = FpGuard([&] {
        z = TilingZoom(in);
        // One page unit takes k inches on paper, so dividing inches by k gives page units. A zoom
        // of 0.5 at ratio 1 makes paper 8.5 inches wide cover 17 units.
        k = in.ratio * z;
        t->zoom = z;
        t->paper[0] = in.paperWidth / k;
        t->paper[1] = in.paperHeight / k;
        t->border[0] = (in.paperWidth - in.printableWidth) / k / 2;
        t->border[1] = (in.paperHeight - in.printableHeight) / k / 2;
        t->margins[0] = s.left.value / k;
        t->margins[1] = s.right.value / k;
        t->margins[2] = s.top.value / k;
        t->margins[3] = s.bottom.value / k;
    });
    faults |= FpFaultsOfResult(k) | FpFaultsOfResult(t->paper[0]) | FpFaultsOfResult(t->paper[1]);
    // A negative scale divides without raising a fault but would give paper of negative size, so
    // it is turned into an error here.
    if (k <= 0 && !faults) faults = FP_FAULT_INVALID;
    if (ErrorCode e = ProgramErrorOfFaults(faults, 0.0)) return RaiseProgramError(e);
    // The record is packed: lay out into locals.
    double ox, oy, sx, sy;
    INT across, down;
    // The far end is the right on x but the top on y, since y grows upward. Hence the margins are
    // passed right, left and then top, bottom, and an uncentred page is far aligned on y to start
    // at the top.
    ErrorCode e = LayOutTilesOnAxis(in.pageWidth, t->paper[0], t->margins[1], t->margins[0],
                                    s.centerHorizontally ? kTileCentred : kTileLeftAligned, &ox, &sx, &across);
    if (!e)
        e = LayOutTilesOnAxis(in.pageHeight, t->paper[1], t->margins[2], t->margins[3],
                              s.centerVertically ? kTileCentred : kTileFarAligned, &oy, &sy, &down);
    if (e) return e;
    t->step[0] = sx;
    t->step[1] = sy;
    t->across = across;
    t->down = down;
    t->valid = 1;
    // A newly computed tiling puts the preview back on the first tile, as the old index may not
    // exist in the new layout.
    t->current = 0;
    t->first[0] = ox - t->margins[0];
    // Built from the bottom: oy less the bottom margin is the lower paper edge of the lowest row,
    // the paper height leads to its top, and the steps lead up to the top row.
    t->first[1] = (t->down - 1) * t->step[1] - t->margins[3] + oy + t->paper[1];
    return 0;
}

ErrorCode ComputePageTiling(RenderContext* ctx, BlockRef* store, WORD sheet, PageTiling* out) {
    if (!ctx || !CacheRef(ctx->renderCache, kCacheRoot)) return kErrNoContext;
    // The document is looked up before the block is opened, so these early returns have nothing to
    // release.
    const PrintDocumentServices* docs = PrintDocuments();
    DocumentRecord* document = docs && docs->DocumentOfStore ? docs->DocumentOfStore(store) : nullptr;
    if (!document) return kErrNoContext;
    BlockRef* block = nullptr;
    ErrorCode e = OpenTilingBlock(ctx, &block);
    if (e) return e;
    auto* t = reinterpret_cast<PageTiling*>(block->address);
    // The block holds one tiling, so all three must match. Asking for another sheet or store
    // replaces it, and its current tile with it.
    if (t->valid && t->sheet == sheet && t->store == RenderCacheKey(store)) {
        *out = *t;
        ReleaseTilingBlock(ctx);
        return 0;
    }
    TilingInputs in{};
    e = GetPageSize(store, sheet, &in.pageWidth, &in.pageHeight);
    // Both start at 1 so that the ratio below is still defined when GetPageSize has failed and the
    // scales are not read.
    double ps = 1, ds = 1;
    if (!e) e = GetSheetDrawingScale(store, sheet, &ps, nullptr, &ds, nullptr);
    in.ratio = ps / ds;
    PaperMetrics paper{};
    if (!e) e = ReferenceDevicePaper(document, &paper);
    if (!e) {
        in.paperWidth = paper.paperWidth;
        in.paperHeight = paper.paperHeight;
        in.printableWidth = paper.printableWidth;
        in.printableHeight = paper.printableHeight;
        GetDocumentPrintSetup(document, &in.setup);
        // Computed apart from the block, so a failure leaves the earlier contents of the block
        // untouched.
        PageTiling fresh{};
        e = ComputeTilingFrom(in, &fresh);
        if (!e) {
            fresh.sheet = sheet;
            fresh.store = RenderCacheKey(store);
            *t = fresh;
            *out = fresh;
        }
    }
    ReleaseTilingBlock(ctx);
    return e ? Fail(e, __LINE__) : 0;
}

void InvalidatePageTiling(RenderContext* ctx) {
    if (!ctx) return;
    BlockRef* block = nullptr;
    // Opening makes the block when there is none yet. Only the valid flag changes; the next
    // ComputePageTiling then computes everything again.
    if (OpenTilingBlock(ctx, &block) != 0) return;
    reinterpret_cast<PageTiling*>(block->address)->valid = 0;
    ReleaseTilingBlock(ctx);
}

double GetTileEdge(const PageTiling& t, int which, INT row, INT column, INT index) {
    // An index counts from 0 along the rows: index 7 with 3 across is 7 / 3 + 1 = row 3 and 7 % 3
    // + 1 = column 2.
    if (row < 0 || column < 0) {
        if (index < 0 || t.across <= 0) {
            row = column = 0;
        } else {
            row = index / t.across + 1;
            column = index % t.across + 1;
        }
    }
    double left = t.first[0] + (column - 1) * t.step[0];
    double top = t.first[1] - (row - 1) * t.step[1];
    switch (which) {
        case 1: return left;
        case 2: return left + t.paper[0];
        case 3: return top;
        default: return top - t.paper[1];
    }
}

ErrorCode GetTileBounds(RenderContext* ctx, BlockRef* store, WORD sheet, bool currentOnly, bool withoutBorder,
                        double* rect, INT* count) {
    PageTiling t;
    ErrorCode e = ReadTiling(ctx, store, sheet, &t);
    if (e) return e;
    double r[4];
    if (currentOnly)
        TileRect(t, t.current / t.across + 1, t.current % t.across + 1, r);
    else
        AllTilesRect(t, r);
    // The unprintable border is taken off the outer sides only, also when the rectangle spans all
    // tiles. The top moves down and the bottom up.
    if (withoutBorder) {
        r[0] += t.border[0];
        r[2] -= t.border[0];
        r[1] -= t.border[1];
        r[3] += t.border[1];
    }
    if (rect) std::memcpy(rect, r, sizeof r);
    if (count) *count = t.across * t.down;
    return 0;
}

void TileAtPointOf(const PageTiling& t, double x, double y, INT* index, INT* row, INT* column, double* rect) {
    double all[4];
    AllTilesRect(t, all);
    // The test is negated so that a NaN coordinate also counts as outside. The outer edges
    // themselves are inside, and rect is left as it was for a point outside.
    if (!(all[0] <= x && x <= all[2] && all[3] <= y && y <= all[1])) {
        *index = *row = *column = -1;
        return;
    }
    // Where papers overlap, the later tile wins: with first -1.75 and step 7.5, x = 6 gives
    // floor(7.75 / 7.5) + 1 = 2, though column 1 reaches 6.75. Step 0 must not be divided by.
    INT c = t.across == 1 || t.step[0] <= 0 ? 1 : static_cast<INT>(std::floor((x - t.first[0]) / t.step[0])) + 1;
    INT r = t.down == 1 || t.step[1] <= 0 ? 1 : static_cast<INT>(std::floor((t.first[1] - y) / t.step[1])) + 1;
    // The last sheet is longer than a step, so a point near its far edge computes one too many: x
    // = 21.5 gives column 4 of 3 and is brought back.
    c = Clamp(c, 1, t.across);
    r = Clamp(r, 1, t.down);
    *row = r;
    *column = c;
    *index = (r - 1) * t.across + c - 1;
    if (rect) TileRect(t, r, c, rect);
}

ErrorCode TileAtPoint(RenderContext* ctx, BlockRef* store, WORD sheet, double x, double y, INT* index, INT* row,
                      INT* column, double* rect) {
    PageTiling t;
    ErrorCode e = ReadTiling(ctx, store, sheet, &t);
    if (e) return e;
    TileAtPointOf(t, x, y, index, row, column, rect);
    return 0;
}

ErrorCode ClampTileIndex(RenderContext* ctx, BlockRef* store, WORD sheet, INT index, INT* out) {
    PageTiling t;
    ErrorCode e = ReadTiling(ctx, store, sheet, &t);
    if (e) return e;
    INT last = t.across * t.down - 1;
    *out = index < 0 ? t.current : index > last ? last : index;
    return 0;
}

ErrorCode MoveCurrentTile(RenderContext* ctx, BlockRef* store, WORD sheet, INT index, INT rowDelta, INT columnDelta,
                          INT* outIndex, INT* outRow, INT* outColumn) {
    PageTiling t;
    ErrorCode e = ReadTiling(ctx, store, sheet, &t);
    if (e) return e;
    INT last = t.across * t.down - 1;
    // A negative index means the tile now shown, as in ClampTileIndex.
    INT i = index < 0 ? t.current : index;
    if (i > last) i = last;
    INT row = i / t.across + 1, column = i % t.across + 1;
    // Moves stop at the sides and do not wrap: with 3 across and 2 down, index 2 stays put for one
    // column right, and one row down leads to index 5.
    if (columnDelta) column = Clamp(column + columnDelta, 1, t.across);
    if (rowDelta) row = Clamp(row + rowDelta, 1, t.down);
    i = (row - 1) * t.across + column - 1;
    // ReadTiling has just left this sheet's tiling in the block and released it, so the index is
    // stored with the tiling it belongs to. The outputs are set only after that succeeds.
    e = WriteCurrentTile(ctx, static_cast<WORD>(i));
    if (e) return e;
    if (outIndex) *outIndex = i;
    if (outRow) *outRow = row;
    if (outColumn) *outColumn = column;
    return 0;
}

bool PageBreakExclusions(RenderContext* ctx, const PageTiling& t, const double* update, std::vector<RECT>* out) {
    out->clear();
    INT index, r1, c1, r2, c2;
    TileAtPointOf(t, update[0], update[1], &index, &r1, &c1, nullptr);
    TileAtPointOf(t, update[2], update[3], &index, &r2, &c2, nullptr);
    // A corner of the update rectangle off the paper gives -1; the range is then widened to the
    // first or last row and column.
    if (r1 < 1) r1 = 1;
    if (c1 < 1) c1 = 1;
    if (r2 < 1) r2 = t.down;
    if (c2 < 1) c2 = t.across;
    // The limit counts all tiles, not just those in the update rectangle. The product is taken in
    // 64 bits because each count can reach a million.
    if (static_cast<long long>(t.across) * t.down > kMaxPageBreakTiles) return false;
    for (INT row = r1; row <= r2; ++row)
        for (INT column = c1; column <= c2; ++column) {
            // Between the neighbours' paper edges; an outer side keeps its margin.
            double left = column > 1 ? GetTileEdge(t, 2, row, column - 1, 0)
                                     : GetTileEdge(t, 1, row, column, 0) + t.margins[0];
            // With first -1.75, step 7.5 and paper 8.5, column 1 is excluded up to 5.75 and column
            // 2 from 6.75, which leaves the overlap between them to be shaded.
            double right = column < t.across ? GetTileEdge(t, 1, row, column + 1, 0)
                                             : GetTileEdge(t, 2, row, column, 0) - t.margins[1];
            double top = row > 1 ? GetTileEdge(t, 4, row - 1, column, 0) : GetTileEdge(t, 3, row, column, 0) - t.margins[2];
            double bottom = row < t.down ? GetTileEdge(t, 3, row + 1, column, 0)
                                         : GetTileEdge(t, 4, row, column, 0) + t.margins[3];
            RECT d;
            PageToDevice(ctx, left, top, &d.left, &d.top);
            PageToDevice(ctx, right, bottom, &d.right, &d.bottom);
            out->push_back(d);
        }
    return true;
}

void RegisterWindowScreenOrigin(void (*origin)(HWND window, POINT* screen)) { g_windowOrigin = origin; }

ErrorCode DrawPageBreaks(HDC dc, RenderContext* ctx, const RECT* update, BlockRef* store, WORD sheet) {
    PageTiling t;
    ErrorCode e = ReadTiling(ctx, store, sheet, &t);
    if (e) return e;
    double u[4];
    DeviceToPage(ctx, update->left, update->top, &u[0], &u[1]);
    DeviceToPage(ctx, update->right, update->bottom, &u[2], &u[3]);
    std::vector<RECT> excluded;
    if (!PageBreakExclusions(ctx, t, u, &excluded)) return 0;
    // RestoreDC later takes back the clipping, the brush origin and both colours in one go.
    int saved = SaveDC(dc);
    // With every tile area clipped out, one PatBlt over the whole update rectangle paints just the
    // strips.
    for (const RECT& r : excluded) ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
    // CreateBitmap wants each row padded to 16 bits, hence a WORD for every 8 pixels.
    static const WORD kChecks[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    HBITMAP bits = CreateBitmap(8, 8, 1, 1, kChecks);
    HBRUSH brush = bits ? CreatePatternBrush(bits) : 0;
    if (brush) {
        // The pattern stays put on the screen while the window scrolls.
        POINT origin{0, 0};
        if (g_windowOrigin) g_windowOrigin(ctx->window, &origin);
        // The remainder of a negative number is negative in C++, so 8 is added: -3 gives -3 + 8 =
        // 5. GDI applies the origin to the next brush selected, so this must come before
        // SelectObject.
        SetBrushOrgEx(dc, ((origin.x % 8) + 8) % 8, ((origin.y % 8) + 8) % 8, nullptr);
        // A monochrome pattern brush takes the background colour for its 1 bits and the text
        // colour for its 0 bits.
        SetBkColor(dc, rsvd_appcb.ColorGridForeground);
        SetTextColor(dc, rsvd_appcb.ColorPage);
        HGDIOBJ old = SelectObject(dc, brush);
        PatBlt(dc, update->left, update->top, update->right - update->left, update->bottom - update->top,
               0x00A50065);
        // A brush must be out of the device context before it is deleted.
        SelectObject(dc, old);
        DeleteObject(brush);
    }
    if (bits) DeleteObject(bits);
    RestoreDC(dc, saved);
    // The brush is already deleted; its handle only tells here whether it could be made.
    return brush ? 0 : Fail(kErrOutOfMemory, __LINE__);
}

namespace {
ErrorCode FillPaper(HDC dc, RenderContext* ctx, const double* r) {
    RECT d;
    PageToDevice(ctx, r[0], r[1], &d.left, &d.top);
    PageToDevice(ctx, r[2], r[3], &d.right, &d.bottom);
    HBRUSH brush = CreateSolidBrush(rsvd_appcb.ColorPage);
    if (!brush) return Fail(kErrOutOfMemory, __LINE__);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    // With a null pen GDI draws a rectangle one pixel smaller on the right and bottom, which the
    // added 1 makes up for.
    Rectangle(dc, d.left, d.top, d.right + 1, d.bottom + 1);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    return 0;
}
}  // namespace

ErrorCode DrawTiledPaper(HDC dc, RenderContext* ctx, BlockRef* store, WORD sheet) {
    double r[4];
    ErrorCode e = GetTileBounds(ctx, store, sheet, false, false, r, nullptr);
    return e ? e : FillPaper(dc, ctx, r);
}

ErrorCode DrawCurrentTilePaper(HDC dc, RenderContext* ctx, BlockRef* store, WORD sheet) {
    double r[4];
    ErrorCode e = GetTileBounds(ctx, store, sheet, true, false, r, nullptr);
    return e ? e : FillPaper(dc, ctx, r);
}
