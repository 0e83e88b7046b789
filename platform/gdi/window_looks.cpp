/*
 * Paints the raised and sunken edges, caption glyphs and underlined labels of window frames, and
 * supplies the fonts and class icon that go with them. Edges and faces are built from solid fills
 * in system colours that pass through one helper, which skips empty rectangles, so small buttons
 * simply lose their inner layers. The two fonts are made on first use and then shared.
 */
#include "platform/gdi/window_looks.h"

#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/user/windows/window.h"
#include "platform/user/system/syscolors.h"

void FillSys(HDC dc, const RECT& r, int colorIndex) {
    if (IsEmptyRect(r)) return;
    FillRect(dc, &r, GetSysColorBrush(colorIndex));
}

bool IsEmptyRect(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT Inset(const RECT& r, int n) { return RECT{r.left + n, r.top + n, r.right - n, r.bottom - n}; }

// The top and left strips stop one pixel short, so the top-right and bottom-left corners take the
// bottomRight colour. For a 10 x 10 rectangle at 0,0 the top strip covers x 0 to 8 and the right
// strip x 9.
void Ring(HDC dc, const RECT& r, int topLeft, int bottomRight) {
    if (IsEmptyRect(r)) return;
    FillSys(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    FillSys(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    FillSys(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    FillSys(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

void ButtonFace(HDC dc, const RECT& r, bool pressed) {
    if (IsEmptyRect(r)) return;
    if (pressed) {
        Ring(dc, r, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT);
        Ring(dc, Inset(r, 1), COLOR_BTNSHADOW, COLOR_3DLIGHT);
    } else {
        Ring(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
        Ring(dc, Inset(r, 1), COLOR_3DLIGHT, COLOR_BTNSHADOW);
    }
    // Two rings use two pixels a side; a 3 x 3 button has no face left and this fill is skipped.
    FillSys(dc, Inset(r, 2), COLOR_BTNFACE);
}

namespace {

void Pixels(HDC dc, HBRUSH b, int x, int y, int w, int h) {
    RECT r{x, y, x + w, y + h};
    FillRect(dc, &r, b);
}

}  // namespace

void PaintCaptionGlyph(HDC dc, const RECT& button, CaptionGlyph glyph) {
    HBRUSH b = GetSysColorBrush(COLOR_BTNTEXT);
    const int w = button.right - button.left, h = button.bottom - button.top;
    // A 16 x 14 button puts the cell 3 pixels in from the left and top.
    const int x = button.left + (w - 9) / 2, y = button.top + (h - 8) / 2;  // a 9 x 8 cell, centred
    switch (glyph) {
    case CaptionGlyph::Close:
        for (int i = 0; i < 7; ++i) {
            Pixels(dc, b, x + 1 + i, y + i, 2, 1);
            Pixels(dc, b, x + 6 - i, y + i, 2, 1);
        }
        break;
    case CaptionGlyph::Minimize: Pixels(dc, b, x + 1, y + 6, 6, 2); break;
    case CaptionGlyph::Maximize: {
        Pixels(dc, b, x, y, 9, 2);
        Pixels(dc, b, x, y, 1, 8);
        Pixels(dc, b, x + 8, y, 1, 8);
        Pixels(dc, b, x, y + 7, 9, 1);
        break;
    }
    case CaptionGlyph::Restore:
        // The window behind, then the one in front.
        Pixels(dc, b, x + 3, y - 1, 6, 2);
        // Only the parts of the rear window that the front one leaves uncovered are drawn, so
        // nothing has to be erased.
        Pixels(dc, b, x + 8, y - 1, 1, 5);
        Pixels(dc, b, x + 7, y + 3, 2, 1);
        Pixels(dc, b, x + 3, y + 1, 1, 1);
        Pixels(dc, b, x, y + 2, 6, 2);
        Pixels(dc, b, x, y + 2, 1, 6);
        Pixels(dc, b, x + 5, y + 2, 1, 6);
        Pixels(dc, b, x, y + 7, 6, 1);
        break;
    }
}

HICON ClassIconOf(HWND hwnd) {
    char name[256] = {};
    WNDCLASSA wc{};
    return GetClassNameA(hwnd, name, sizeof name) && GetClassInfoA(0, name, &wc) ? wc.hIcon : 0;
}

namespace {

HFONT MakeFont(LONG weight) {
    LOGFONTA lf{};
    lf.lfHeight = -11;  // 8 points at 96 dpi
    lf.lfWeight = weight;
    std::strcpy(lf.lfFaceName, "Liberation Sans");
    return CreateFontIndirectA(&lf);
}

}  // namespace

HFONT MenuFont() {
    // Each call returns this same handle, so a caller must not delete it.
    static HFONT font = MakeFont(400);
    return font;
}

HFONT CaptionFont() {
    static HFONT font = MakeFont(FW_BOLD);
    return font;
}

// The DC keeps the background mode, text colour and alignment set here.
void DrawMnemonicText(HDC dc, int x, int y, const std::string& shown, int mnemonic, COLORREF color) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOutA(dc, x, y, shown.data(), static_cast<int>(shown.size()));
    // A negative or out-of-range index, such as -1, means no underline.
    if (mnemonic < 0 || mnemonic >= static_cast<int>(shown.size())) return;
    SIZE before{}, through{};
    // The underline spans the difference of two prefix widths: for index 0 it runs from x to the
    // width of the first character.
    GetTextExtentPoint32A(dc, shown.data(), mnemonic, &before);
    GetTextExtentPoint32A(dc, shown.data(), mnemonic + 1, &through);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    HBRUSH line = CreateSolidBrush(color);
    RECT under{x + before.cx, y + tm.tmAscent + 1, x + through.cx, y + tm.tmAscent + 2};
    FillRect(dc, &under, line);
    DeleteObject(line);
}
