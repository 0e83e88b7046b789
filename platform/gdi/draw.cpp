// Lines, shapes, fills and pixels: logical units turned into device
// shapes, drawn by the rasteriser, recorded into a metafile or sent to a
// printer page.
#include "platform/gdi/draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/metafile_records.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/last_error.h"

namespace {

// The last error is set here, so a caller whose handle is not found only has to return its own
// failure value.
GdiDc* Dc(HDC hdc) {
    GdiDc* dc = FindDc(hdc);
    if (!dc) SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}

// The mapping is read from the DC state once for the whole list. Each point leaves it in whole
// device pixels and only then becomes a double, so these corners lie on the pixel grid, unlike the
// arc points, which are worked out in fractions.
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

// The width is judged after scaling, so one pen can count as thin under one mapping and wide under
// another. A missing or null pen gives false, and Rectangle then fills without an inset.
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
    // The box leaves out its right and bottom edges, so the outermost pixels are at right - 1 and
    // bottom - 1. A box from 0 to 11 has centre 5 and radius 5 and touches pixels 0 and 10.
    double cx = (b.left + b.right - 1) / 2.0, cy = (b.top + b.bottom - 1) / 2.0;
    double rx = (b.right - 1 - b.left) / 2.0, ry = (b.bottom - 1 - b.top) / 2.0;
    // This is the angle used in cx + rx * cos(a), not the plain direction from the centre. It
    // would be atan2(dy / ry, dx / rx); multiplying both sides by the radii keeps the angle and
    // avoids dividing by a zero radius in a flat box. The minus turns the downward y of the screen
    // upward, as the subtraction of the sine does below.
    double a0 = std::atan2(-(start.y - cy) * rx, (start.x - cx) * ry);
    double a1 = std::atan2(-(end.y - cy) * rx, (end.x - cx) * ry);
    // From 90 degrees to 0 the difference is -90, and one added turn makes it 270, the
    // counter-clockwise way round.
    double sweep = a1 - a0;
    while (sweep <= 0) sweep += 2 * M_PI;
    // The mean radius times the sweep is roughly the arc's length in pixels, so there is about one
    // segment per pixel: radii of 10 over a full turn give about 63. The lower bound keeps n from
    // being zero as a divisor, the upper one limits the list.
    int n = std::clamp(static_cast<int>(ToLong((std::fabs(rx) + std::fabs(ry)) * sweep / 2)), 4, 2048);
    std::vector<DPoint> pts;
    // Both ends are included, so n segments give n + 1 points.
    for (int i = 0; i <= n; ++i) {
        double a = a0 + sweep * i / n;
        pts.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
    return pts;
}

// Kind 0 is an open arc that is only stroked, 1 a pie and 2 a chord, both filled and closed.
BOOL ArcShape(HDC hdc, int kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
    GdiDc* dc = Dc(hdc);
    if (!dc) return FALSE;
    // A metafile receives the logical coordinates as given, before any mapping, and nothing is
    // drawn.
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
    // With the centre after the last arc point, closing the outline draws both radii. A chord adds
    // no point, so closing it joins the two ends directly.
    if (kind == 1) pts.push_back({(box.left + box.right - 1) / 2.0, (box.top + box.bottom - 1) / 2.0});
    // The fill comes first so that the outline lies on top of its edge.
    FillShape(*dc, {pts}, ALTERNATE, dc->st.brush);
    StrokeShape(*dc, pts, true);
    return TRUE;
}

}  // namespace

// With a print job the shape goes to the printer code with the brush handle itself. Only the
// raster branch turns the brush into a pixel source and applies the DC's raster operation.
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
    // The current position stays in logical units and is mapped by the call that next uses it. It
    // is also moved while recording, so a following PolylineTo starts from the right point.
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
    // The current position goes in front of a copy of the points, so a single given point already
    // makes the two that Polyline demands. In a metafile the start is therefore recorded as part
    // of the polyline.
    std::vector<POINT> all{dc->st.current};
    all.insert(all.end(), points, points + count);
    BOOL ok = Polyline(hdc, all.data(), static_cast<int>(all.size()));
    dc->st.current = points[count - 1];
    return ok;
}

BOOL PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD polylines) {
    if (!points || !counts) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    for (DWORD i = 0; i < polylines; ++i) {
        // The runs lie back to back in points, and each is checked only when its turn comes: one
        // with fewer than two points ends the call with the earlier runs already drawn.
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
    // All counts are checked before anything is drawn or recorded, so a bad one leaves no partial
    // result.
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
        // All the polygons go into one fill, so the fill mode decides how they combine: under
        // ALTERNATE a square inside another leaves a hole. The outlines are then stroked one by
        // one.
        FillShape(*dc, shapes, dc->st.polyFillMode, dc->st.brush);
        for (const DPolygon& s : shapes) StrokeShape(*dc, s, true);
        return TRUE;
    }
    // The device points of all the polygons one after another, in a list kept
    // between calls (let go when a large shape has grown it).
    thread_local std::vector<DPoint> device;
    // Clearing drops the points but keeps the storage, which the next call on this thread can
    // reuse.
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
    // The counts cut the flat list up again: with {4, 3} the first outline takes points 0 to 3 and
    // the second points 4 to 6.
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
    // A rectangle that covers no device pixel counts as drawn.
    if (d.right - d.left < 1 || d.bottom - d.top < 1) return TRUE;
    double l = d.left, t = d.top, r = d.right - 1, b = d.bottom - 1;
    // A one-pixel pen draws on the outermost pixels and the brush fills inside
    // them; with a null pen the fill leaves out the right and bottom edges.
    double inset = CosmeticPen(*dc) ? 1 : 0;
    // For device edges 10 and 20, l is 10 and r is 19. A thin pen marks columns 10 and 19 and the
    // fill covers 11 to 18, since its right edge is left out.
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
    // The radius is half the corner ellipse in device units, positive even if the width or the
    // scale is negative. The cap at half the box keeps opposite corners from crossing: with 20
    // pixels between the sides, a scaled width of 50 gives 10, not 25.
    double rx = std::min(std::fabs(width * ScaleX(dc->st)) / 2, (r - l) / 2);
    double ry = std::min(std::fabs(height * ScaleY(dc->st)) / 2, (b - t) / 2);
    DPolygon p;
    // Each row is a corner's centre and starting angle. Going top right, top left, bottom left,
    // bottom right runs counter-clockwise, so the step from one corner's last point to the next
    // one's first forms the straight side.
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
        // The full right and bottom edges are used here, not one less as for outlined shapes,
        // because there is no pen to cover the last row and column.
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
    // The difference of two mapped points cancels the origins and leaves the logical size of one
    // device pixel, sign included. At 15 units a pixel with y pointing up, uy is -15, and top + uy
    // still lies inside the frame.
    int ux = one[1].x - one[0].x, uy = one[1].y - one[0].y;
    RECT sides[4] = {{rect->left, rect->top, rect->right, rect->top + uy},
                     {rect->left, rect->bottom - uy, rect->right, rect->bottom},
                     {rect->left, rect->top, rect->left + ux, rect->bottom},
                     {rect->right - ux, rect->top, rect->right, rect->bottom}};
    // The strips overlap at the corners, which does no harm because FillRect copies the brush
    // colour.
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
        // The parity of x + y picks the same pixels on each call with the same rectangle, which is
        // what lets a second call undo the first.
        if (((x + y) & 1) != 0) return;
        const COLORREF c = GetPixel(hdc, x, y);
        // The XOR flips the three colour bytes and leaves the top byte alone. Pixels that cannot
        // be read are skipped.
        if (c != CLR_INVALID) SetPixel(hdc, x, y, c ^ 0x00FFFFFF);
    };
    for (int x = rect->left; x < rect->right; ++x) {
        invert(x, rect->top);
        // In a rectangle one row high the top and bottom edges coincide, and inverting twice would
        // cancel out. The check on the right edge does the same for one column.
        if (rect->bottom - 1 > rect->top) invert(x, rect->bottom - 1);
    }
    // The corners belong to the horizontal edges, so the sides start one row below the top and
    // stop one above the last.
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
        // The colour is recorded as two words, high one first: 0x00112233 becomes 0x0011 and
        // 0x2233.
        MetaRecord(*dc, META_SETPIXEL, {x, y, static_cast<int>(color >> 16), static_cast<int>(color & 0xFFFF)});
        return color;
    }
    POINT d = ToDevicePoint(dc->st, x, y);
    if (dc->job) {
        // On a printer the pixel is a square one device unit wide, filled with a brush that exists
        // only for this call.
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
            // The result is read back from the surface, so it is the colour as stored there, which
            // may differ from the one asked for.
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
