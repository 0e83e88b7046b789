#include "render/shape_drawing.h"

#include <cstring>
#include <utility>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "core/store/object_store.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/functions/program_errors.h"
#include "geometry/base/geom_context.h"
#include "geometry/shapes/geom_shape.h"
#include "geometry/shapes/geometry_rows.h"
#include "geometry/base/point_sinks.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/crt.h"
#include "platform/kernel/handles.h"
#include "render/foreign_objects.h"
#include "render/kept_geometry.h"
#include "render/patterned_lines.h"
#include "render/pens_brushes.h"
#include "render/render_context.h"
#include "render/render_request.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr SHORT kLine = 31300;  // trace lines of this file: kLine + n
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

const ShapeTextDrawing* g_text = nullptr;
const DocumentColourServices* g_colours = nullptr;

constexpr WORD kMaxRows = 0xFFFE;
constexpr WORD kShadowTextFlags = 16;  // the text in one colour

// The first colours of a new document, for a store whose table is not known.
constexpr BYTE kStandardColours[][4] = {{0, 0, 0, 0},   {255, 255, 255, 0}, {255, 0, 0, 0},   {0, 255, 0, 0},
                                        {0, 0, 255, 0}, {255, 255, 0, 0},   {255, 0, 255, 0}, {0, 255, 255, 0}};

// Runs fn with floating-point faults recorded; a fault is the program's error.
template <typename Fn>
ErrorCode Guard(Fn fn) {
    ErrorCode inner = 0;
    UINT faults = FpGuard([&] { inner = fn(); });
    if (inner) return inner;
    return ProgramErrorOfFaults(faults, 0.0);
}

ErrorCode AppendMapped(const RenderContext* ctx, BlockRef* list, double x, double y) {
    INT dx, dy;
    MapPointToDevice(ctx, x, y, &dx, &dy);
    return AppendPointItem(list, dx, dy);
}

// A closed outline of the box (0, 0)..(w, h) through the current matrix.
ErrorCode AppendBoxOutline(const RenderContext* ctx, BlockRef* list, double x0, double y0, double x1, double y1) {
    const double xs[5] = {x0, x1, x1, x0, x0}, ys[5] = {y0, y0, y1, y1, y0};
    for (int i = 0; i < 5; ++i)
        if (ErrorCode e = AppendMapped(ctx, list, xs[i], ys[i])) return e;
    return 0;
}

double CellValue(const BYTE* row, int cell) {
    double v;
    std::memcpy(&v, row + 9 * cell + 1, sizeof v);
    return v;
}

// The X and Y cells (the first two) of every row of a section, mapped into
// the list of the set (made at the first row).
ErrorCode CollectRowPoints(SheetCursor* cursor, const RenderContext* ctx, BYTE section, WORD firstRow,
                           ShapeDeviceGeometry* g, WORD list, WORD* count) {
    if (count) *count = 0;
    BYTE row[256];
    for (WORD r = firstRow; r < kMaxRows; ++r) {
        ErrorCode e = GetRowWithInheritance(cursor, section, r, row, sizeof row, nullptr, nullptr);
        if (e == kErrBufferTooSmall) e = 0;
        if (e) return e == 1 || e == kErrNoContext ? 0 : e;
        if ((e = AppendMapped(ctx, GeometryList(g, list), CellValue(row, 0), CellValue(row, 1))) != 0) return e;
        if (count) ++*count;
    }
    return 0;
}

bool TextShows(const ShapeDrawRecord& info) { return info.hasText && !(info.miscFlags & kMiscHideText); }

ErrorCode CollectTextExtentOutline(RenderContext* ctx, const ShapeDrawRecord& info, ShapeDeviceGeometry* g, WORD stop) {
    if (!TextShows(info) || !g_text || !g_text->GetTextBlockExtent) return 0;
    double x[4] = {0, 0, 0, 0};  // left, right, top, bottom
    ErrorCode e = g_text->GetTextBlockExtent(ctx, info, x);
    if (e) return e;
    if ((e = PushRenderTransform(ctx)) != 0) return e;
    double angle;
    e = SetTextLayoutTransform(ctx, &angle, info, stop);
    if (!e) e = Guard([&] { return AppendBoxOutline(ctx, GeometryList(g, kTextExtentOutline), x[0], x[2], x[1], x[3]); });
    ErrorCode p = PopRenderTransform(ctx);
    return e ? e : p;
}

ErrorCode CollectTextBlockOutline(RenderContext* ctx, const ShapeDrawRecord& info, ShapeDeviceGeometry* g) {
    if (info.hasText && (info.miscFlags & kMiscHideText)) return 0;
    BlockRef* list = GeometryList(g, kTextBlockOutline);
    if (!info.textTransformRead)
        return Guard([&] {
            return AppendBoxOutline(ctx, list, 0, 0, info.transform.Width.value, info.transform.Height.value);
        });
    ErrorCode e = PushRenderTransform(ctx);
    if (e) return e;
    e = ConcatTransformRow(ctx, info.textTransform);
    if (!e)
        e = Guard([&] {
            return AppendBoxOutline(ctx, list, 0, 0, info.textTransform.Width.value, info.textTransform.Height.value);
        });
    ErrorCode p = PopRenderTransform(ctx);
    return e ? e : p;
}

// A poly-polyline sink into a pair of lists of the set, each made when it is
// first written: a line end drawn as an outline alone leaves the fill lists
// unmade, and readers take a list that is not there as an empty one.
class ListPairSink : public CPolyPolylineSink {
public:
    explicit ListPairSink(ShapeDeviceGeometry* g) : g_(g) {}
    void Use(WORD points, WORD counts) {
        points_ = points;
        counts_ = counts;
        SetBuffers(g_->lists[points], g_->lists[counts]);
    }
    ErrorCode AddPoint(CGeomPoint p, double t) override {
        if (!pointBuffer && !(pointBuffer = Made(points_))) return kErrNullRef;
        return CPolyPolylineSink::AddPoint(p, t);
    }
    ErrorCode EndFigure() override {
        if (!countBuffer && !(countBuffer = Made(counts_))) return kErrNullRef;
        return CPolyPolylineSink::EndFigure();
    }
    ErrorCode CancelFigure() override {
        if (pointBuffer) return CPolyPolylineSink::CancelFigure();
        figurePoints = 0;
        return 0;
    }
    // A list could not be made (the set's failure, whatever the path made of it).
    bool Failed() const { return failed_; }

private:
    BlockRef* Made(WORD list) {
        BlockRef* l = GeometryList(g_, list);
        if (!l) failed_ = true;
        return l;
    }
    ShapeDeviceGeometry* g_;
    WORD points_ = 0, counts_ = 0;
    bool failed_ = false;
};

// Line ends drawn into the arrowhead lists; the path is shortened under them.
ErrorCode AddArrowheads(IGeomContext* gctx, const ShapeDrawRecord& info, IGeomPath* path, ShapeDeviceGeometry* g) {
    if (!info.line.BeginArrow && !info.line.EndArrow) return 0;
    ListPairSink outline(g), fill(g);
    outline.Use(kArrowOutlinePoints, kArrowOutlineCounts);
    fill.Use(kArrowFillPoints, kArrowFillCounts);
    const BYTE kinds[2] = {info.line.BeginArrow, info.line.EndArrow};
    for (INT end = 0; end < 2; ++end) {
        if (!kinds[end]) continue;
        HRESULT hr = path->AddArrowhead(gctx, end, kinds[end], info.line.arrowSize, info.line.LineWeight.value,
                                        &outline, &fill);
        if (outline.Failed() || fill.Failed()) return kErrNullRef;
        if (FAILED(hr)) return kErrGeomUnsupported;
    }
    return 0;
}

ErrorCode BuildSections(RenderContext* ctx, const ShapeDrawRecord& info, SheetCursor* cursor,
                        ShapeDeviceGeometry* g, bool drawnOnly, bool boxValid) {
    // The geometry read for the shape's box in this pass, or read now. A
    // drawing from the kept record has found the box valid already (boxValid).
    IGeomShape* shape = TakeKeptShapeGeometry(ctx->renderCache, info.sheetId, boxValid);
    IGeomContext* gctx = nullptr;
    // The cursor is put on the sheet here when the caller left that to the
    // geometry's read.
    ErrorCode e = shape ? 0 : SeekSheet(cursor, info.sheetId);
    if (!shape && !e) e = CreateShapeGeometry(&info, cursor, &shape);
    if (!e) e = AcquireGeomContext(ctx, &gctx);
    ListPairSink sink(g);
    for (INT i = 0; !e && i < shape->GetPathCount(); ++i) {
        BYTE section = static_cast<BYTE>(i + 10);
        // An empty path (made on demand) is drawn only where its section is,
        // and then only gives that section's vertices: it has no outline or
        // line ends, and its lists are made only when written.
        if (IsUnreadPath(shape, i) &&
            (drawnOnly || !(SeekSheet(cursor, info.sheetId) == 0 && SeekSection(cursor, section) == 0)))
            continue;
        IGeomPath* path = shape->GetPath(i);
        if (!path) continue;
        // A path that was read came from a section of the shape's own (Geometry
        // rows are never inherited): only the vertices, read from the
        // section's rows, need the cursor there.
        if (!path->GetHidden() &&
            (drawnOnly || (SeekSheet(cursor, info.sheetId) == 0 && SeekSection(cursor, section) == 0))) {
            if (!drawnOnly) {
                WORD vertices = 0;
                e = CollectRowPoints(cursor, ctx, section, 1, g, kVertexPoints, &vertices);
                if (!e) e = AppendCountItem(GeometryList(g, kVertexCounts), vertices);
            }
            const bool filled = path->GetFilled();
            if (!e && !filled) e = AddArrowheads(gctx, info, path, g);
            if (!e) {
                sink.Use(filled ? kFillPoints : kLinePoints, filled ? kFillCounts : kLineCounts);
                e = path->FlattenPath(gctx, &sink);
                if (sink.Failed()) e = kErrNullRef;
            }
        }
        path->Release();
    }
    if (gctx) gctx->Release();
    if (shape) shape->Release();
    return e;
}

}  // namespace

void RegisterShapeTextDrawing(const ShapeTextDrawing* services) { g_text = services; }
PLEXA_SERVICE_TABLE(ShapeTextDrawing, g_text);
const ShapeTextDrawing* RegisteredShapeTextDrawing() { return g_text; }
void RegisterDocumentColourServices(const DocumentColourServices* services) { g_colours = services; }
PLEXA_SERVICE_TABLE(DocumentColourServices, g_colours);

void ReadDeviceList(const BlockRef* points, const BlockRef* counts, DeviceList* out) {
    WORD n = PointItemCount(points);
    out->points.resize(n);
    out->counts.clear();
    for (WORD i = 0; i < n; ++i) {
        DevicePoint p = PointItemAt(points, i);
        out->points[i] = POINT{p.x, p.y};
    }
    if (counts && IsBoundRef(counts) && counts->size >= 2) {
        WORD m;
        std::memcpy(&m, counts->address, sizeof m);
        DWORD room = (counts->size - 2) / sizeof(INT);
        if (m > room) m = static_cast<WORD>(room);
        out->counts.resize(m);
        if (m) std::memcpy(out->counts.data(), counts->address + 2, m * sizeof(INT));
        // Counts that run past the points are cut to what is there.
        size_t left = out->points.size();
        for (INT& c : out->counts) {
            if (c < 0) c = 0;
            if (static_cast<size_t>(c) > left) c = static_cast<INT>(left);
            left -= c;
        }
    }
}

DeviceList ReadDeviceList(const BlockRef* points, const BlockRef* counts) {
    DeviceList out;
    ReadDeviceList(points, counts, &out);
    return out;
}

ErrorCode ResolveColour(COLORREF* out, WORD index, const RenderContext* ctx, BlockRef* store, bool foreground,
                        WORD printBlackMask, bool forceRgb) {
    BYTE table[kMaxDocumentColours][4];
    WORD count = 0;
    if (g_colours && g_colours->GetColourTable) {
        count = g_colours->GetColourTable(store, table, kMaxDocumentColours);
        if (count > kMaxDocumentColours) count = kMaxDocumentColours;
    } else {
        count = sizeof kStandardColours / sizeof kStandardColours[0];
        std::memcpy(table, kStandardColours, sizeof kStandardColours);
    }
    if (count == 0) return Fail(kErrNoContext, __LINE__);
    if (index >= count) index = 0;
    if (ctx->blackAndWhite) {
        if (foreground && index != 1) index = 0;
        if (!foreground && index != 0) index = 1;
    }
    if ((printBlackMask & rsvd_appcb.LinesAndTextPrintBlack) && (ctx->deviceFlags & kDevicePrinter)) index = 0;
    if (index >= count) index = 0;
    const PageDrawingServices* page = RegisteredPageDrawingServices();
    if (!(ctx->deviceFlags & kDeviceExplicitRgb) && !forceRgb && !rsvd_appcb.UseRGBForDocumentColors && page &&
        page->GetDocumentColorRef) {
        *out = page->GetDocumentColorRef(store, static_cast<BYTE>(index));
        return 0;
    }
    *out = RGB(table[index][0], table[index][1], table[index][2]);
    return 0;
}

ErrorCode AlignBrushToWindow(HBRUSH, HWND, HDC dc) {
    // Windows draw into buffers of their own whose origin is the client
    // area's, so the viewport origin is already the window's position.
    POINT o{0, 0};
    GetViewportOrgEx(dc, &o);
    SetBrushOrgEx(dc, o.x % 8, o.y % 8, nullptr);
    return 0;
}

ErrorCode BuildShapeDeviceGeometry(RenderContext* ctx, bool fullTransform, WORD stop, const ShapeDrawRecord& info,
                                   BlockRef* store, ShapeDeviceGeometry* g, bool drawnOnly) {
    g->hasFill = info.fill.FillPattern != 0;
    INT width = 1;
    ErrorCode e = Guard([&] {
        PaperLengthToDeviceX(ctx, info.line.LineWeight.value, &width);
        return 0;
    });
    if (e) return Fail(e, __LINE__);
    g->lineWidth = width | 1;
    if ((e = PushRenderTransform(ctx)) != 0) return Fail(e, __LINE__);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    if (fullTransform) {
        e = SetRenderShapeTransform(ctx, store, info.sheetId, stop);
    } else {
        XformRecord x;
        MakeXformRecord(&x, info);
        e = ConcatShapeTransform(ctx, x);
    }
    // Drawing alone from the record a pass cache kept (the fill read the sheet
    // in this pass and the box is valid still), the kept geometry needs no
    // cursor: the sheet is sought only when the geometry is read again.
    const bool boxValid = KnownShapeSheet::Find(ctx, store, info.sheetId).boxValid;
    const bool keptSheet = drawnOnly && boxValid;
    if (!e && !keptSheet) e = SeekSheet(&c, info.sheetId);
    // The points and outlines that hit testing alone reads.
    if (!drawnOnly) {
        for (auto rows : {std::pair{kSectionConnections, kConnectionPoints}, {kSectionControls, kControlPoints}})
            if (!e) e = Guard([&] { return CollectRowPoints(&c, ctx, rows.first, 0, g, rows.second, nullptr); });
        if (!e) e = CollectTextExtentOutline(ctx, info, g, stop);
        if (!e)
            e = Guard([&] {
                return AppendBoxOutline(ctx, GeometryList(g, kBoxOutline), 0, 0, info.transform.Width.value,
                                        info.transform.Height.value);
            });
        if (!e) e = CollectTextBlockOutline(ctx, info, g);
    }
    if (!e && (keptSheet || SeekSheet(&c, info.sheetId) == 0))
        e = Guard([&] { return BuildSections(ctx, info, &c, g, drawnOnly, boxValid); });
    if (!e && g->header) {
        auto* h = reinterpret_cast<ShapeGeometryHeader*>(g->header->address);
        h->mapping = ctx->mapping;
        h->hasFill = g->hasFill;
        h->lineWidth = g->lineWidth;
    }
    ErrorCode p = PopRenderTransform(ctx);
    ReleaseSheetCursor(&c);
    if (!e) e = p;
    return e && e != 1 ? Fail(e, __LINE__) : e;
}

ErrorCode PrepareShapeDeviceGeometry(ShapeDeviceGeometry* out, RenderContext* ctx, WORD shape, ShapeDrawRecord* info,
                                     bool fullTransform, WORD stop, bool infoGiven, BlockRef* store, bool forDrawing) {
    std::memset(out, 0, sizeof *out);
    const DWORD* cache = ctx->renderCache;
    ErrorCode e = 0;
    bool build = true;
    const bool drawnOnly = forDrawing && IsPassRenderCache(cache);
    if (!CacheRef(cache, kCacheGeometry)) {
        e = CreateTempShapeGeometry(out);
    } else {
        ShapeGeometryHeader header;
        e = OpenShapeGeometry(cache, shape, out, &header);
        if (e == 0) {
            // Every complete entry has its box outline; one built for
            // drawing alone has none.
            const bool complete = out->lists[kBoxOutline] != nullptr;
            if (SameDeviceMapping(header.mapping, ctx->mapping) && (complete || drawnOnly)) {
                build = false;
            } else if (drawnOnly) {
                // Emptied lists of a complete entry would pass for its points and outlines.
                ReleaseShapeGeometry(out);
                e = CreateShapeGeometryHeader(cache, shape, out);
            } else {
                e = ResetShapeGeometry(out);
            }
        } else if (e == 1) {
            e = CreateShapeGeometryHeader(cache, shape, out, true);
        }
    }
    if (e) {
        ReleaseShapeGeometry(out);
        return e == 1 ? 1 : Fail(e, __LINE__);
    }
    if (build) {
        // A record read here names its store by a handle held while the
        // geometry (with the text's extent) is built.
        struct Held {
            DWORD handle = 0;
            ~Held() { ReleaseHandle32(handle); }
        } held;
        if (!infoGiven) {
            held.handle = AddressToHandle32(store);
            e = GetCachedShapeDrawInfo(held.handle, shape, ctx->renderCache, info);
        }
        if (!e) e = BuildShapeDeviceGeometry(ctx, fullTransform, stop, *info, store, out, drawnOnly);
        if (e) {
            if (out->header) DeleteBlock(out->header);
            ReleaseShapeGeometry(out);
            return e;
        }
    }
    RefreshForeignImageIfNeeded(ctx, store, shape, out, build);
    return 0;
}

void DrawPolylines(const RenderContext* ctx, const BlockRef* points, const BlockRef* counts, BYTE lineCap, HPEN pen,
                   INT width, double lineWeight, BYTE linePattern, WORD deviceFlags, COLORREF colour) {
    // Read into room kept from the last call (nothing draws polylines from
    // within a polyline drawing).
    static DeviceList list;
    ReadDeviceList(points, counts, &list);
    if (list.counts.empty()) return;
    HDC dc = ctx->dc;
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    if (!pen || !SelectObject(dc, pen)) SelectObject(dc, GetStockObject(BLACK_PEN));
    SetBkMode(dc, TRANSPARENT);
    if ((width > 1 && (linePattern != 1 || lineCap != 0)) || GetPenStyle(linePattern) == -1) {
        std::vector<DWORD> sizes(list.counts.begin(), list.counts.end());
        DrawPatternedPolylines(ctx, lineWeight, width, linePattern, lineCap, list.points.data(), sizes.data(),
                               static_cast<DWORD>(sizes.size()), pen);
    } else {
        size_t at = 0;
        for (INT n : list.counts) {
            if (n > 0) {
                Polyline(dc, &list.points[at], n);
                // A display leaves the last pixel of a thin line out.
                if (width == 1 && !(deviceFlags & kDevicePrinterOrMetafile))
                    SetPixel(dc, list.points[at + n - 1].x, list.points[at + n - 1].y, colour);
            }
            at += n;
        }
    }
    SelectObject(dc, GetStockObject(BLACK_PEN));
}

ErrorCode DrawPolygons(const RenderContext* ctx, HWND window, const BlockRef* points, const BlockRef* counts,
                       BYTE lineCap, COLORREF background, BYTE fillPattern, HPEN pen, INT width, double lineWeight,
                       BYTE outlinePattern, COLORREF lineColour) {
    // Read into room kept from the last call (the outline drawn apart below
    // reads a list of its own).
    static DeviceList list;
    ReadDeviceList(points, counts, &list);
    if (list.counts.empty()) return 0;
    HDC dc = ctx->dc;
    RenderDrawObject made;
    ErrorCode e = GetRenderFillBrush(ctx, &made, fillPattern, GetTextColor(dc), ctx->resolutionX > kHighResPatternDpi);
    if (e) return Fail(e, __LINE__);
    HBRUSH brush = made.handle ? static_cast<HBRUSH>(made.handle) : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    if (!(ctx->deviceFlags & kDeviceColoursAsGiven)) AlignBrushToWindow(brush, window, dc);
    if (background == CLR_INVALID) return Fail(kErrBadPatternBrush, __LINE__);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, background);
    SelectObject(dc, brush);
    bool separate = false;
    if (outlinePattern == 0) {
        SelectObject(dc, pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN));
    } else {
        bool closed = outlinePattern == 1 && lineCap == 0;
        size_t at = 0;
        for (INT n : list.counts) {
            if (n < 1 || list.points[at].x != list.points[at + n - 1].x ||
                list.points[at].y != list.points[at + n - 1].y)
                closed = false;
            at += n;
        }
        separate = !closed;
        SelectObject(dc, separate || !pen ? GetStockObject(NULL_PEN) : static_cast<HGDIOBJ>(pen));
    }
    if (list.counts.size() == 1) Polygon(dc, list.points.data(), list.counts[0]);
    else PolyPolygon(dc, list.points.data(), list.counts.data(), static_cast<int>(list.counts.size()));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    if (separate)
        DrawPolylines(ctx, points, counts, lineCap, pen, width, lineWeight, outlinePattern, ctx->deviceFlags,
                      lineColour);
    else
        SelectObject(dc, GetStockObject(BLACK_PEN));
    return 0;
}

namespace {

// A fill or shadow colour, black or white when the index cannot be resolved.
COLORREF FillColour(const RenderContext* ctx, BlockRef* store, BYTE index, bool foreground) {
    COLORREF c;
    if (ResolveColour(&c, index, ctx, store, foreground, 0, false) == 0) return c;
    COLORREF fallback = foreground ? RGB(0, 0, 0) : RGB(255, 255, 255);
    return rsvd_appcb.UseRGBForUIColors ? fallback : PALETTEINDEX(foreground ? 0 : 1);
}

// The line pen and the solid pen (for the line ends) of one drawing.
struct Pens {
    RenderDrawObject lineObject, solidObject;
    HPEN line() const { return static_cast<HPEN>(lineObject.handle); }
    HPEN solid() const { return static_cast<HPEN>(solidObject.handle); }
};

BYTE LineCap(const ShapeDrawRecord& info) { return info.line.extra; }

void DrawShadow(RenderContext* ctx, BlockRef* store, const ShapeDrawRecord& info, WORD stop,
                const ShapeDeviceGeometry& g, INT sx, INT sy) {
    HDC dc = ctx->dc;
    OffsetWindowOrgEx(dc, -sx, -sy, nullptr);
    COLORREF fore = FillColour(ctx, store, info.fill.ShdwForegnd, true);
    COLORREF back = FillColour(ctx, store, info.fill.ShdwBkgnd, false);
    SetBkColor(dc, back);
    SetTextColor(dc, fore);
    if (info.hasText && info.fill.FillPattern == 0 && TextShows(info) && g_text && g_text->DrawTextBlock)
        g_text->DrawTextBlock(ctx, info, stop, kShadowTextFlags, fore, 255);
    const double weight = info.line.LineWeight.value;
    bool ok = true;
    if (info.line.LinePattern != 0) {
        Pens pens;
        ok = GetRenderLinePen(ctx, &pens.lineObject, info.line.LinePattern, g.lineWidth, fore,
                              ctx->deviceFlags & kDevicePrinter) == 0 &&
             pens.line();
        if (ok) {
            DrawPolylines(ctx, g.lists[kLinePoints], g.lists[kLineCounts], LineCap(info), pens.line(), g.lineWidth,
                          weight, info.line.LinePattern, ctx->deviceFlags, fore);
            GetRenderSolidPen(ctx, &pens.solidObject, g.lineWidth, fore);
            DrawPolylines(ctx, g.lists[kArrowOutlinePoints], g.lists[kArrowOutlineCounts], LineCap(info), pens.solid(),
                          g.lineWidth, weight, 1, ctx->deviceFlags, fore);
            DrawPolygons(ctx, ctx->window, g.lists[kArrowFillPoints], g.lists[kArrowFillCounts], LineCap(info), back,
                         1, 0, g.lineWidth, weight, 0, fore);
            if (info.fill.FillPattern == 0)
                DrawPolylines(ctx, g.lists[kFillPoints], g.lists[kFillCounts], LineCap(info), pens.line(), g.lineWidth,
                              weight, info.line.LinePattern, ctx->deviceFlags, fore);
        }
    }
    if (ok && info.fill.FillPattern != 0)
        DrawPolygons(ctx, ctx->window, g.lists[kFillPoints], g.lists[kFillCounts], LineCap(info), back,
                     info.fill.ShdwPattern, 0, g.lineWidth, weight, 0, fore);
    OffsetWindowOrgEx(dc, sx, sy, nullptr);
}

ErrorCode DrawShapeEntry(RenderContext* ctx, BlockRef* store, WORD shape, SHORT page, const INT shadow[2]) {
    return DrawShape(ctx, store, shape, static_cast<WORD>(page), shadow[0], shadow[1]);
}

}  // namespace

ErrorCode DrawShape(RenderContext* ctx, BlockRef* store, WORD shape, WORD stop, INT shadowX, INT shadowY) {
    ShapeDrawRecord info{};
    // The record names its store by this handle: the text drawn last finds
    // the store through it, so it is held until the shape is drawn.
    const ShapeStoreHandle held(store);
    ShapeSheetFacts facts;
    ErrorCode e = GetKeptShapeRecord(ctx->renderCache, shape, held.get(), &info, &facts)
                      ? 0
                      : GetCachedShapeDrawInfo(held.get(), shape, ctx->renderCache, &info);
    if (e) return e == 1 ? 0 : Fail(e, __LINE__);
    // What the fill that kept the record read of the shape's sheet.
    KnownShapeSheet known(ctx, store, shape, facts);
    ShapeDeviceGeometry g;
    e = PrepareShapeDeviceGeometry(&g, ctx, shape, &info, false, stop, true, store, true);
    if (e) return e == 1 ? 0 : e;
    HDC dc = ctx->dc;
    const double weight = info.line.LineWeight.value;
    if (info.fill.ShdwPattern != 0) DrawShadow(ctx, store, info, stop, g, shadowX, shadowY);

    COLORREF fore = FillColour(ctx, store, info.fill.FillForegnd, true);
    COLORREF back = FillColour(ctx, store, info.fill.FillBkgnd, false);
    SetTextColor(dc, fore);
    SetBkColor(dc, back);
    Pens pens;
    COLORREF lineColour = RGB(0, 0, 0);
    if (info.line.LinePattern != 0) {
        bool forceRgb = info.line.LinePattern != 1 && rsvd_appcb.UseRGBForPatternLines;
        if (ResolveColour(&lineColour, info.line.LineColor, ctx, store, true, kPrintBlackLines, forceRgb))
            lineColour = RGB(0, 0, 0);
        e = GetRenderLinePen(ctx, &pens.lineObject, info.line.LinePattern, g.lineWidth, lineColour,
                             ctx->deviceFlags & kDevicePrinter);
        if (!e && !pens.line()) e = kErrBadPen;
    }
    if (!e && info.fill.FillPattern != 0) {
        e = DrawPolygons(ctx, ctx->window, g.lists[kFillPoints], g.lists[kFillCounts], LineCap(info), back,
                         info.fill.FillPattern, pens.line(), g.lineWidth, weight, info.line.LinePattern, lineColour);
    } else if (!e && info.line.LinePattern != 0) {
        DrawPolylines(ctx, g.lists[kFillPoints], g.lists[kFillCounts], LineCap(info), pens.line(), g.lineWidth, weight,
                      info.line.LinePattern, ctx->deviceFlags, lineColour);
    }
    if (!e && info.line.LinePattern != 0) {
        DrawPolylines(ctx, g.lists[kLinePoints], g.lists[kLineCounts], LineCap(info), pens.line(), g.lineWidth, weight,
                      info.line.LinePattern, ctx->deviceFlags, lineColour);
        GetRenderSolidPen(ctx, &pens.solidObject, g.lineWidth, lineColour);
        DrawPolylines(ctx, g.lists[kArrowOutlinePoints], g.lists[kArrowOutlineCounts], LineCap(info), pens.solid(),
                      g.lineWidth, weight, 1, ctx->deviceFlags, lineColour);
        // The line ends are filled in the colour the device gave the pen.
        COLORREF arrow = lineColour;
        LOGPEN lp;
        if (!(ctx->deviceFlags & kDeviceColoursAsGiven) && pens.solid() &&
            GetObjectA(pens.solid(), sizeof lp, &lp) == sizeof lp)
            arrow = lp.lopnColor;
        SetTextColor(dc, arrow);
        e = DrawPolygons(ctx, ctx->window, g.lists[kArrowFillPoints], g.lists[kArrowFillCounts], LineCap(info), back,
                         1, 0, g.lineWidth, weight, 0, arrow);
    }
    // The text is placed in the shape's own frame, as its geometry was.
    if (!e && TextShows(info) && g_text && g_text->DrawTextBlock && (e = PushRenderTransform(ctx)) == 0) {
        XformRecord x;
        MakeXformRecord(&x, info);
        e = ConcatShapeTransform(ctx, x);
        if (!e) e = g_text->DrawTextBlock(ctx, info, stop, 0, 0, 255);
        ErrorCode p = PopRenderTransform(ctx);
        if (!e) e = p;
    }
    ReleaseShapeGeometry(&g);
    return e && e != 1 ? Fail(e, __LINE__) : 0;
}

void RegisterShapeDrawing() {
    static const ShapeDrawingServices kDrawing = {DrawShapeEntry, DrawForeignObjectEntry};
    RegisterShapeDrawingServices(&kDrawing);
}
