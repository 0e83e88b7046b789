/*
 * Draws shaded boxes, edges and lines in the system colours, and derives the lighter tints used
 * for faces. The box functions paint the face first and the edge over it, then shrink or shift the
 * caller's rectangle to the area left for content. DisplayHasManyColours decides whether a face is
 * lightened and whether a fill is solid or dithered.
 */
#include "ui/looks.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/objects.h"
#include "platform/user/system/syscolors.h"

namespace {

void Offset(RECT* r, int d) {
    r->left += d;
    r->right += d;
    r->top += d;
    r->bottom += d;
}

// Goes half way to 255, rounded down: 192 gives 192 + 31 = 223, and 255 stays.
BYTE Lighten(BYTE c) { return static_cast<BYTE>(c + (255 - c) / 2); }
// Maps 128..255 onto 1..255 and drops anything lower to 0: 200 gives 145.
BYTE Stretch(BYTE c) { return static_cast<BYTE>(c < 128 ? 0 : 2 * c - 255); }

void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Top and left in the first colour, bottom and right in the second, one
// pixel in from the rectangle; the rectangle shrinks by 1.
void Bevel(HDC dc, RECT* r, COLORREF topLeft, COLORREF bottomRight) {
    // LineTo leaves out its end point, so the four lines meet without overlapping; a rectangle 0,
    // 0, 10, 10 is drawn on pixels 0 and 9 and comes back as 1, 1, 9, 9.
    Line(dc, r->left, r->bottom - 1, r->left, r->top, topLeft);
    Line(dc, r->left, r->top, r->right, r->top, topLeft);
    Line(dc, r->right - 1, r->top + 1, r->right - 1, r->bottom, bottomRight);
    Line(dc, r->left + 1, r->bottom - 1, r->right - 1, r->bottom - 1, bottomRight);
    r->left += 1;
    r->top += 1;
    r->right -= 1;
    r->bottom -= 1;
}

}  // namespace

COLORREF LightenColor(COLORREF c) { return RGB(Lighten(GetRValue(c)), Lighten(GetGValue(c)), Lighten(GetBValue(c))); }

COLORREF StretchUpperHalf(COLORREF c) {
    return RGB(Stretch(GetRValue(c)), Stretch(GetGValue(c)), Stretch(GetBValue(c)));
}

bool DisplayHasManyColours(HDC dc) {
    const int bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    const bool palette = (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0;
    // An 8-bit palette display fails here, an 8-bit one without a palette passes, and 4 bits or
    // fewer fail either way.
    return bits > 4 && (bits > 8 || !palette);
}

HBRUSH CreateDitherBrush(HDC dc, COLORREF colour) {
    if (DisplayHasManyColours(dc)) return CreateSolidBrush(colour);
    static const WORD kChecker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, kChecker);
    HBRUSH brush = pattern ? CreatePatternBrush(pattern) : 0;
    // The brush keeps its own copy of the pattern, so the bitmap can go at once; the caller has to
    // delete the brush.
    if (pattern) DeleteObject(pattern);
    return brush;
}

void FillRectDithered(HDC dc, COLORREF colour, const RECT* rect) {
    HBRUSH brush = CreateDitherBrush(dc, colour);
    if (!brush) return;
    const bool dithered = !DisplayHasManyColours(dc);
    COLORREF text = 0, back = 0;
    if (dithered) {
        // A monochrome pattern takes its two colours from the context's text and background
        // colours, so both are set before the fill and put back after it.
        text = SetTextColor(dc, GetNearestColor(dc, colour));
        back = SetBkColor(dc, RGB(255, 255, 255));
    }
    FillRect(dc, rect, brush);
    if (dithered) {
        SetTextColor(dc, text);
        SetBkColor(dc, back);
    }
    DeleteObject(brush);
}

void FillSolidRect(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ old = SelectObject(dc, brush);
    // Right and bottom are inclusive, hence the + 1: 0 to 9 fills 10 pixels.
    PatBlt(dc, left, top, right - left + 1, bottom - top + 1, PATCOPY);
    SelectObject(dc, old);
    DeleteObject(brush);
}

COLORREF LightButtonFace(HDC dc) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    return DisplayHasManyColours(dc) ? LightenColor(face) : face;
}

void DrawSunkenEdge(HDC dc, RECT* rect) {
    Bevel(dc, rect, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_BTNHIGHLIGHT));
    Bevel(dc, rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DLIGHT));
}

void DrawRaisedEdge(HDC dc, RECT* rect) {
    Bevel(dc, rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_WINDOWFRAME));
    Bevel(dc, rect, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

void DrawSunkenBox(HDC dc, RECT* rect) {
    FillRectDithered(dc, LightButtonFace(dc), rect);
    DrawSunkenEdge(dc, rect);
    // The two bevels have taken 2 off each side, and the shift moves the content down and right:
    // 0, 0, 20, 20 ends as 3, 3, 19, 19.
    Offset(rect, 1);
}

void DrawRaisedBox(HDC dc, RECT* rect) {
    FillSolidRect(dc, rect->left, rect->top, rect->right - 1, rect->bottom - 1, GetSysColor(COLOR_BTNFACE));
    DrawRaisedEdge(dc, rect);
    rect->right -= 1;
    rect->bottom -= 1;
}

// States 0 and 2 use the light face and shift the rectangle, 1 and 3 use the plain face and trim
// it; another state leaves both context and rectangle untouched.
void DrawButtonFace(HDC dc, RECT* rect, int state) {
    switch (state) {
        case 0: DrawSunkenBox(dc, rect); break;
        case 1: DrawRaisedBox(dc, rect); break;
        case 2:
            FillRectDithered(dc, LightButtonFace(dc), rect);
            DrawRaisedEdge(dc, rect);
            Offset(rect, 1);
            break;
        case 3:
            FillSolidRect(dc, rect->left, rect->top, rect->right - 1, rect->bottom - 1, GetSysColor(COLOR_BTNFACE));
            DrawSunkenEdge(dc, rect);
            rect->right -= 1;
            rect->bottom -= 1;
            break;
        default: break;
    }
}

// Two rows, dark above light, look like a groove; the pixel at x2 is not drawn.
void DrawShadowLine(HDC dc, int x1, int x2, int y) {
    Line(dc, x1, y, x2, y, GetSysColor(COLOR_BTNSHADOW));
    Line(dc, x1, y + 1, x2, y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
}
