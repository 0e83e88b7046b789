/*
 * Gives the window controls their common ground: font handling, colours, parent notifications,
 * edge and arrow drawing, and the wrapping of a paint callback. A control's window procedure
 * offers its messages to the handlers here, which return true for those they consumed. Painting
 * selects the control's font before the callback runs and restores the old one after it. Colours
 * and owner-drawn items are asked of the parent with SendMessageA, so the parent's code runs
 * before these calls return.
 */
#include "platform/controls/control_kit.h"

#include <cstdio>
#include <mutex>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/paint.h"
#include "platform/gdi/text.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/system/syscolors.h"

// The first caller creates the font and later ones share the same handle, so no caller may delete
// it.
HFONT DefaultDialogFont() {
    static std::once_flag once;
    static HFONT font = 0;
    std::call_once(once, [] {
        LOGFONTA lf{};
        // A negative height asks for the character height without internal leading: 8 * 96 / 72 is
        // 10.67, rounded to 11.
        lf.lfHeight = -11;  // 8 points at 96 dots per inch
        lf.lfWeight = FW_NORMAL;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "MS Sans Serif");
        font = CreateFontIndirectA(&lf);
    });
    return font;
}

// On false, *result is left untouched and the caller goes on with the message. WM_SETFONT stores
// only the handle, so the font must outlive its use by the control.
bool HandleFontMessage(HWND hwnd, ControlState* s, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_GETFONT) {
        *result = static_cast<LRESULT>(s->font);
        return true;
    }
    if (message != WM_SETFONT) return false;
    s->font = static_cast<HFONT>(wParam);
    if (LOWORD(static_cast<DWORD_PTR>(lParam))) InvalidateRect(hwnd, nullptr, TRUE);
    *result = 0;
    return true;
}

HFONT FontOfControl(const ControlState* s) { return s && s->font ? s->font : DefaultDialogFont(); }

void FontUnits(HFONT font, int* width, int* height) {
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, font ? font : DefaultDialogFont());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // The old font goes back first, so that the measured font is not still selected when the DC is
    // deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    *width = tm.tmAveCharWidth;
    *height = tm.tmHeight;
}

HBRUSH DefaultControlColors(HDC dc, UINT message) {
    const bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    SetTextColor(dc, GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
    return GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE);
}

// A brush from the parent wins, along with whatever text colours it set in the DC. With no parent
// or a zero answer, the defaults set both text colours and supply a system brush, which callers
// must not delete.
HBRUSH ControlColors(HWND hwnd, HDC dc, UINT message) {
    HWND parent = GetParent(hwnd);
    const auto brush = parent ? static_cast<HBRUSH>(SendMessageA(parent, message, static_cast<WPARAM>(dc),
                                                                 static_cast<LPARAM>(hwnd)))
                              : HBRUSH{0};
    return brush ? brush : DefaultControlColors(dc, message);
}

void NotifyParent(HWND hwnd, UINT code) {
    if (HWND parent = GetParent(hwnd))
        SendMessageA(parent, WM_COMMAND, MakeCommandWParam(GetDlgCtrlID(hwnd), code), static_cast<LPARAM>(hwnd));
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

std::string TextOf(HWND hwnd) {
    const LRESULT n = SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0);
    // One extra byte holds the terminator: a length of 5 gives a 6-byte buffer, cut back to the 5
    // characters copied.
    std::string s(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    const int got = GetWindowTextA(hwnd, s.data(), static_cast<int>(s.size()));
    s.resize(static_cast<size_t>(got > 0 ? got : 0));
    return s;
}

void FillColor(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH b = CreateSolidBrush(color);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// The top and left lines stop a pixel short, so the top-right and bottom-left corners take
// bottomRight. In a 10 by 10 box at 0,0 the top line covers x 0 to 8 and the right line x 9. Empty
// or inverted rectangles draw nothing.
void DrawEdgePair(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    FillColor(dc, {r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    FillColor(dc, {r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    FillColor(dc, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    FillColor(dc, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

// A negative step shrinks the rectangle and can invert a small one: a width of 4 shrunk by 3 runs
// from 3 to 1.
RECT Inflated(const RECT& r, int by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

void OffsetRectBy(RECT* r, int dx, int dy) {
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
}

bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The casts to SHORT keep the sign: with the mouse captured, a point left of the window arrives as
// 0xFFFF and must become -1.
POINT MousePoint(LPARAM lParam) {
    return {static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
            static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)))};
}

void DrawRaisedEdge(HDC dc, const RECT& r) {
    DrawEdgePair(dc, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    DrawEdgePair(dc, Inflated(r, -1), GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

void DrawSunkenEdge(HDC dc, const RECT& r) {
    DrawEdgePair(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawEdgePair(dc, Inflated(r, -1), GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
}

// Four one-pixel strips make a triangle: dir 0 points up, 1 down, 2 left, any other right. For dir
// 1 the widths are 7, 5, 3 and 1 from the top row down.
void DrawArrow(HDC dc, const RECT& r, int dir, COLORREF color) {
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
        RECT line;
        switch (dir) {
            case 0: line = {cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i}; break;
            case 1: line = {cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i}; break;
            case 2: line = {cx - 2 + i, cy - i, cx - 1 + i, cy + i + 1}; break;
            default: line = {cx - 1 + i, cy - 3 + i, cx + i, cy + 4 - i}; break;
        }
        FillColor(dc, line, color);
    }
}

namespace {

void PaintWith(HWND hwnd, HDC dc, void (*paint)(HWND, HDC)) {
    HGDIOBJ old = SelectObject(dc, FontOfControl(StateOf<ControlState>(hwnd)));
    paint(hwnd, dc);
    SelectObject(dc, old);
}

}  // namespace

bool HandlePaint(HWND hwnd, UINT message, WPARAM wParam, void (*paint)(HWND, HDC)) {
    if (message == WM_PRINTCLIENT) {
        // This DC belongs to the sender, so the colours and modes the callback changes are undone
        // afterwards.
        const int saved = SaveDC(static_cast<HDC>(wParam));
        PaintWith(hwnd, static_cast<HDC>(wParam), paint);
        RestoreDC(static_cast<HDC>(wParam), saved);
        return true;
    }
    if (message != WM_PAINT) return false;
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc) PaintWith(hwnd, dc, paint);
    EndPaint(hwnd, &ps);
    return true;
}

bool IsShown(HWND hwnd) {
    // The walk ends at the first window without WS_CHILD, because GetParent would give a popup's
    // owner, whose visibility does not count here.
    for (HWND w = hwnd; w; w = (StyleOf(w) & WS_CHILD) ? GetParent(w) : 0)
        if (!IsWindowVisible(w)) return false;
    return hwnd != 0;
}

// Draws outside WM_PAINT and leaves the update region alone, so a pending WM_PAINT still arrives.
void PaintNow(HWND hwnd, void (*paint)(HWND, HDC)) {
    if (!IsShown(hwnd)) return;
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    PaintWith(hwnd, dc, paint);
    ReleaseDC(hwnd, dc);
}

POINT ScreenOrigin(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);  // on the screen
    return POINT{r.left, r.top};
}

void SendDrawItem(HWND hwnd, HDC dc, UINT type, UINT item, UINT action, UINT state, const RECT& r, ULONG_PTR data) {
    DRAWITEMSTRUCT di{};
    di.CtlType = type;
    di.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    di.itemID = item;
    di.itemAction = action;
    di.itemState = state;
    di.hwndItem = hwnd;
    di.hDC = dc;
    di.rcItem = r;
    di.itemData = data;
    if (HWND parent = GetParent(hwnd))
        SendMessageA(parent, WM_DRAWITEM, static_cast<WPARAM>(di.CtlID), reinterpret_cast<LPARAM>(&di));
}
