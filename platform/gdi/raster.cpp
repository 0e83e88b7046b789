// The rasteriser of raster DCs: raster operations, polygon scan conversion,
// painting spans through the clip, and cosmetic and wide lines.
#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi_internal.h"

std::shared_ptr<Surface> MakeSurface(int width, int height, bool mono) {
    if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > (int64_t{1} << 28)) return nullptr;
    auto s = std::make_shared<Surface>();
    s->width = width;
    s->height = height;
    s->mono = mono;
    s->own.assign(static_cast<size_t>(width) * height, mono ? 0u : 0xFFFFFFu);
    s->origin = s->own.data();
    s->stride = width;
    return s;
}

uint32_t MonoPixel(uint32_t p) {
    unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? 0xFFFFFFu : 0u;
}

// A ROP2 is a truth table of pen and destination bits: bit (P << 1 | D) of
// code - 1 gives the result bit.
uint32_t Rop2Pixel(int rop2, uint32_t p, uint32_t d) {
    unsigned t = static_cast<unsigned>(rop2 - 1) & 15;
    uint32_t r = 0;
    if (t & 1) r |= ~p & ~d;
    if (t & 2) r |= ~p & d;
    if (t & 4) r |= p & ~d;
    if (t & 8) r |= p & d;
    return r & 0xFFFFFF;
}

// A ROP3 code is a truth table of pattern, source and destination bits: bit
// (P << 2 | S << 1 | D) gives the result bit.
uint32_t Rop3Pixel(BYTE code, uint32_t p, uint32_t s, uint32_t d) {
    switch (code) {
        case 0xCC: return s;
        case 0xF0: return p;
        case 0x00: return 0;
        case 0xFF: return 0xFFFFFF;
    }
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((code >> i) & 1)) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r & 0xFFFFFF;
}

namespace {

bool HatchBit(int hatch, int x, int y) {
    switch (hatch) {
        case HS_HORIZONTAL: return y == 0;
        case HS_VERTICAL: return x == 0;
        case HS_FDIAGONAL: return x == y;
        case HS_BDIAGONAL: return x + y == 7;
        case HS_CROSS: return x == 0 || y == 0;
        case HS_DIAGCROSS: return x == y || x + y == 7;
    }
    return false;
}

int Mod(int a, int m) {
    int r = a % m;
    return r < 0 ? r + m : r;
}

}  // namespace

bool PixelSource::At(int x, int y, uint32_t* out) const {
    if (none) return false;
    if (hatch >= 0) {
        if (HatchBit(hatch, Mod(x - orgX, 8), Mod(y - orgY, 8))) {
            *out = color;
            return true;
        }
        if (hatchTransparent) return false;
        *out = patternBack;
        return true;
    }
    if (pattern) {
        uint32_t p = pattern->At(Mod(x - orgX, pattern->width), Mod(y - orgY, pattern->height));
        *out = patternMono ? (p ? patternBack : patternFore) : p;
        return true;
    }
    *out = color;
    return true;
}

RectList DeviceClip(const GdiDc& dc) {
    RectList all;
    if (!dc.surface) return all;
    all.push_back(RECT{0, 0, dc.surface->width, dc.surface->height});
    if (dc.st.clip) return CombineRects(all, *dc.st.clip, RGN_AND);
    return all;
}

namespace {

// Paints [x0, x1) of row y, already within the clip.
void PaintRun(Surface& s, int y, int x0, int x1, const PixelSource& src, int rop2) {
    uint32_t* row = s.Row(y);
    if (rop2 == R2_COPYPEN && !src.none && src.hatch < 0 && !src.pattern) {
        // A solid colour copied: every pixel of the run is the same.
        uint32_t r = Rop2Pixel(rop2, s.mono ? MonoPixel(src.color) : src.color, 0);
        std::fill(row + x0, row + x1, s.mono ? MonoPixel(r) : r);
        return;
    }
    for (int x = x0; x < x1; ++x) {
        uint32_t p;
        if (!src.At(x, y, &p)) continue;
        if (s.mono) p = MonoPixel(p);
        uint32_t r = Rop2Pixel(rop2, p, row[x]);
        row[x] = s.mono ? MonoPixel(r) : r;
    }
}

}  // namespace

void PaintSpans(GdiDc& dc, const SpanRows& rows, int top, const PixelSource& src, int rop2) {
    if (!dc.surface || src.none || rop2 == R2_NOP) return;
    RectList clip = DeviceClip(dc);
    for (size_t i = 0; i < rows.size(); ++i) {
        int y = top + static_cast<int>(i);
        for (const RECT& c : clip) {
            if (y < c.top || y >= c.bottom) continue;
            for (auto [a, b] : rows[i]) {
                int x0 = std::max<int>(a, c.left), x1 = std::min<int>(b, c.right);
                if (x0 < x1) PaintRun(*dc.surface, y, x0, x1, src, rop2);
            }
        }
    }
}

void PaintDeviceRect(GdiDc& dc, RECT r, const PixelSource& src, int rop2) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    int top = std::max<int>(r.top, 0);
    int bottom = dc.surface ? std::min<int>(r.bottom, dc.surface->height) : top;
    if (bottom <= top) return;
    SpanRows rows(bottom - top, std::vector<std::pair<int, int>>{{r.left, r.right}});
    PaintSpans(dc, rows, top, src, rop2);
}

void ScanPolygonsToRows(const std::vector<DPolygon>& polygons, int fillMode, int width, int height, SpanRows& rows,
                        int* top) {
    rows.clear();
    *top = 0;
    double minY = 1e300, maxY = -1e300;
    for (const DPolygon& p : polygons)
        for (const DPoint& q : p) {
            minY = std::min(minY, q.y);
            maxY = std::max(maxY, q.y);
        }
    if (minY > maxY) return;
    int y0 = std::max<int>(0, CeilDevice(minY - 0.5));
    int y1 = std::min<int>(height, CeilDevice(maxY - 0.5));
    if (y0 >= y1) return;
    *top = y0;
    rows.resize(y1 - y0);
    struct Crossing {
        double x;
        int dir;
    };
    std::vector<Crossing> xs;
    for (int y = y0; y < y1; ++y) {
        double yc = y + 0.5;
        xs.clear();
        for (const DPolygon& p : polygons) {
            size_t n = p.size();
            for (size_t i = 0; i < n; ++i) {
                DPoint a = p[i], b = p[(i + 1) % n];
                if (a.y == b.y) continue;
                int dir = b.y > a.y ? 1 : -1;
                if (dir < 0) std::swap(a, b);
                if (yc < a.y || yc >= b.y) continue;
                xs.push_back({a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y), dir});
            }
        }
        std::sort(xs.begin(), xs.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
        auto& row = rows[y - y0];
        auto add = [&](double xa, double xb) {
            int a = CeilDevice(xa - 0.5), b = CeilDevice(xb - 0.5);
            a = std::max(a, 0);
            b = std::min(b, width);
            if (a >= b) return;
            if (!row.empty() && row.back().second >= a)
                row.back().second = std::max(row.back().second, b);
            else
                row.push_back({a, b});
        };
        if (fillMode == WINDING) {
            int w = 0;
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                w += xs[i].dir;
                if (w != 0) add(xs[i].x, xs[i + 1].x);
            }
        } else {
            for (size_t i = 0; i + 1 < xs.size(); i += 2) add(xs[i].x, xs[i + 1].x);
        }
    }
}

void FillDevicePolygons(GdiDc& dc, const std::vector<DPolygon>& polygons, int fillMode, const PixelSource& src,
                        int rop2) {
    if (!dc.surface || src.none) return;
    SpanRows rows;
    int top;
    ScanPolygonsToRows(polygons, fillMode, dc.surface->width, dc.surface->height, rows, &top);
    PaintSpans(dc, rows, top, src, rop2);
}

namespace {

// Device-pixel dash lengths of the styled cosmetic pens: on, off, on, off ...
const std::vector<int>& StylePattern(int style) {
    static const std::vector<int> dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
    static const std::vector<int> none;
    switch (style) {
        case PS_DASH: return dash;
        case PS_DOT: return dot;
        case PS_DASHDOT: return dashDot;
        case PS_DASHDOTDOT: return dashDotDot;
    }
    return none;
}

struct CosmeticLine {
    GdiDc& dc;
    RectList clip;
    uint32_t color;
    uint32_t gap;
    bool drawGaps;
    const std::vector<int>& pattern;
    int phase = 0;  // pixels into the pattern
    int period = 0;

    void Plot(int x, int y) {
        bool on = true;
        if (period) {
            int at = phase++ % period;
            for (size_t i = 0; i < pattern.size(); ++i) {
                if (at < pattern[i]) {
                    on = (i % 2) == 0;
                    break;
                }
                at -= pattern[i];
            }
        }
        if (!on && !drawGaps) return;
        for (const RECT& c : clip)
            if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
                PixelSource s;
                s.color = on ? color : gap;
                PaintRun(*dc.surface, y, x, x + 1, s, dc.st.rop2);
                return;
            }
    }

    // Bresenham from a towards b, b itself left out.
    void Segment(POINT a, POINT b) {
        int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
        int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
        int x = a.x, y = a.y;
        if (dx >= dy) {
            int err = 2 * dy - dx;
            for (int i = 0; i < dx; ++i) {
                Plot(x, y);
                if (err > 0 || (err == 0 && sx > 0)) {
                    y += sy;
                    err -= 2 * dx;
                }
                err += 2 * dy;
                x += sx;
            }
        } else {
            int err = 2 * dx - dy;
            for (int i = 0; i < dy; ++i) {
                Plot(x, y);
                if (err > 0 || (err == 0 && sy > 0)) {
                    x += sx;
                    err -= 2 * dy;
                }
                err += 2 * dx;
                y += sy;
            }
        }
    }
};

POINT Rounded(DPoint p) {
    return POINT{RoundDevice(p.x), RoundDevice(p.y)};
}

// A convex polygon turned to run one way round, so that a WINDING scan of
// many of them fills their union.
void AddOriented(std::vector<DPolygon>& out, DPolygon p) {
    double area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const DPoint& a = p[i];
        const DPoint& b = p[(i + 1) % p.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0) std::reverse(p.begin(), p.end());
    if (area != 0) out.push_back(std::move(p));
}

DPolygon Disc(DPoint c, double r) {
    DPolygon p;
    int n = std::clamp(static_cast<int>(r * 4), 8, 64);
    for (int i = 0; i < n; ++i) {
        double a = 2 * M_PI * i / n;
        p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return p;
}

}  // namespace

void StrokeDevicePath(GdiDc& dc, const std::vector<DPoint>& points, bool closed) {
    const GdiPen* pen = FindPen(dc.st.pen);
    if (!dc.surface || !pen || (pen->style & PS_STYLE_MASK) == PS_NULL || points.empty()) return;
    int style = pen->style & PS_STYLE_MASK;
    int width = DeviceWidth(dc.st, pen->width);
    uint32_t color = ResolveColor(dc, pen->color);
    if (width <= 1) {
        const std::vector<int>& pattern = StylePattern(style);
        CosmeticLine line{dc, DeviceClip(dc), color, ResolveColor(dc, dc.st.bkColor), dc.st.bkMode == OPAQUE, pattern};
        for (int v : pattern) line.period += v;
        std::vector<POINT> pts;
        for (const DPoint& p : points) pts.push_back(Rounded(p));
        if (closed) pts.push_back(pts.front());
        for (size_t i = 0; i + 1 < pts.size(); ++i) line.Segment(pts[i], pts[i + 1]);
        // A closed figure has no last pixel to leave out; a single point draws nothing.
        return;
    }
    // Wide pens: round ends and joins, the segments and discs filled as one.
    // Device pixels are centred half a unit in from their coordinates.
    double r = width / 2.0;
    std::vector<DPoint> centred;
    for (const DPoint& p : points) centred.push_back({p.x + 0.5, p.y + 0.5});
    const std::vector<DPoint>& pts = centred;
    std::vector<DPolygon> parts;
    size_t n = pts.size();
    size_t segments = closed ? n : n - 1;
    for (size_t i = 0; i < segments; ++i) {
        DPoint a = pts[i], b = pts[(i + 1) % n];
        double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        if (len > 0) {
            double nx = -dy / len * r, ny = dx / len * r;
            AddOriented(parts, {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
        }
    }
    for (const DPoint& p : pts) AddOriented(parts, Disc(p, r));
    PixelSource src;
    src.color = color;
    FillDevicePolygons(dc, parts, WINDING, src, dc.st.rop2);
}
