#include "platform/gdi/window_looks.h"

#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/user/system/syscolors.h"

void FillSys(HDC dc, const RECT& r, int colorIndex) {
    if (IsEmptyRect(r)) return;
    FillRect(dc, &r, GetSysColorBrush(colorIndex));
}

bool IsEmptyRect(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT Inset(const RECT& r, int n) { return RECT{r.left + n, r.top + n, r.right - n, r.bottom - n}; }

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
    FillSys(dc, Inset(r, 2), COLOR_BTNFACE);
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
    static HFONT font = MakeFont(400);
    return font;
}

HFONT CaptionFont() {
    static HFONT font = MakeFont(FW_BOLD);
    return font;
}

void DrawMnemonicText(HDC dc, int x, int y, const std::string& shown, int mnemonic, COLORREF color) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOutA(dc, x, y, shown.data(), static_cast<int>(shown.size()));
    if (mnemonic < 0 || mnemonic >= static_cast<int>(shown.size())) return;
    SIZE before{}, through{};
    GetTextExtentPoint32A(dc, shown.data(), mnemonic, &before);
    GetTextExtentPoint32A(dc, shown.data(), mnemonic + 1, &through);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    HBRUSH line = CreateSolidBrush(color);
    RECT under{x + before.cx, y + tm.tmAscent + 1, x + through.cx, y + tm.tmAscent + 2};
    FillRect(dc, &under, line);
    DeleteObject(line);
}
