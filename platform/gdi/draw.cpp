// Lines, shapes, fills, pixels and blits: logical units turned into device
// shapes, drawn by the rasteriser, recorded into a metafile or sent to a
// printer page.
#include "platform/gdi/draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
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

std::vector<DPoint> DevicePoints(const DcState& s, const POINT* p, size_t n) {
    std::vector<DPoint> out;
    out.reserve(n);
    const DeviceMap map(s);
    for (size_t i = 0; i < n; ++i) {
        POINT d = map.Point(p[i].x, p[i].y);
        out.push_back({static_cast<double>(d.x), static_cast<double>(d.y)});
    }
    return out;
}

bool CosmeticPen(const GdiDc& dc) {
    const GdiPen* pen = FindPen(dc.st.pen);
    return pen && (pen->style & PS_STYLE_MASK) != PS_NULL && DeviceWidth(dc.st, pen->width) <= 1;
}

bool NullPen(const GdiDc& dc) {
    const GdiPen* pen = FindPen(dc.st.pen);
    return !pen || (pen->style & PS_STYLE_MASK) == PS_NULL;
}

// The points of an elliptic arc of the box from the angle of (xs, ys) to the
// angle of (xe, ye), counter-clockwise on the screen; a full turn when both
// angles are the same.
std::vector<DPoint> ArcPoints(RECT b, DPoint start, DPoint end) {
    double cx = (b.left + b.right - 1) / 2.0, cy = (b.top + b.bottom - 1) / 2.0;
    double rx = (b.right - 1 - b.left) / 2.0, ry = (b.bottom - 1 - b.top) / 2.0;
    double a0 = std::atan2(-(start.y - cy) * rx, (start.x - cx) * ry);
    double a1 = std::atan2(-(end.y - cy) * rx, (end.x - cx) * ry);
    double sweep = a1 - a0;
    while (sweep <= 0) sweep += 2 * M_PI;
    int n = std::clamp(static_cast<int>(ToLong((std::fabs(rx) + std::fabs(ry)) * sweep / 2)), 4, 2048);
    std::vector<DPoint> pts;
    for (int i = 0; i <= n; ++i) {
        double a = a0 + sweep * i / n;
        pts.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
    return pts;
}

BOOL ArcShape(HDC hdc, int kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (dc->meta) {
        WORD fn = kind == 0 ? META_ARC : kind == 1 ? META_PIE : META_CHORD;
        MetaRecord(*dc, fn, {l, t, r, b, xs, ys, xe, ye});
        return TRUE;
    }
    RECT box = ToDeviceRect(dc->st, l, t, r, b);
    DPoint s = ToDevice(dc->st, xs, ys), e = ToDevice(dc->st, xe, ye);
    std::vector<DPoint> pts = ArcPoints(box, s, e);
    if (kind == 0) {
        StrokeShape(*dc, pts, false);
        return TRUE;
    }
    if (kind == 1) pts.push_back({(box.left + box.right - 1) / 2.0, (box.top + box.bottom - 1) / 2.0});
    FillShape(*dc, {pts}, ALTERNATE, dc->st.brush);
    StrokeShape(*dc, pts, true);
    return TRUE;
}

}  // namespace

void FillShape(GdiDc& dc, const std::vector<DPolygon>& polygons, int fillMode, HBRUSH brush) {
    if (dc.job) return PrinterFill(dc, polygons, fillMode, brush);
    FillDevicePolygons(dc, polygons, fillMode, BrushSource(dc, brush), dc.st.rop2);
}

void StrokeShape(GdiDc& dc, const std::vector<DPoint>& points, bool closed) {
    if (dc.job) return PrinterStroke(dc, points, closed);
    StrokeDevicePath(dc, points, closed);
}

BOOL LineTo(HDC hdc, int x, int y) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (dc->meta) {
        MetaRecord(*dc, META_LINETO, {x, y});
    } else {
        POINT pts[2] = {dc->st.current, {x, y}};
        StrokeShape(*dc, DevicePoints(dc->st, pts, 2), false);
    }
    dc->st.current = {x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (!points || count < 2) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    if (dc->meta) return MetaRecordPoints(*dc, META_POLYLINE, points, count), TRUE;
    StrokeShape(*dc, DevicePoints(dc->st, points, count), false);
    return TRUE;
}

BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (!points || count == 0) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    std::vector<POINT> all{dc->st.current};
    all.insert(all.end(), points, points + count);
    BOOL ok = Polyline(hdc, all.data(), static_cast<int>(all.size()));
    dc->st.current = points[count - 1];
    return ok;
}

BOOL PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD polylines) {
    if (!points || !counts) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    for (DWORD i = 0; i < polylines; ++i) {
        if (!Polyline(hdc, points, static_cast<int>(counts[i]))) return FALSE;
        points += counts[i];
    }
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) { return PolyPolygon(hdc, points, &count, 1); }

BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (!points || !counts || polygons <= 0) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    for (int i = 0; i < polygons; ++i)
        if (counts[i] < 2) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    if (dc->meta) {
        if (polygons == 1)
            MetaRecordPoints(*dc, META_POLYGON, points, counts[0]);
        else
            MetaRecordPolyPolygon(*dc, points, counts, polygons);
        return TRUE;
    }
    if (dc->job) {
        std::vector<DPolygon> shapes;
        const POINT* p = points;
        for (int i = 0; i < polygons; ++i) {
            shapes.push_back(DevicePoints(dc->st, p, counts[i]));
            p += counts[i];
        }
        FillShape(*dc, shapes, dc->st.polyFillMode, dc->st.brush);
        for (const DPolygon& s : shapes) StrokeShape(*dc, s, true);
        return TRUE;
    }
    // The device points of all the polygons one after another, in a list kept
    // between calls (let go when a large shape has grown it).
    thread_local std::vector<DPoint> device;
    device.clear();
    const DeviceMap map(dc->st);
    const POINT* p = points;
    for (int i = 0; i < polygons; ++i)
        for (int k = 0; k < counts[i]; ++k, ++p) {
            POINT d = map.Point(p->x, p->y);
            device.push_back({static_cast<double>(d.x), static_cast<double>(d.y)});
        }
    FillDevicePolygons(*dc, device.data(), counts, polygons, dc->st.polyFillMode, BrushSource(*dc, dc->st.brush),
                       dc->st.rop2);
    const DPoint* at = device.data();
    for (int i = 0; i < polygons; ++i) {
        StrokeDevicePath(*dc, at, static_cast<size_t>(counts[i]), true);
        at += counts[i];
    }
    if (device.capacity() > 4096) device = {};
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (dc->meta) return MetaRecord(*dc, META_RECTANGLE, {left, top, right, bottom}), TRUE;
    RECT d = ToDeviceRect(dc->st, left, top, right, bottom);
    if (d.right - d.left < 1 || d.bottom - d.top < 1) return TRUE;
    double l = d.left, t = d.top, r = d.right - 1, b = d.bottom - 1;
    // A one-pixel pen draws on the outermost pixels and the brush fills inside
    // them; with a null pen the fill leaves out the right and bottom edges.
    double inset = CosmeticPen(*dc) ? 1 : 0;
    FillShape(*dc, {{{l + inset, t + inset}, {r, t + inset}, {r, b}, {l + inset, b}}}, ALTERNATE, dc->st.brush);
    if (!NullPen(*dc)) StrokeShape(*dc, {{l, t}, {r, t}, {r, b}, {l, b}}, true);
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (dc->meta) return MetaRecord(*dc, META_ROUNDRECT, {left, top, right, bottom, width, height}), TRUE;
    RECT d = ToDeviceRect(dc->st, left, top, right, bottom);
    double l = d.left, t = d.top, r = d.right - 1, b = d.bottom - 1;
    double rx = std::min(std::fabs(width * ScaleX(dc->st)) / 2, (r - l) / 2);
    double ry = std::min(std::fabs(height * ScaleY(dc->st)) / 2, (b - t) / 2);
    DPolygon p;
    const double corners[4][3] = {{r - rx, t + ry, 0}, {l + rx, t + ry, 90}, {l + rx, b - ry, 180}, {r - rx, b - ry, 270}};
    for (const auto& c : corners)
        for (int i = 0; i <= 8; ++i) {
            double a = (c[2] + i * 90.0 / 8) * M_PI / 180;
            p.push_back({c[0] + rx * std::cos(a), c[1] - ry * std::sin(a)});
        }
    FillShape(*dc, {p}, ALTERNATE, dc->st.brush);
    StrokeShape(*dc, p, true);
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return FALSE;
    if (dc->meta) return MetaRecord(*dc, META_ELLIPSE, {left, top, right, bottom}), TRUE;
    RECT d = ToDeviceRect(dc->st, left, top, right, bottom);
    DPolygon p = EllipsePolygon(d.left, d.top, d.right - 1, d.bottom - 1);
    FillShape(*dc, {p}, ALTERNATE, dc->st.brush);
    StrokeShape(*dc, p, true);
    return TRUE;
}

BOOL Arc(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) { return ArcShape(dc, 0, l, t, r, b, xs, ys, xe, ye); }
BOOL Pie(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) { return ArcShape(dc, 1, l, t, r, b, xs, ys, xe, ye); }
BOOL Chord(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) { return ArcShape(dc, 2, l, t, r, b, xs, ys, xe, ye); }

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    brush = RealBrush(brush);
    GdiDc* dc = Dc(hdc);
    if (!dc || !rect || !FindBrush(brush)) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    if (dc->meta) {
        // Recorded as the brush selected for a PATCOPY.
        HBRUSH old = SelectObject(hdc, brush);
        PatBlt(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, PATCOPY);
        SelectObject(hdc, old);
        return 1;
    }
    RECT d = ToDeviceRect(dc->st, rect->left, rect->top, rect->right, rect->bottom);
    if (dc->job) {
        double l = d.left, t = d.top, r = d.right, b = d.bottom;
        PrinterFill(*dc, {{{l, t}, {r, t}, {r, b}, {l, b}}}, ALTERNATE, brush);
        return 1;
    }
    PaintDeviceRect(*dc, d, BrushSource(*dc, brush), R2_COPYPEN);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
    brush = RealBrush(brush);
    GdiDc* dc = Dc(hdc);
    if (!dc || !rect || !FindBrush(brush)) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    RECT d = ToDeviceRect(dc->st, rect->left, rect->top, rect->right, rect->bottom);
    if (d.right <= d.left || d.bottom <= d.top) return 1;
    POINT pts[2] = {{d.left, d.top}, {d.right, d.bottom}};
    DPtoLP(hdc, pts, 2);
    // One device pixel on each side, drawn as four fills.
    POINT one[2] = {{0, 0}, {1, 1}};
    DPtoLP(hdc, one, 2);
    int ux = one[1].x - one[0].x, uy = one[1].y - one[0].y;
    RECT sides[4] = {{rect->left, rect->top, rect->right, rect->top + uy},
                     {rect->left, rect->bottom - uy, rect->right, rect->bottom},
                     {rect->left, rect->top, rect->left + ux, rect->bottom},
                     {rect->right - ux, rect->top, rect->right, rect->bottom}};
    for (const RECT& s : sides) FillRect(hdc, &s, brush);
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
    GdiDc* dc = Dc(hdc);
    if (!dc || !rect) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    return PatBlt(hdc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    if (!Dc(hdc) || !rect) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    auto invert = [&](int x, int y) {
        if (((x + y) & 1) != 0) return;
        const COLORREF c = GetPixel(hdc, x, y);
        if (c != CLR_INVALID) SetPixel(hdc, x, y, c ^ 0x00FFFFFF);
    };
    for (int x = rect->left; x < rect->right; ++x) {
        invert(x, rect->top);
        if (rect->bottom - 1 > rect->top) invert(x, rect->bottom - 1);
    }
    for (int y = rect->top + 1; y < rect->bottom - 1; ++y) {
        invert(rect->left, y);
        if (rect->right - 1 > rect->left) invert(rect->right - 1, y);
    }
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return CLR_INVALID;
    if (dc->meta) {
        MetaRecord(*dc, META_SETPIXEL, {x, y, static_cast<int>(color >> 16), static_cast<int>(color & 0xFFFF)});
        return color;
    }
    POINT d = ToDevicePoint(dc->st, x, y);
    if (dc->job) {
        HBRUSH b = CreateSolidBrush(color);
        double l = d.x, t = d.y;
        PrinterFill(*dc, {{{l, t}, {l + 1, t}, {l + 1, t + 1}, {l, t + 1}}}, ALTERNATE, b);
        DeleteObject(b);
        return color;
    }
    if (!dc->surface) return CLR_INVALID;
    PixelSource src;
    src.color = ResolveColor(*dc, color);
    for (const RECT& c : ClipRects(*dc))
        if (d.x >= c.left && d.x < c.right && d.y >= c.top && d.y < c.bottom) {
            PaintDeviceRect(*dc, RECT{d.x, d.y, d.x + 1, d.y + 1}, src, R2_COPYPEN);
            return ColorOfPixel(dc->surface->At(d.x, d.y));
        }
    return CLR_INVALID;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    GdiDc* dc = Dc(hdc);
    if (!dc || !dc->surface) return CLR_INVALID;
    POINT d = ToDevicePoint(dc->st, x, y);
    for (const RECT& c : ClipRects(*dc))
        if (d.x >= c.left && d.x < c.right && d.y >= c.top && d.y < c.bottom)
            return ColorOfPixel(dc->surface->At(d.x, d.y));
    return CLR_INVALID;
}

// Blits.

namespace {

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

// A blit's source: width x height pixels in the destination's colours. At
// answers false for a pixel outside what there is to read, which leaves the
// destination pixel alone.
struct BlitSource {
    int width = 0, height = 0;
    std::function<bool(int x, int y, uint32_t* out)> at;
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
    if (in.right <= in.left || in.bottom <= in.top) {
        out->source.at = [](int, int, uint32_t*) { return false; };
        return true;
    }
    out->part = MakeSurface(in.right - in.left, in.bottom - in.top, false);
    if (!out->part) return false;
    bool monoToColor = src.surface->mono && !(dest.surface && dest.surface->mono);
    bool colorToMono = !src.surface->mono && dest.surface && dest.surface->mono;
    uint32_t fore = ResolveColor(dest, dest.st.textColor), back = ResolveColor(dest, dest.st.bkColor);
    uint32_t srcBack = ResolveColor(src, src.st.bkColor);
    for (int y = in.top; y < in.bottom; ++y)
        for (int x = in.left; x < in.right; ++x) {
            uint32_t p = src.surface->At(x, y);
            if (monoToColor) p = p ? back : fore;
            else if (colorToMono) p = p == srcBack ? 0xFFFFFF : 0;
            out->part->Row(y - in.top)[x - in.left] = p;
        }
    const Surface* part = out->part.get();
    LONG dx = in.left - r.left, dy = in.top - r.top;
    out->source.at = [part, dx, dy](int x, int y, uint32_t* p) {
        x -= dx, y -= dy;
        if (x < 0 || y < 0 || x >= part->width || y >= part->height) return false;
        *p = part->At(x, y);
        return true;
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
        *sx = static_cast<int>((px - x0 + 0.5) * image->width / (x1 - x0));
        *sy = static_cast<int>((py - y0 + 0.5) * image->height / (y1 - y0));
        if (w < 0) *sx = image->width - 1 - *sx;
        if (h < 0) *sy = image->height - 1 - *sy;
    };
    auto sample = [&](int px, int py, uint32_t* out) {
        int sx, sy;
        if (!combine) {
            source(px, py, &sx, &sy);
            return image->at(sx, sy, out);
        }
        // The source rectangle that falls in this destination pixel.
        int ax = static_cast<int>(static_cast<int64_t>(px - x0) * image->width / (x1 - x0));
        int bx = std::max(ax + 1, static_cast<int>(static_cast<int64_t>(px - x0 + 1) * image->width / (x1 - x0)));
        int ay = static_cast<int>(static_cast<int64_t>(py - y0) * image->height / (y1 - y0));
        int by = std::max(ay + 1, static_cast<int>(static_cast<int64_t>(py - y0 + 1) * image->height / (y1 - y0)));
        // At most 64 x 64 of them, spread evenly, are enough to judge a pixel by.
        int stepX = std::max(1, (bx - ax) / 64), stepY = std::max(1, (by - ay) / 64);
        uint32_t acc = mode == BLACKONWHITE ? 0xFFFFFF : 0;
        uint64_t sum[3] = {0, 0, 0};
        int n = 0;
        for (int y = ay; y < by; y += stepY)
            for (int x = ax; x < bx; x += stepX) {
                uint32_t p;
                int rx = w < 0 ? image->width - 1 - x : x, ry = h < 0 ? image->height - 1 - y : y;
                if (!image->at(rx, ry, &p)) continue;
                ++n;
                if (mode == BLACKONWHITE) acc &= p;
                else if (mode == WHITEONBLACK) acc |= p;
                else sum[0] += (p >> 16) & 0xFF, sum[1] += (p >> 8) & 0xFF, sum[2] += p & 0xFF;
            }
        if (!n) return false;
        if (mode == HALFTONE)
            acc = static_cast<uint32_t>(((sum[0] / n) << 16) | ((sum[1] / n) << 8) | (sum[2] / n));
        *out = acc;
        return true;
    };
    if (dc.job) {
        if (image) {
            // Only the part on the page, transparent where the source has nothing.
            RECT on{std::max(x0, 0), std::max(y0, 0), std::min(x1, dc.horzRes), std::min(y1, dc.vertRes)};
            if (on.right <= on.left || on.bottom <= on.top) return;
            auto part = MakeSurface(on.right - on.left, on.bottom - on.top, false);
            if (!part) return;
            for (int py = on.top; py < on.bottom; ++py)
                for (int px = on.left; px < on.right; ++px) {
                    uint32_t p;
                    part->Row(py - on.top)[px - on.left] = sample(px, py, &p) ? (0xFF000000u | p) : 0;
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
    Surface& s = *dc.surface;
    for (const RECT& c : ClipRects(dc)) {
        int cy0 = std::max<int>(y0, c.top), cy1 = std::min<int>(y1, c.bottom);
        int cx0 = std::max<int>(x0, c.left), cx1 = std::min<int>(x1, c.right);
        for (int py = cy0; py < cy1; ++py) {
            uint32_t* row = s.Row(py);
            for (int px = cx0; px < cx1; ++px) {
                uint32_t src = 0, pat = 0;
                if (image && !sample(px, py, &src)) continue;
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
    image.at = [&](int ix, int iy, uint32_t* p) {
        int px = sx0 + ix, py = top + iy;
        if (px < 0 || py < 0 || px >= v.width || py >= v.height) return false;
        *p = DibPixel(v, pal, px, py);
        return true;
    };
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
