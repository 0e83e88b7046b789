// Regions as bands of disjoint rectangles, their set operations, and the
// clip region of a DC.
#include "platform/gdi/region.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/metafile_records.h"
#include "platform/kernel/last_error.h"

namespace {

using Intervals = std::vector<std::pair<LONG, LONG>>;

// Gives the x ranges that the rectangles cover in the band from y0 to y1. A rectangle counts only
// if it spans the whole band, so no top or bottom edge may lie strictly between y0 and y1.
// CombineRects guarantees this by cutting at every edge.
Intervals BandIntervals(const RectList& r, LONG y0, LONG y1) {
    Intervals out;
    for (const RECT& q : r)
        if (q.top <= y0 && q.bottom >= y1) out.push_back({q.left, q.right});
    std::sort(out.begin(), out.end());
    Intervals merged;
    for (auto iv : out) {
        // Ranges are sorted by left end, so comparing with the last one is enough. Touching ranges
        // join too: [0,5) and [5,9) become [0,9).
        if (!merged.empty() && merged.back().second >= iv.first)
            merged.back().second = std::max(merged.back().second, iv.second);
        else
            merged.push_back(iv);
    }
    return merged;
}

bool Inside(const Intervals& iv, LONG x) {
    for (auto [a, b] : iv)
        if (x >= a && x < b) return true;
    return false;
}

// Cuts the x axis at every end point of both inputs and tests each piece once, at its left end; no
// end point lies inside a piece, so that test holds for all of it. With a = [0,10) and b = [5,15)
// the cuts are 0, 5, 10, 15: RGN_AND keeps [5,10), RGN_XOR keeps [0,5) and [10,15). Any mode other
// than AND, OR and XOR is treated as a minus b.
Intervals CombineIntervals(const Intervals& a, const Intervals& b, int mode) {
    std::vector<LONG> xs;
    for (auto [l, r] : a) xs.insert(xs.end(), {l, r});
    for (auto [l, r] : b) xs.insert(xs.end(), {l, r});
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    Intervals out;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        bool ia = Inside(a, xs[i]), ib = Inside(b, xs[i]);
        bool in = mode == RGN_AND ? (ia && ib) : mode == RGN_OR ? (ia || ib) : mode == RGN_XOR ? (ia != ib) : (ia && !ib);
        if (!in) continue;
        // Neighbouring kept pieces are joined, so RGN_OR of the same ranges gives one [0,15)
        // rather than three pieces.
        if (!out.empty() && out.back().second == xs[i])
            out.back().second = xs[i + 1];
        else
            out.push_back({xs[i], xs[i + 1]});
    }
    return out;
}

// Appends a band, merged into the band above when that one has the same
// intervals and touches it.
void AddBand(RectList& out, size_t& lastBand, const Intervals& iv, LONG y0, LONG y1) {
    // An empty band adds nothing and leaves lastBand alone. The next band then starts below the
    // old bottom, so the touch test keeps the two apart.
    if (iv.empty()) return;
    size_t count = out.size() - lastBand;
    if (lastBand < out.size() && out[lastBand].bottom == y0 && count == iv.size()) {
        bool same = true;
        for (size_t i = 0; i < count && same; ++i)
            same = out[lastBand + i].left == iv[i].first && out[lastBand + i].right == iv[i].second;
        if (same) {
            for (size_t i = 0; i < count; ++i) out[lastBand + i].bottom = y1;
            return;
        }
    }
    // lastBand is the index of the first rectangle of the newest band. The caller starts it at 0
    // and passes the same variable for every band, from top to bottom.
    lastBand = out.size();
    for (auto [l, r] : iv) out.push_back(RECT{l, y0, r, y1});
}

}  // namespace

// Slices both inputs at every top and bottom edge and combines the x ranges slice by slice. The
// inputs may overlap or be unsorted; the result is disjoint, ordered by y and then x. The union of
// {0,0,10,10} and {5,5,15,15} has slices at 0, 5, 10 and 15 and gives {0,0,10,5}, {0,5,15,10} and
// {5,10,15,15}.
RectList CombineRects(const RectList& a, const RectList& b, int mode) {
    std::vector<LONG> ys;
    for (const RECT& r : a) ys.insert(ys.end(), {r.top, r.bottom});
    for (const RECT& r : b) ys.insert(ys.end(), {r.top, r.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    RectList out;
    size_t lastBand = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        Intervals ia = BandIntervals(a, ys[i], ys[i + 1]);
        Intervals ib = BandIntervals(b, ys[i], ys[i + 1]);
        AddBand(out, lastBand, CombineIntervals(ia, ib, mode), ys[i], ys[i + 1]);
    }
    return out;
}

// Treats row i as a band one unit high at top + i. Equal consecutive rows collapse in AddBand, so
// ten identical single-span rows end up as one rectangle.
RectList RectsOfSpans(const SpanRows& rows, int top) {
    RectList out;
    size_t lastBand = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        Intervals iv(rows[i].begin(), rows[i].end());
        AddBand(out, lastBand, iv, top + static_cast<LONG>(i), top + static_cast<LONG>(i) + 1);
    }
    return out;
}

// Judges by the number of rectangles alone, so a plain rectangle stored in two pieces would count
// as complex. The merging in AddBand and CombineIntervals prevents that for combined regions.
int RegionComplexity(const RectList& r) { return r.empty() ? NULLREGION : r.size() == 1 ? SIMPLEREGION : COMPLEXREGION; }

RECT BoundsOf(const RectList& r) {
    if (r.empty()) return RECT{0, 0, 0, 0};
    RECT b = r.front();
    for (const RECT& q : r) {
        b.left = std::min(b.left, q.left);
        b.top = std::min(b.top, q.top);
        b.right = std::max(b.right, q.right);
        b.bottom = std::max(b.bottom, q.bottom);
    }
    return b;
}

namespace {

// Accepts edges in either order: (10,0,0,5) becomes {0,0,10,5}. Zero width or height gives an
// empty list, not a degenerate rectangle.
RectList RectRegion(int l, int t, int r, int b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    if (l == r || t == b) return {};
    return {RECT{l, t, r, b}};
}

RectList PolygonRegion(const std::vector<DPolygon>& polys, int fillMode) {
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    for (const DPolygon& p : polys)
        for (const DPoint& q : p) {
            minX = std::min(minX, q.x), minY = std::min(minY, q.y);
            maxX = std::max(maxX, q.x), maxY = std::max(maxY, q.y);
        }
    // With no points the minimum stays above the maximum, which also ends here. Spans over a
    // million units give an empty region.
    if (minX > maxX || maxX - minX > 1e6 || maxY - minY > 1e6) return {};
    // Moves the shape next to the origin for scanning, with a margin of one unit. For minX = -3.5,
    // ox is -5 and the leftmost point lands at 1.5. The same offsets are added back to the
    // finished rectangles below.
    int ox = ToLong(std::floor(minX)) - 1, oy = ToLong(std::floor(minY)) - 1;
    std::vector<DPolygon> shifted = polys;
    for (DPolygon& p : shifted)
        for (DPoint& q : p) q.x -= ox, q.y -= oy;
    SpanRows rows;
    int top;
    ScanPolygonsToRows(shifted, fillMode, static_cast<int>(maxX - ox) + 2, static_cast<int>(maxY - oy) + 2, rows,
                       &top);
    RectList r = RectsOfSpans(rows, top);
    for (RECT& q : r) q = RECT{AddClamped(q.left, ox), AddClamped(q.top, oy), AddClamped(q.right, ox), AddClamped(q.bottom, oy)};
    return r;
}

// No clip means the whole surface, a single rectangle, so it reports SIMPLEREGION. A clip that is
// set but holds no rectangles is different: it reports NULLREGION.
int ClipResult(const GdiDc& dc) { return dc.st.clip ? RegionComplexity(*dc.st.clip) : SIMPLEREGION; }

// The clip region as it stands, the whole surface when there is none.
RectList CurrentClip(const GdiDc& dc) {
    if (dc.st.clip) return *dc.st.clip;
    int w = dc.surface ? dc.surface->width : dc.horzRes, h = dc.surface ? dc.surface->height : dc.vertRes;
    return {RECT{0, 0, w, h}};
}

}  // namespace

// The index runs on across polygons: counts {3, 4} take points 0 to 2 and then 3 to 6. The array
// must hold the sum of all counts; nothing here checks that.
std::vector<DPolygon> PolyPolygonOf(const POINT* points, const INT* counts, int polygons) {
    std::vector<DPolygon> out;
    size_t at = 0;
    for (int i = 0; i < polygons; ++i) {
        DPolygon p;
        for (int k = 0; k < counts[i]; ++k, ++at) p.push_back({static_cast<double>(points[at].x), static_cast<double>(points[at].y)});
        out.push_back(std::move(p));
    }
    return out;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) { return AddRegion(RectRegion(left, top, right, bottom)); }
HRGN CreateRectRgnIndirect(const RECT* r) {
    if (!r) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}
HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode) {
    if (!points || !counts || polygons <= 0) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    // Every count is checked before any point is read, since PolyPolygonOf trusts the counts.
    for (int i = 0; i < polygons; ++i)
        if (counts[i] < 2) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    return AddRegion(PolygonRegion(PolyPolygonOf(points, counts, polygons), fillMode));
}
DPolygon EllipsePolygon(double l, double t, double r, double b) {
    DPolygon p;
    double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    // The side count grows with the radii, between 16 and 720. A 100 by 50 ellipse has radii 50
    // and 25 and gets 150 sides. The absolute values keep the count right when the edges come in
    // reverse order.
    int n = std::clamp(static_cast<int>((std::fabs(rx) + std::fabs(ry)) * 2), 16, 720);
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n;
        p.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return p;
}
HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    return AddRegion(PolygonRegion({EllipsePolygon(left, top, right, bottom)}, ALTERNATE));
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
    GdiRegion* d = FindRegion(dest);
    GdiRegion* ra = FindRegion(a);
    // RGN_COPY ignores b, so a stands in for it to pass the null check below.
    GdiRegion* rb = mode == RGN_COPY ? ra : FindRegion(b);
    if (!d || !ra || !rb || mode < RGN_AND || mode > RGN_COPY) return SetLastError(ERROR_INVALID_PARAMETER), ERROR;
    // dest may be the same region as a or b, because CombineRects builds a separate list before
    // the assignment.
    d->rects = mode == RGN_COPY ? ra->rects : CombineRects(ra->rects, rb->rects, mode);
    return RegionComplexity(d->rects);
}
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
    GdiRegion* r = FindRegion(region);
    if (!r) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
    r->rects = RectRegion(left, top, right, bottom);
    return TRUE;
}
int OffsetRgn(HRGN region, int dx, int dy) {
    GdiRegion* r = FindRegion(region);
    if (!r) return SetLastError(ERROR_INVALID_HANDLE), ERROR;
    for (RECT& q : r->rects)
        q = RECT{AddClamped(q.left, dx), AddClamped(q.top, dy), AddClamped(q.right, dx), AddClamped(q.bottom, dy)};
    return RegionComplexity(r->rects);
}
int GetRgnBox(HRGN region, RECT* out) {
    GdiRegion* r = FindRegion(region);
    if (!r || !out) return SetLastError(ERROR_INVALID_PARAMETER), ERROR;
    *out = BoundsOf(r->rects);
    return RegionComplexity(r->rects);
}
BOOL PtInRegion(HRGN region, int x, int y) {
    GdiRegion* r = FindRegion(region);
    if (!r) return FALSE;
    // Left and top edges belong to the region, right and bottom do not, so a point on the border
    // of two adjoining rectangles matches just one.
    for (const RECT& q : r->rects)
        if (x >= q.left && x < q.right && y >= q.top && y < q.bottom) return TRUE;
    return FALSE;
}
BOOL RectInRegion(HRGN region, const RECT* rect) {
    GdiRegion* r = FindRegion(region);
    if (!r || !rect) return FALSE;
    // One shared unit of area is enough. A rectangle of zero width or height becomes an empty list
    // and never matches.
    return !CombineRects(r->rects, RectRegion(rect->left, rect->top, rect->right, rect->bottom), RGN_AND).empty();
}
BOOL EqualRgn(HRGN a, HRGN b) {
    GdiRegion* ra = FindRegion(a);
    GdiRegion* rb = FindRegion(b);
    if (!ra || !rb) return SetLastError(ERROR_INVALID_HANDLE), ERROR;
    // Compares covered area, not the lists, so regions split into different rectangles can still
    // be equal. Two empty regions are equal.
    return CombineRects(ra->rects, rb->rects, RGN_XOR).empty();
}

int SelectClipRgn(HDC hdc, HRGN region) { return ExtSelectClipRgn(hdc, region, RGN_COPY); }

int ExtSelectClipRgn(HDC hdc, HRGN region, int mode) {
    GdiDc* dc = FindDc(hdc);
    if (!dc) return SetLastError(ERROR_INVALID_HANDLE), ERROR;
    GdiRegion* r = FindRegion(region);
    // Without a region, RGN_COPY removes the clip, which opens the whole surface again. The other
    // modes need a second operand and fail.
    if (!r) {
        if (mode != RGN_COPY) return SetLastError(ERROR_INVALID_PARAMETER), ERROR;
        dc->st.clip.reset();
        return SIMPLEREGION;
    }
    // The DC keeps its own copy of the rectangles, so later changes to the region do not move the
    // clip. They are taken as device coordinates, unlike the logical ones in CombineClipRect. The
    // combining modes start from the whole surface if no clip is set.
    if (mode == RGN_COPY)
        dc->st.clip = r->rects;
    else if (mode >= RGN_AND && mode <= RGN_DIFF)
        dc->st.clip = CombineRects(CurrentClip(*dc), r->rects, mode);
    else
        return SetLastError(ERROR_INVALID_PARAMETER), ERROR;
    return ClipResult(*dc);
}

namespace {

int CombineClipRect(HDC hdc, int left, int top, int right, int bottom, int mode, WORD record) {
    GdiDc* dc = FindDc(hdc);
    if (!dc) return SetLastError(ERROR_INVALID_HANDLE), ERROR;
    // The record takes the logical coordinates as the caller gave them, before the conversion to
    // device units.
    if (dc->meta) MetaRecord(*dc, record, {left, top, right, bottom});
    RECT d = ToDeviceRect(dc->st, left, top, right, bottom);
    // Always leaves a clip set, even an empty one. Excluding device rectangle {40,40,60,60} from
    // an unclipped 100 by 100 surface leaves four rectangles: full-width bands above and below,
    // and one piece on each side.
    dc->st.clip = CombineRects(CurrentClip(*dc), RectRegion(d.left, d.top, d.right, d.bottom), mode);
    return ClipResult(*dc);
}

}  // namespace

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return CombineClipRect(hdc, left, top, right, bottom, RGN_AND, META_INTERSECTCLIPRECT);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return CombineClipRect(hdc, left, top, right, bottom, RGN_DIFF, META_EXCLUDECLIPRECT);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
    GdiDc* dc = FindDc(hdc);
    if (!dc) return SetLastError(ERROR_INVALID_HANDLE), ERROR;
    // With no clip there is nothing to move, and the whole surface stays open.
    if (dc->st.clip) {
        // dx and dy are distances, so only the scale applies to them, not the origin.
        LONG ddx = RoundDevice(dx * ScaleX(dc->st)), ddy = RoundDevice(dy * ScaleY(dc->st));
        for (RECT& q : *dc->st.clip)
            q = RECT{AddClamped(q.left, ddx), AddClamped(q.top, ddy), AddClamped(q.right, ddx), AddClamped(q.bottom, ddy)};
    }
    return ClipResult(*dc);
}

int GetClipBox(HDC hdc, RECT* out) {
    GdiDc* dc = FindDc(hdc);
    if (!dc || !out) return SetLastError(ERROR_INVALID_PARAMETER), ERROR;
    RectList clip = dc->surface ? DeviceClip(*dc) : CurrentClip(*dc);
    RECT b = BoundsOf(clip);
    // Both corners go back to logical units. A mapping that flips an axis swaps their order, hence
    // the minimum and maximum below.
    POINT pts[2] = {{b.left, b.top}, {b.right, b.bottom}};
    DPtoLP(hdc, pts, 2);
    *out = RECT{std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y), std::max(pts[0].x, pts[1].x),
                std::max(pts[0].y, pts[1].y)};
    return RegionComplexity(clip);
}

int GetClipRgn(HDC hdc, HRGN out) {
    GdiDc* dc = FindDc(hdc);
    GdiRegion* r = FindRegion(out);
    if (!dc || !r) return SetLastError(ERROR_INVALID_HANDLE), -1;
    // Returns 0 and leaves the output region untouched when no clip is set; 1 means the clip was
    // copied, -1 a bad handle.
    if (!dc->st.clip) return 0;
    r->rects = *dc->st.clip;
    return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
    GdiDc* dc = FindDc(hdc);
    if (!dc) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
    POINT p = ToDevicePoint(dc->st, x, y);
    for (const RECT& q : dc->surface ? DeviceClip(*dc) : CurrentClip(*dc))
        if (p.x >= q.left && p.x < q.right && p.y >= q.top && p.y < q.bottom) return TRUE;
    return FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
    GdiDc* dc = FindDc(hdc);
    if (!dc || !rect) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    RECT d = ToDeviceRect(dc->st, rect->left, rect->top, rect->right, rect->bottom);
    return !CombineRects(dc->surface ? DeviceClip(*dc) : CurrentClip(*dc), RectRegion(d.left, d.top, d.right, d.bottom),
                         RGN_AND)
                .empty();
}

namespace {

BOOL PaintRegion(HDC hdc, HRGN region, const PixelSource* given, HBRUSH brush, int rop2) {
    GdiDc* dc = FindDc(hdc);
    GdiRegion* r = FindRegion(region);
    if (!dc || !r) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
    // A given source wins over the brush; InvertRgn relies on this and passes brush 0.
    PixelSource src = given ? *given : BrushSource(*dc, brush);
    // The rectangles must not overlap: with R2_NOT a shared pixel would be inverted twice and come
    // out unchanged.
    for (const RECT& q : r->rects) PaintDeviceRect(*dc, q, src, rop2);
    return TRUE;
}

}  // namespace

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
    brush = RealBrush(brush);
    if (!FindBrush(brush)) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
    // R2_COPYPEN overwrites whatever the DC's own raster operation is; PaintRgn uses the DC's
    // setting instead.
    return PaintRegion(dc, region, nullptr, brush, R2_COPYPEN);
}
BOOL PaintRgn(HDC hdc, HRGN region) {
    GdiDc* dc = FindDc(hdc);
    if (!dc) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
    return PaintRegion(hdc, region, nullptr, dc->st.brush, dc->st.rop2);
}
BOOL InvertRgn(HDC dc, HRGN region) {
    PixelSource src;
    // R2_NOT works from the destination pixel alone, so this colour does not affect the result.
    src.color = 0;
    return PaintRegion(dc, region, &src, 0, R2_NOT);
}
BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height) {
    brush = RealBrush(brush);
    GdiRegion* r = FindRegion(region);
    if (!r || !FindBrush(brush) || width <= 0 || height <= 0) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    // The frame is the region less itself shrunk by the frame's width and height.
    RectList inner = r->rects;
    // Each copy is shifted from the original region, not from inner, so the shifts do not add up.
    // For x from 0 to 10 and width 2, the copies cover [-2,8) and [2,12), leaving [2,8). With
    // width 5 nothing is left, and the frame is the whole region.
    for (int dx : {-width, width}) {
        RectList moved = r->rects;
        for (RECT& q : moved) q.left = AddClamped(q.left, dx), q.right = AddClamped(q.right, dx);
        inner = CombineRects(inner, moved, RGN_AND);
    }
    for (int dy : {-height, height}) {
        RectList moved = r->rects;
        for (RECT& q : moved) q.top = AddClamped(q.top, dy), q.bottom = AddClamped(q.bottom, dy);
        inner = CombineRects(inner, moved, RGN_AND);
    }
    // FillRgn takes a handle, so the frame becomes a temporary region, deleted whether or not the
    // fill succeeds.
    HRGN frame = AddRegion(CombineRects(r->rects, inner, RGN_DIFF));
    BOOL ok = FillRgn(hdc, frame, brush);
    DeleteObject(frame);
    return ok;
}
