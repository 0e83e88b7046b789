// Blits: pattern, bitmap and DIB sources drawn through the ROP3, stretched
// and mirrored, into raster DCs, metafiles and printer pages.
#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/metafile_records.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/last_error.h"

namespace {

GdiDc* Dc(HDC hdc) {
    GdiDc* dc = FindDc(hdc);
    if (!dc) SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

// The pixels a blit rectangle from a to b covers: from a on, b left out, in
// whichever direction it runs (a mirrored one of width -w from x covers x
// back to x - w + 1).
RECT Covered(POINT a, POINT b) {
    RECT r;
    if (b.x >= a.x) r.left = a.x, r.right = b.x;
    else r.left = b.x + 1, r.right = a.x + 1;
    if (b.y >= a.y) r.top = a.y, r.bottom = b.y;
    else r.top = b.y + 1, r.bottom = a.y + 1;
    return r;
}

BYTE RopCode(DWORD rop) { return static_cast<BYTE>(rop >> 16); }
bool UsesSource(BYTE code) { return ((code >> 2) & 0x33) != (code & 0x33); }
bool UsesPattern(BYTE code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

// A blit's source: width x height pixels in the destination's colours, of
// which those in `there` can be read; a destination pixel whose source pixel
// lies outside is left alone.
struct BlitSource {
    int width = 0, height = 0;
    RECT there{};
    // The pixels [x, x + n) of row y, all within `there`: where they lie in the
    // source's memory, or in scratch (room for n) where they are worked out.
    std::function<const uint32_t*(int x, int y, int n, uint32_t* scratch)> row;
    // The pixels at columns xs[0 .. n) of row y, each within `there`.
    std::function<void(const int* xs, size_t n, int y, uint32_t* out)> gather;

    bool At(int x, int y, uint32_t* out) const {
        if (x < there.left || x >= there.right || y < there.top || y >= there.bottom) return false;
        *out = *row(x, y, 1, out);
        return true;
    }
};

// What the source DC has of the device rectangle r, copied out (so that a blit
// within one surface reads what was there before) with colours converted
// between monochrome and colour the way blits convert them. Only the part
// inside the surface is copied, however large r is.
struct CopiedSource {
    std::shared_ptr<Surface> part;
    RECT partRect{};  // in the source's device units
    BlitSource source;
};

bool CopySource(const GdiDc& src, const GdiDc& dest, RECT r, CopiedSource* out) {
    if (!src.surface) return false;
    RECT in{std::max<LONG>(r.left, src.surface->minX), std::max<LONG>(r.top, src.surface->minY),
            std::min<LONG>(r.right, src.surface->width),
            std::min<LONG>(r.bottom, src.surface->height)};
    out->partRect = in;
    out->source.width = r.right - r.left;
    out->source.height = r.bottom - r.top;
    if (in.right <= in.left || in.bottom <= in.top) return true;  // nothing there
    out->part = MakeSurface(in.right - in.left, in.bottom - in.top, false, 0u);
    if (!out->part) return false;
    bool monoToColor = src.surface->mono && !(dest.surface && dest.surface->mono);
    bool colorToMono = !src.surface->mono && dest.surface && dest.surface->mono;
    uint32_t fore = ResolveColor(dest, dest.st.textColor), back = ResolveColor(dest, dest.st.bkColor);
    uint32_t srcBack = ResolveColor(src, src.st.bkColor);
    const size_t w = static_cast<size_t>(in.right - in.left);
    for (int y = in.top; y < in.bottom; ++y) {
        const uint32_t* from = src.surface->Row(y) + in.left;
        uint32_t* to = out->part->Row(y - in.top);
        if (monoToColor)
            for (size_t x = 0; x < w; ++x) to[x] = from[x] ? back : fore;
        else if (colorToMono)
            for (size_t x = 0; x < w; ++x) to[x] = from[x] == srcBack ? 0xFFFFFF : 0;
        else
            std::memcpy(to, from, w * sizeof(uint32_t));
    }
    const Surface* part = out->part.get();
    LONG dx = in.left - r.left, dy = in.top - r.top;
    out->source.there = RECT{dx, dy, dx + part->width, dy + part->height};
    out->source.row = [part, dx, dy](int x, int y, int, uint32_t*) { return part->Row(y - dy) + (x - dx); };
    out->source.gather = [part, dx, dy](const int* xs, size_t n, int y, uint32_t* to) {
        const uint32_t* from = part->Row(y - dy) - dx;
        for (size_t i = 0; i < n; ++i) to[i] = from[xs[i]];
    };
    return true;
}

// An unstretched, unmirrored SRCCOPY between surfaces of the same kind: the
// rows of each clip rectangle copied whole. Source pixels outside the source
// surface leave the destination alone, as on the general path; where the two
// rectangles share memory the source is taken out first, so that each pixel
// reads what was there before the blit.
bool CopyRows(GdiDc& dc, const GdiDc& src, RECT dr, POINT from) {
    Surface& d = *dc.surface;
    const Surface& s = *src.surface;
    const LONG ox = from.x - dr.left, oy = from.y - dr.top;
    RECT in{std::max<LONG>(dr.left, s.minX - ox), std::max<LONG>(dr.top, s.minY - oy),
            std::min<LONG>(dr.right, s.width - ox), std::min<LONG>(dr.bottom, s.height - oy)};
    if (in.right <= in.left || in.bottom <= in.top) return true;
    const size_t w = static_cast<size_t>(in.right - in.left);
    auto span = [](const Surface& f, LONG left, LONG top, LONG bottom, size_t width) {
        const uint32_t* a = f.Row(top) + left;
        const uint32_t* b = f.Row(bottom - 1) + left;
        return std::pair<const uint32_t*, const uint32_t*>{std::min(a, b), std::max(a, b) + width};
    };
    auto [sa, sb] = span(s, in.left + ox, in.top + oy, in.bottom + oy, w);
    auto [da, db] = span(d, in.left, in.top, in.bottom, w);
    const uint32_t* base = s.origin;
    ptrdiff_t stride = s.stride;
    std::vector<uint32_t> staged;
    LONG sx0 = ox, sy0 = oy;  // source pixel of destination (x, y): (x + sx0, y + sy0) from base
    if (sa < db && da < sb) {
        staged.resize(w * static_cast<size_t>(in.bottom - in.top));
        for (LONG y = in.top; y < in.bottom; ++y)
            std::memcpy(&staged[(y - in.top) * w], s.Row(y + oy) + in.left + ox, w * sizeof(uint32_t));
        base = staged.data();
        stride = static_cast<ptrdiff_t>(w);
        sx0 = -in.left, sy0 = -in.top;
    }
    for (const RECT& c : ClipRects(dc)) {
        const LONG x0 = std::max(in.left, c.left), x1 = std::min(in.right, c.right);
        const LONG y0 = std::max(in.top, c.top), y1 = std::min(in.bottom, c.bottom);
        if (x0 >= x1) continue;
        for (LONG y = y0; y < y1; ++y) {
            const uint32_t* row = base + (y + sy0) * stride + x0 + sx0;
            uint32_t* to = d.Row(y) + x0;
            if (d.mono)
                for (LONG x = 0; x < x1 - x0; ++x) to[x] = MonoPixel(row[x]);
            else
                std::memcpy(to, row, static_cast<size_t>(x1 - x0) * sizeof(uint32_t));
        }
    }
    return true;
}

// The source pixel of destination pixel i of span pixels that show size
// source pixels: the one nearest its centre.
int Nearest(int i, int size, int span) { return static_cast<int>((i + 0.5) * size / span); }

// The sample columns of a shrinking row (those of destination pixel i are
// columns[first[i] .. first[i + 1])), kept while the span stays the same.
struct ShrinkScratch {
    std::pair<int, int> rowFor{0, -1};
    std::vector<int> columns;
    std::vector<size_t> first;
    std::vector<uint32_t> values;
    std::vector<uint64_t> sum;
};

// Gathered rows of a blit.
struct BlitScratch {
    std::vector<int> columns;
    std::vector<uint32_t> source, line, pattern;
};

// The blit [x0, x1) x [y0, y1) a row at a time: each row's source and pattern
// pixels gathered, then the ROP3 over the row. Not for a shrink that combines
// source pixels, nor for a transparent hatch, whose gaps leave single pixels
// alone; the pixels are those of the general path.
void BlitRows(GdiDc& dc, RECT to, bool flipX, bool flipY, const BlitSource* image, const PixelSource& pattern,
              bool needPattern, BYTE code) {
    Surface& s = *dc.surface;
    const int spanX = to.right - to.left, spanY = to.bottom - to.top;
    // A pattern of one colour is one value for every row; a null one counts as 0.
    const bool patternRows = needPattern && !pattern.none && (pattern.hatch >= 0 || pattern.pattern);
    uint32_t patternValue = needPattern && !pattern.none ? pattern.color : 0;
    if (s.mono) patternValue = MonoPixel(patternValue);
    // Unstretched and unmirrored across, a row's source pixels lie side by side.
    const bool straight = image && !flipX && spanX == image->width;
    BlitScratch b;
    for (const RECT& c : ClipRects(dc)) {
        const int cy0 = std::max<int>(to.top, c.top), cy1 = std::min<int>(to.bottom, c.bottom);
        int from = std::max<int>(to.left, c.left), end = std::min<int>(to.right, c.right);
        if (from >= end || cy0 >= cy1) continue;
        const int cx0 = from;
        if (image) {
            // The source columns run one way, so those there to be read are
            // the ones between the first and the last.
            b.columns.resize(static_cast<size_t>(end - cx0));
            for (int px = cx0; px < end; ++px) {
                int sx = Nearest(px - to.left, image->width, spanX);
                b.columns[px - cx0] = flipX ? image->width - 1 - sx : sx;
            }
            auto there = [&](int px) {
                const int sx = b.columns[px - cx0];
                return sx >= image->there.left && sx < image->there.right;
            };
            while (from < end && !there(from)) ++from;
            while (end > from && !there(end - 1)) --end;
            if (from == end) continue;
        }
        const size_t n = static_cast<size_t>(end - from);
        const int* columns = image ? b.columns.data() + (from - cx0) : nullptr;
        b.source.resize(n);
        if (patternRows) b.pattern.resize(n);
        for (int py = cy0; py < cy1; ++py) {
            const uint32_t* source = nullptr;
            if (image) {
                int sy = Nearest(py - to.top, image->height, spanY);
                if (flipY) sy = image->height - 1 - sy;
                if (sy < image->there.top || sy >= image->there.bottom) continue;
                if (straight) {
                    source = image->row(columns[0], sy, static_cast<int>(n), b.source.data());
                } else {
                    const int lo = std::min(columns[0], columns[n - 1]), hi = std::max(columns[0], columns[n - 1]) + 1;
                    if (static_cast<size_t>(hi - lo) <= 4 * n) {
                        b.line.resize(static_cast<size_t>(hi - lo));
                        const uint32_t* line = image->row(lo, sy, hi - lo, b.line.data());
                        for (size_t i = 0; i < n; ++i) b.source[i] = line[columns[i] - lo];
                    } else {
                        for (size_t i = 0; i < n; ++i) b.source[i] = *image->row(columns[i], sy, 1, &b.source[i]);
                    }
                    source = b.source.data();
                }
                if (s.mono) {
                    for (size_t i = 0; i < n; ++i) b.source[i] = MonoPixel(source[i]);
                    source = b.source.data();
                }
            }
            if (patternRows) {
                for (size_t i = 0; i < n; ++i) {
                    pattern.At(from + static_cast<int>(i), py, &b.pattern[i]);
                    if (s.mono) b.pattern[i] = MonoPixel(b.pattern[i]);
                }
            }
            uint32_t* row = s.Row(py) + from;
            Rop3Row(code, source, 0, patternRows ? b.pattern.data() : nullptr, patternValue, row, n);
            if (s.mono)
                for (size_t i = 0; i < n; ++i) row[i] = MonoPixel(row[i]);
        }
    }
}

// Draws the source (or none) into the device rectangle through the ROP3,
// stretched; a negative width or height mirrors.
void BlitDevice(GdiDc& dc, int x, int y, int w, int h, const BlitSource* image, DWORD rop) {
    BYTE code = RopCode(rop);
    if (w == 0 || h == 0) return;
    int x0 = std::min(x, x + w), x1 = std::max(x, x + w);
    int y0 = std::min(y, y + h), y1 = std::max(y, y + h);
    // Shrinking, the stretch mode decides what the source pixels that meet in
    // one destination pixel become: ANDed (black on white), ORed (white on
    // black), averaged (halftone) or the nearest one alone.
    int mode = dc.st.stretchMode;
    bool combine = image && mode != COLORONCOLOR && (image->width > x1 - x0 || image->height > y1 - y0);
    auto source = [&](int px, int py, int* sx, int* sy) {
        *sx = Nearest(px - x0, image->width, x1 - x0);
        *sy = Nearest(py - y0, image->height, y1 - y0);
        if (w < 0) *sx = image->width - 1 - *sx;
        if (h < 0) *sy = image->height - 1 - *sy;
    };
    auto sample = [&](int px, int py, uint32_t* out) {
        int sx, sy;
        source(px, py, &sx, &sy);
        return image->At(sx, sy, out);
    };
    // Shrinking, the pixels [cx0, cx1) of row py at once: each judged by the
    // source rectangle that falls in it, at most 64 x 64 of its pixels spread
    // evenly, gathered a source row at a time. `ok` says which have any.
    ShrinkScratch k;
    auto shrinkRow = [&](int py, int cx0, int cx1, uint32_t* out, BYTE* ok) {
        const size_t n = static_cast<size_t>(cx1 - cx0);
        if (k.rowFor != std::pair<int, int>{cx0, cx1}) {
            k.rowFor = {cx0, cx1};
            k.columns.clear();
            k.first.resize(n + 1);
            for (int px = cx0; px < cx1; ++px) {
                k.first[px - cx0] = k.columns.size();
                int ax = static_cast<int>(static_cast<int64_t>(px - x0) * image->width / (x1 - x0));
                int bx = std::max(ax + 1, static_cast<int>(static_cast<int64_t>(px - x0 + 1) * image->width / (x1 - x0)));
                const int step = std::max(1, (bx - ax + 63) / 64);
                for (int x = ax; x < bx; x += step) {
                    const int rx = w < 0 ? image->width - 1 - x : x;
                    if (rx >= image->there.left && rx < image->there.right) k.columns.push_back(rx);
                }
            }
            k.first[n] = k.columns.size();
            k.values.resize(k.columns.size());
        }
        int ay = static_cast<int>(static_cast<int64_t>(py - y0) * image->height / (y1 - y0));
        int by = std::max(ay + 1, static_cast<int>(static_cast<int64_t>(py - y0 + 1) * image->height / (y1 - y0)));
        const int step = std::max(1, (by - ay + 63) / 64);
        const uint32_t start = mode == BLACKONWHITE ? 0xFFFFFF : 0;
        std::fill(out, out + n, start);
        k.sum.assign(3 * n, 0);
        int rows = 0;
        for (int y = ay; y < by; y += step) {
            const int ry = h < 0 ? image->height - 1 - y : y;
            if (ry < image->there.top || ry >= image->there.bottom) continue;
            ++rows;
            image->gather(k.columns.data(), k.columns.size(), ry, k.values.data());
            for (size_t i = 0; i < n; ++i) {
                uint32_t acc = out[i];
                uint64_t* sum = &k.sum[3 * i];
                for (size_t j = k.first[i]; j < k.first[i + 1]; ++j) {
                    const uint32_t p = k.values[j];
                    if (mode == BLACKONWHITE) acc &= p;
                    else if (mode == WHITEONBLACK) acc |= p;
                    else sum[0] += (p >> 16) & 0xFF, sum[1] += (p >> 8) & 0xFF, sum[2] += p & 0xFF;
                }
                out[i] = acc;
            }
        }
        for (size_t i = 0; i < n; ++i) {
            const uint64_t count = static_cast<uint64_t>(rows) * (k.first[i + 1] - k.first[i]);
            ok[i] = count != 0;
            if (count && mode == HALFTONE) {
                const uint64_t* sum = &k.sum[3 * i];
                out[i] = static_cast<uint32_t>(((sum[0] / count) << 16) | ((sum[1] / count) << 8) | (sum[2] / count));
            }
        }
    };
    if (dc.job) {
        if (image) {
            // Only the part on the page, transparent where the source has nothing.
            RECT on{std::max(x0, 0), std::max(y0, 0), std::min(x1, dc.horzRes), std::min(y1, dc.vertRes)};
            if (on.right <= on.left || on.bottom <= on.top) return;
            auto part = MakeSurface(on.right - on.left, on.bottom - on.top, false);
            if (!part) return;
            std::vector<uint32_t> line(static_cast<size_t>(on.right - on.left));
            std::vector<BYTE> ok(line.size());
            for (int py = on.top; py < on.bottom; ++py) {
                uint32_t* to = part->Row(py - on.top);
                if (combine) shrinkRow(py, on.left, on.right, line.data(), ok.data());
                for (int px = on.left; px < on.right; ++px) {
                    uint32_t p;
                    const bool there = combine ? ok[px - on.left] != 0 : sample(px, py, &p);
                    if (combine) p = line[px - on.left];
                    to[px - on.left] = there ? (0xFF000000u | p) : 0;
                }
            }
            PrinterImage(dc, *part, on);
        } else if (code == 0xF0 || code == 0x00 || code == 0xFF) {
            HBRUSH b = code == 0xF0 ? dc.st.brush : GetStockObject(code ? WHITE_BRUSH : BLACK_BRUSH);
            double l = x0, t = y0, r = x1, bt = y1;
            PrinterFill(dc, {{{l, t}, {r, t}, {r, bt}, {l, bt}}}, ALTERNATE, b);
        }
        return;
    }
    if (!dc.surface) return;
    PixelSource pattern = BrushSource(dc, dc.st.brush);
    bool needPattern = UsesPattern(code);
    if (RasterFastPaths() && !combine && !(needPattern && pattern.hatch >= 0 && pattern.hatchTransparent)) {
        BlitRows(dc, RECT{x0, y0, x1, y1}, w < 0, h < 0, image, pattern, needPattern, code);
        return;
    }
    Surface& s = *dc.surface;
    std::vector<uint32_t> line;
    std::vector<BYTE> ok;
    for (const RECT& c : ClipRects(dc)) {
        int cy0 = std::max<int>(y0, c.top), cy1 = std::min<int>(y1, c.bottom);
        int cx0 = std::max<int>(x0, c.left), cx1 = std::min<int>(x1, c.right);
        if (cx0 >= cx1) continue;
        line.resize(static_cast<size_t>(cx1 - cx0));
        ok.resize(line.size());
        for (int py = cy0; py < cy1; ++py) {
            uint32_t* row = s.Row(py);
            if (combine) shrinkRow(py, cx0, cx1, line.data(), ok.data());
            for (int px = cx0; px < cx1; ++px) {
                uint32_t src = 0, pat = 0;
                if (combine) {
                    if (!ok[px - cx0]) continue;
                    src = line[px - cx0];
                } else if (image && !sample(px, py, &src)) {
                    continue;
                }
                if (needPattern && !pattern.At(px, py, &pat)) {
                    if (pattern.none) pat = 0;
                    else continue;
                }
                if (s.mono) src = MonoPixel(src), pat = MonoPixel(pat);
                uint32_t r = Rop3Pixel(code, pat, src, row[px]);
                row[px] = s.mono ? MonoPixel(r) : r;
            }
        }
    }
}

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (UsesSource(RopCode(rop))) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    if (dc->meta) {
        MetaRecord(*dc, META_PATBLT,
                   {x, y, width, height, static_cast<int>(rop >> 16), static_cast<int>(rop & 0xFFFF)});
        return TRUE;
    }
    RECT d = ToDeviceRect(dc->st, x, y, x + width, y + height);
    BlitDevice(*dc, d.left, d.top, d.right - d.left, d.bottom - d.top, nullptr, rop);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xs, int ys, DWORD rop) {
    GdiDc* src = FindDc(source);
    if (!src || !UsesSource(RopCode(rop))) {
        if (UsesSource(RopCode(rop))) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
        return PatBlt(dest, x, y, width, height, rop);
    }
    // The source extent is the destination's in the source's own units.
    GdiDc* dst = Dc(dest);
    if (!dst) return FALSE;
    POINT s0 = ToDevicePoint(src->st, xs, ys);
    int dw = RoundDevice(width * ScaleX(dst->st)), dh = RoundDevice(height * ScaleY(dst->st));
    POINT s1 = {s0.x + dw, s0.y + dh};
    DPtoLP(source, &s1, 1);
    return StretchBlt(dest, x, y, width, height, source, xs, ys, s1.x - xs, s1.y - ys, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xs, int ys, int sw, int sh,
                DWORD rop) {
    GdiDc* dc = Dc(dest);
    if (!dc) return FALSE;
    BYTE code = RopCode(rop);
    if (!UsesSource(code)) return PatBlt(dest, x, y, width, height, rop);
    GdiDc* src = Dc(source);
    if (!src || !src->surface) return FALSE;
    ScreenPixelsNeeded(*src);
    ScreenPixelsNeeded(*dc);
    POINT s0 = ToDevicePoint(src->st, xs, ys), s1 = ToDevicePoint(src->st, xs + sw, ys + sh);
    RECT sr = Covered(s0, s1);
    if (sr.right == sr.left || sr.bottom == sr.top) return TRUE;
    if (code == 0xCC && RasterFastPaths() && !dc->meta && !dc->job && dc->surface &&
        dc->surface->mono == src->surface->mono) {
        POINT o0 = ToDevicePoint(dc->st, x, y), o1 = ToDevicePoint(dc->st, x + width, y + height);
        if (o1.x - o0.x == s1.x - s0.x && o1.y - o0.y == s1.y - s0.y && o1.x > o0.x && o1.y > o0.y)
            return CopyRows(*dc, *src, RECT{o0.x, o0.y, o1.x, o1.y}, s0), TRUE;
    }
    CopiedSource copied;
    if (!CopySource(*src, *dc, sr, &copied)) return SetLastError(ERROR_NOT_ENOUGH_MEMORY), FALSE;
    if (dc->meta) {
        // The part of the source there is, onto its share of the destination.
        if (!copied.part) return TRUE;
        double fx = static_cast<double>(width) / (sr.right - sr.left), fy = static_cast<double>(height) / (sr.bottom - sr.top);
        int px = x + RoundDevice((copied.partRect.left - sr.left) * fx);
        int py = y + RoundDevice((copied.partRect.top - sr.top) * fy);
        int pw = RoundDevice(copied.part->width * fx), ph = RoundDevice(copied.part->height * fy);
        MetaRecordBlit(*dc, rop, px, py, pw, ph, copied.part.get(), copied.part->width, copied.part->height);
        return TRUE;
    }
    // Mirrored where the two rectangles run opposite ways.
    POINT o0 = ToDevicePoint(dc->st, x, y), o1 = ToDevicePoint(dc->st, x + width, y + height);
    bool flipX = (s1.x < s0.x) != (o1.x < o0.x);
    bool flipY = (s1.y < s0.y) != (o1.y < o0.y);
    RECT dr = Covered(o0, o1);
    int left = dr.left, top = dr.top, w = dr.right - dr.left, h = dr.bottom - dr.top;
    BlitDevice(*dc, flipX ? left + w : left, flipY ? top + h : top, flipX ? -w : w, flipY ? -h : h, &copied.source, rop);
    return TRUE;
}

int StretchDIBits(HDC hdc, int x, int y, int width, int height, int xs, int ys, int sw, int sh, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return 0;
    DibView v;
    if (!DibFromInfo(info, bits, usage, &v)) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    if (dc->meta) {
        MetaRecordStretchDib(*dc, x, y, width, height, xs, ys, sw, sh, info, bits, usage, rop);
        return v.height;
    }
    // The source rectangle counts rows from the bottom of a bottom-up DIB.
    int sx0 = std::min(xs, xs + sw), sx1 = std::max(xs, xs + sw);
    int syLow = std::min(ys, ys + sh), syHigh = std::max(ys, ys + sh);
    int top = v.bottomUp ? v.height - syHigh : syLow;
    const GdiPalette* pal = FindPalette(dc->st.palette);
    BlitSource image;
    image.width = sx1 - sx0;
    image.height = syHigh - syLow;
    if (image.width == 0 || image.height == 0) return v.height;
    const DibRows rows(v, pal);
    image.there = RECT{-sx0, -top, v.width - sx0, v.height - top};
    image.row = [&](int ix, int iy, int n, uint32_t* scratch) -> const uint32_t* {
        rows.Read(sx0 + ix, top + iy, n, scratch);
        return scratch;
    };
    image.gather = [&](const int* xs, size_t n, int iy, uint32_t* out) { rows.Gather(xs, n, sx0, top + iy, out); };
    POINT o0 = ToDevicePoint(dc->st, x, y), o1 = ToDevicePoint(dc->st, x + width, y + height);
    bool flipX = (sw < 0) != (o1.x < o0.x);
    bool flipY = (sh < 0) != (o1.y < o0.y);
    RECT dr = Covered(o0, o1);
    int left = dr.left, dtop = dr.top, dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    if (dw == 0 || dh == 0) return v.height;
    BlitDevice(*dc, flipX ? left + dw : left, flipY ? dtop + dh : dtop, flipX ? -dw : dw, flipY ? -dh : dh, &image,
               rop);
    return v.height;
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD width, DWORD height, int xs, int ys, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage) {
    if (!info || scanLines == 0) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    // The bits hold the rows startScan up, stored from the bottom: a DIB of
    // scanLines rows whose bottom row is row startScan.
    BITMAPINFOHEADER band = info->bmiHeader;
    if (band.biHeight < 0 || startScan > static_cast<UINT>(band.biHeight)) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    size_t infoSize = DibInfoSize(band, usage);
    if (!infoSize) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    std::vector<BYTE> copy(reinterpret_cast<const BYTE*>(info), reinterpret_cast<const BYTE*>(info) + infoSize);
    reinterpret_cast<BITMAPINFOHEADER*>(copy.data())->biHeight = static_cast<LONG>(scanLines);
    int done = StretchDIBits(hdc, x, y, static_cast<int>(width), static_cast<int>(height), xs,
                             ys - static_cast<int>(startScan), static_cast<int>(width), static_cast<int>(height), bits,
                             reinterpret_cast<const BITMAPINFO*>(copy.data()), usage, SRCCOPY);
    return done ? static_cast<int>(scanLines) : 0;
}
