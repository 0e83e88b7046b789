/*
 * Works out the size, position and outline of a tip drawn as a box, a balloon or a callout, and
 * paints it with GDI. A text size from MeasureTipText goes into LayOutTip, whose rectangles
 * PlaceTip then sets beside the anchor. PlaceTip may change both the placement and the geometry,
 * so CreateTipRegion and DrawShapedTip need the values it leaves, or the pointer would leave the
 * box on the wrong side. No state is kept here between calls.
 */
#include "controlbars/tip_shapes.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/draw_text.h"

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

RECT CentredIn(const RECT& outer, int width, int height) {
    const int left = outer.left + (Width(outer) - width) / 2;
    const int top = outer.top + (Height(outer) - height) / 2;
    return RECT{left, top, left + width, top + height};
}

// The box of a callout sits at the body's bottom when its pointer goes up to
// an anchor above it (the tip lies below), else at the top.
void PlaceCalloutBox(TipGeometry* g, DWORD placement) {
    const int height = Height(g->ellipse);
    const int top = (placement & kTipFromAnchorY) ? g->body.bottom - height : g->body.top;
    // Shifting by the distance from the present top makes a repeated call harmless: LayOutTip
    // places the box first, and PlaceTip may move it again after a flip.
    const int dy = top - g->ellipse.top;
    g->ellipse.top += dy, g->ellipse.bottom += dy;
    g->text.top += dy, g->text.bottom += dy;
}

// Returns a new region that the caller must delete, or 0 if the ellipse fails; if only the
// triangle fails, the balloon comes back without its pointer. With a 108 x 87 body and the ellipse
// at 9,7 to 99,79, a tip below and right of its anchor gets the triangle (9,43), (54,43), (2,2).
HRGN BalloonRegion(const TipGeometry& g, DWORD style, DWORD placement) {
    const RECT& e = g.ellipse;
    HRGN shape = CreateEllipticRgn(e.left, e.top, e.right, e.bottom);
    if (!shape || !(style & kTipPointer)) return shape;
    // The pointer: its base from the ellipse's edge on the anchor's side to
    // the centre, its point at the body's corner there, 2 pixels inside.
    const bool right = (placement & kTipToAnchorX) != 0;
    const bool up = (placement & kTipFromAnchorY) != 0;
    const int middleY = (e.top + e.bottom) / 2;
    const POINT pointer[3] = {{right ? e.right : e.left, middleY},
                              {(e.left + e.right) / 2, middleY},
                              {right ? g.body.right - 2 : g.body.left + 2, up ? g.body.top + 2 : g.body.bottom - 2}};
    if (HRGN triangle = CreatePolygonRgn(pointer, 3, ALTERNATE)) {
        CombineRgn(shape, shape, triangle, RGN_OR);
        DeleteObject(triangle);
    }
    return shape;
}

HRGN CalloutRegion(const TipGeometry& g, DWORD placement) {
    const RECT& b = g.ellipse;
    const int w = Width(b);
    const bool right = (placement & kTipToAnchorX) != 0;
    // The base between 45 % and 55 % of the box's width from the anchor's side.
    const int nearX = right ? b.right - w * 45 / 100 : b.left + w * 45 / 100;
    const int farX = right ? b.right - w * 55 / 100 : b.left + w * 55 / 100;
    // Measured from the right side, the 45 % point lies right of the 55 % point. Sorting them
    // keeps the outline from crossing itself, which ALTERNATE filling would turn into holes.
    const int x1 = std::min(nearX, farX), x2 = std::max(nearX, farX);
    const POINT tip{right ? g.body.right : g.body.left,
                    (placement & kTipFromAnchorY) ? g.body.top : g.body.bottom};
    POINT points[8];
    if (placement & kTipFromAnchorY) {
        const POINT up[8] = {{b.left, b.top},  {x1, b.top},      {tip.x, tip.y},    {x2, b.top},
                             {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}, {b.left, b.top}};
        std::memcpy(points, up, sizeof points);
    } else {
        const POINT down[8] = {{b.left, b.top},  {b.right, b.top}, {b.right, b.bottom}, {x2, b.bottom},
                               {tip.x, tip.y},   {x1, b.bottom},   {b.left, b.bottom},  {b.left, b.top}};
        std::memcpy(points, down, sizeof points);
    }
    return CreatePolygonRgn(points, 8, ALTERNATE);
}

void DrawTipText(HDC dc, const TipLook& look, RECT place, UINT format) {
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF colour = SetTextColor(dc, look.label);
    HGDIOBJ font = look.font ? SelectObject(dc, look.font) : 0;
    DrawTextA(dc, look.text, -1, &place, format);
    if (font) SelectObject(dc, font);
    SetTextColor(dc, colour);
    SetBkMode(dc, mode);
}

// A memory context with a bitmap of the size, compatible with dc.
struct Scratch {
    HDC dc = 0;
    HBITMAP bitmap = 0;
    HGDIOBJ old = 0;
    Scratch(HDC like, int width, int height) {
        dc = CreateCompatibleDC(like);
        // The bitmap is made like the source context, because a fresh memory context holds a
        // monochrome bitmap and would yield another one without colours.
        bitmap = dc ? CreateCompatibleBitmap(like, width, height) : 0;
        if (bitmap) old = SelectObject(dc, bitmap);
    }
    ~Scratch() {
        // A bitmap still selected into a context cannot be deleted, so the old one goes back
        // first.
        if (old) SelectObject(dc, old);
        if (bitmap) DeleteObject(bitmap);
        if (dc) DeleteDC(dc);
    }
    bool ok() const { return dc && bitmap; }
};

}  // namespace

// Measures with the font selected in dc, so the caller must select the tip's font beforehand.
// Unwrapped text is taken as a single line.
SIZE MeasureTipText(HDC dc, const char* text, DWORD style, UINT format) {
    const int length = static_cast<int>(std::strlen(text));
    SIZE extent{0, 0};
    GetTextExtentPoint32A(dc, text, length, &extent);
    if (!(style & kTipWrapped)) return extent;
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    const int line = std::max<int>(1, metrics.tmHeight);
    const int narrowest = 3 * line;
    // At least 1, so that the narrowing loop below always ends.
    const int step = std::max(1, line / 3);
    const int across = (style & kTipBalloon) ? 4 : 2;  // w : h at least 5 : 4 or 5 : 2
    // DT_CALCRECT draws nothing and only sets the rectangle; it comes back wider than asked when a
    // word does not fit.
    auto wrapped = [&](int width) {
        RECT r{0, 0, width, 0};
        DrawTextA(dc, text, length, &r, format | DT_CALCRECT);
        return r;
    };
    int width = std::max<int>(extent.cx, narrowest);
    SIZE best{width, Height(wrapped(width))};
    // Narrows the text step by step and keeps the last size that passed. For a box with 12 pixel
    // lines the step is 4: 100 x 36 passes (200 against 180), but 88 x 36 stops the search (176
    // against 180).
    for (width -= step; width >= narrowest; width -= step) {
        const RECT r = wrapped(width);
        if (Width(r) > width || across * width < 5 * Height(r)) break;
        best = SIZE{width, Height(r)};
    }
    return best;
}

TipGeometry LayOutTip(SIZE text, DWORD style, DWORD placement) {
    TipGeometry g{};
    if (style & kTipBalloon) {
        const int width = text.cx * 3 / 2;
        // The height follows from the width alone, rounded up mostly: a text 60 wide gives 90 x
        // 72, whatever its height.
        g.ellipse = RECT{0, 0, width, (width * 4 + 3) / 5};
        g.body = g.ellipse;
        if (style & kTipPointer) {
            const int body = width * 6 / 5;
            g.body = RECT{0, 0, body, (body * 4 + 3) / 5};
            g.ellipse = CentredIn(g.body, Width(g.ellipse), Height(g.ellipse));
        }
    } else {
        const bool wrapped = (style & kTipWrapped) != 0;
        g.ellipse = RECT{0, 0, text.cx + (wrapped ? 12 : 6), text.cy + (wrapped ? 10 : 4)};
        g.body = g.ellipse;
        if (style & kTipPointer) {
            const int width = Width(g.ellipse), height = Height(g.ellipse);
            // The lower half is room for the pointer. A 60 x 14 text makes a 66 x 18 box in a 79 x
            // 36 body; PlaceCalloutBox then moves box and text down 18 if the tip lies below its
            // anchor.
            g.body = RECT{0, 0, width + width / 5, 2 * height};
            const int left = (Width(g.body) - width) / 2;
            g.ellipse = RECT{left, 0, left + width, height};
        }
    }
    g.text = CentredIn(g.ellipse, text.cx, text.cy);
    if (!(style & kTipBalloon) && (style & kTipPointer)) PlaceCalloutBox(&g, placement);
    return g;
}

POINT PlaceTip(POINT anchor, SIZE screen, DWORD style, DWORD* placement, TipGeometry* geometry) {
    const int w = Width(geometry->body), h = Height(geometry->body);
    DWORD p = *placement;
    if (style & kTipPointer) {
        // Each axis flips at most once, and only if a side was asked for. With a width of 100 on
        // an 800 screen, an anchor at 750 flips to the left and the tip starts at 650.
        if ((p & kTipToAnchorX) && anchor.x < w)
            p = (p & ~kTipToAnchorX) | kTipFromAnchorX;
        else if ((p & kTipFromAnchorX) && anchor.x + w > screen.cx)
            p = (p & ~kTipFromAnchorX) | kTipToAnchorX;
        const DWORD vertical = p & (kTipFromAnchorY | kTipToAnchorY);
        if ((p & kTipToAnchorY) && anchor.y - h < 0)
            p = (p & ~kTipToAnchorY) | kTipFromAnchorY;
        else if ((p & kTipFromAnchorY) && anchor.y + h > screen.cy)
            p = (p & ~kTipFromAnchorY) | kTipToAnchorY;
        if (!(style & kTipBalloon) && vertical != (p & (kTipFromAnchorY | kTipToAnchorY)))
            PlaceCalloutBox(geometry, p);
        if (style & kTipBalloon) {
            // The pointer's point lies 2 pixels inside the body.
            anchor.x += (p & kTipToAnchorX) ? 2 : -2;
            // Cancels the inset used by BalloonRegion, so the point itself meets the anchor:
            // 400,300 below and right puts the body at 398,298.
            anchor.y += (p & kTipToAnchorY) ? 2 : -2;
        }
    }
    *placement = p;
    POINT at{(p & kTipFromAnchorX) ? anchor.x : (p & kTipToAnchorX) ? anchor.x - w : anchor.x - w / 2,
             (p & kTipFromAnchorY) ? anchor.y : (p & kTipToAnchorY) ? anchor.y - h : anchor.y - h / 2};
    // The limit of 0 is applied last, so a tip larger than the screen keeps its left and top edges
    // visible.
    at.x = std::max(0, std::min<int>(at.x, screen.cx - w));
    at.y = std::max(0, std::min<int>(at.y, screen.cy - h));
    return at;
}

HRGN CreateTipRegion(const TipGeometry& geometry, DWORD style, DWORD placement) {
    if (style & kTipBalloon) return BalloonRegion(geometry, style, placement);
    if (style & kTipPointer) return CalloutRegion(geometry, placement);
    return CreateRectRgnIndirect(&geometry.body);
}

void DrawBoxTip(HDC dc, const TipLook& look) {
    FillRect(dc, &look.geometry->body, look.background);
    DrawTipText(dc, look, look.geometry->body, look.format);
}

// Composes the tip off screen and copies it in one step. The context must already hold what lies
// behind the tip, since the pixels outside the shape are taken from there.
void DrawShapedTip(HDC dc, const TipLook& look) {
    const RECT& body = look.geometry->body;
    const int w = Width(body), h = Height(body);
    Scratch shown(dc, w, h), shape(dc, w, h);
    HRGN outline = CreateTipRegion(*look.geometry, look.style, look.placement);
    if (!shown.ok() || !shape.ok() || !outline) {
        if (outline) DeleteObject(outline);
        return;
    }
    // The bitmaps start at 0,0, so the outline moves from body coordinates to theirs.
    OffsetRgn(outline, -body.left, -body.top);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    // What the window shows; the shape (and its shadow) cut out of it.
    BitBlt(shown.dc, 0, 0, w, h, dc, body.left, body.top, SRCCOPY);
    // White in this mask keeps a background pixel under SRCAND, and black clears it.
    PatBlt(shape.dc, 0, 0, w, h, WHITENESS);
    if (look.shadow) {
        // CombineRgn needs an existing region as its target, hence the empty one. The shadow is
        // filled before the outline, so the black shape covers their overlap and only the strip to
        // the left and below remains.
        HRGN shadow = CreateRectRgn(0, 0, 0, 0);
        if (shadow) {
            CombineRgn(shadow, outline, 0, RGN_COPY);
            OffsetRgn(shadow, -3, 3);
            FillRgn(shape.dc, shadow, look.shadow);
            DeleteObject(shadow);
        }
    }
    FillRgn(shape.dc, outline, black);
    BitBlt(shown.dc, 0, 0, w, h, shape.dc, 0, 0, SRCAND);
    // The shape itself over black, put into the hole.
    PatBlt(shape.dc, 0, 0, w, h, BLACKNESS);
    FillRgn(shape.dc, outline, look.background);
    FrameRgn(shape.dc, outline, black, 1, 1);
    const RECT& at = look.geometry->text;
    const RECT text{at.left - body.left, at.top - body.top, at.right - body.left, at.bottom - body.top};
    DrawTipText(shape.dc, look, text, look.format | DT_NOCLIP);
    // XOR with black changes nothing, so the background outside survives, while the cleared hole
    // takes the shape's colours exactly.
    BitBlt(shown.dc, 0, 0, w, h, shape.dc, 0, 0, SRCINVERT);
    BitBlt(dc, body.left, body.top, w, h, shown.dc, 0, 0, SRCCOPY);
    DeleteObject(outline);
}
