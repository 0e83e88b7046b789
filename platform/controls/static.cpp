// The "Static" class: texts (left, centred, right, wrapping or not, with or
// without '&' prefixes), icons, filled rectangles, frames and etched lines.
// It takes no focus; WM_CTLCOLORSTATIC gives its colours.
#include "platform/controls/control_classes.h"
#include "platform/controls/control_kit.h"
#include "platform/controls/standard_controls.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/draw_text.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/objects.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/system/syscolors.h"

#include <cstdlib>

namespace {

// The static does not own its icon: replacing it destroys nothing, and STM_SETICON hands the old
// one back to the sender.
struct StaticState : ControlState {
    HICON icon = 0;
};

// The kind is a number in the low bits, not a set of flags, so it is compared as a whole after
// masking.
DWORD TypeOf(HWND hwnd) { return StyleOf(hwnd) & SS_TYPEMASK; }

// The icon a static's text names: "#n" a resource number of the module
// (the system's message box icons for a null one), else a name.
HICON IconOfText(HWND hwnd, const std::string& text) {
    if (text.empty()) return 0;
    const auto instance = static_cast<HINSTANCE>(GetWindowLongA(hwnd, GWL_HINSTANCE));
    if (text[0] == '#') {
        // Parsing stops at the first character that is no digit, so "#12x" means 12. Text without
        // a number gives 0 and, like anything above 65535, no icon.
        const long id = std::strtol(text.c_str() + 1, nullptr, 10);
        if (id <= 0 || id > 0xFFFF) return 0;
        // Without a module the message box icons come first; an id that is not among them goes on
        // to LoadIconA.
        if (!instance)
            if (HICON own = MessageBoxIcon(static_cast<WORD>(id))) return own;
        return LoadIconA(instance, MAKEINTRESOURCEA(static_cast<WORD>(id)));
    }
    return LoadIconA(instance, text.c_str());
}

// A filled rectangle and a frame of the same shade share a system colour. The white kinds fall to
// the default.
COLORREF RectColor(DWORD type) {
    switch (type) {
        case SS_BLACKRECT:
        case SS_BLACKFRAME: return GetSysColor(COLOR_WINDOWFRAME);
        case SS_GRAYRECT:
        case SS_GRAYFRAME: return GetSysColor(COLOR_BTNSHADOW);
        default: return GetSysColor(COLOR_BTNHIGHLIGHT);
    }
}

// Shapes are drawn first and return before ControlColors, so the parent is asked for colours only
// for the kinds that remain: icons, owner drawing and text.
void PaintStatic(HWND hwnd, HDC dc) {
    const StaticState* s = StateOf<StaticState>(hwnd);
    if (!s) return;
    RECT r{};
    GetClientRect(hwnd, &r);
    const DWORD style = StyleOf(hwnd), type = TypeOf(hwnd);
    switch (type) {
        case SS_BLACKRECT:
        case SS_GRAYRECT:
        case SS_WHITERECT: FillColor(dc, r, RectColor(type)); return;
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME: DrawEdgePair(dc, r, RectColor(type), RectColor(type)); return;
        case SS_ETCHEDHORZ:
            // A shadow line with a highlight line right below it looks engraved. Only the top two
            // pixel rows are used, whatever the window's height.
            FillColor(dc, {r.left, r.top, r.right, r.top + 1}, GetSysColor(COLOR_BTNSHADOW));
            FillColor(dc, {r.left, r.top + 1, r.right, r.top + 2}, GetSysColor(COLOR_BTNHIGHLIGHT));
            return;
        case SS_ETCHEDVERT:
            FillColor(dc, {r.left, r.top, r.left + 1, r.bottom}, GetSysColor(COLOR_BTNSHADOW));
            FillColor(dc, {r.left + 1, r.top, r.left + 2, r.bottom}, GetSysColor(COLOR_BTNHIGHLIGHT));
            return;
        case SS_ETCHEDFRAME:
            // Two frames, one inside the other with the colours swapped, make the same groove on
            // all four sides.
            DrawEdgePair(dc, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
            DrawEdgePair(dc, Inflated(r, -1), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
            return;
        default: break;
    }
    HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
    if (type != SS_SIMPLE) FillRect(dc, &r, back);
    if (type == SS_ICON) {
        if (s->icon) DrawIcon(dc, 0, 0, s->icon);
        return;
    }
    if (type == SS_OWNERDRAW) {
        SendDrawItem(hwnd, dc, ODT_STATIC, 0, ODA_DRAWENTIRE, IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED, r, 0);
        return;
    }
    if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP)
        return;  // the formatter's divider and kinds drawn by others
    const std::string text = TextOf(hwnd);
    UINT format = DT_EXPANDTABS;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    switch (type) {
        case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
        case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
        case SS_LEFT: format |= DT_LEFT | DT_WORDBREAK; break;
        case SS_SIMPLE: format |= DT_SINGLELINE | DT_NOCLIP; break;
        default: format |= DT_LEFT; break;
    }
    // DrawTextA centres vertically only in single-line mode, so wrapping has to go.
    if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    SetBkMode(dc, TRANSPARENT);
    // Comes after ControlColors so that the grey wins over a text colour set by the parent.
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(dc, text.c_str(), -1, &r, format);
}

void TakeIcon(HWND hwnd, StaticState* s, HICON icon) {
    s->icon = icon;
    if (icon) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        // The rectangle is passed as its two corner points. GetWindowRect gives screen coordinates
        // while MoveWindow takes the parent's, so without this step the static would move each
        // time it got an icon. Its top left corner stays where it was.
        MapWindowPoints(0, GetAncestor(hwnd, GA_PARENT), reinterpret_cast<POINT*>(&r), 2);  // where MoveWindow places
        MoveWindow(hwnd, r.left, r.top, 32, 32, FALSE);  // an icon static is the icon's size
    }
    // Needed for a null icon too, which leaves the size alone but has to clear the old picture.
    InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    StaticState* s = ManageState<StaticState>(hwnd, message);
    if (!s) return DefWindowProcA(hwnd, message, wParam, lParam);
    if (LRESULT font = 0; HandleFontMessage(hwnd, s, message, wParam, lParam, &font)) return font;
    if (HandlePaint(hwnd, message, wParam, PaintStatic)) return 0;
    switch (message) {
        case WM_CREATE:
            if (TypeOf(hwnd) == SS_ICON) {
                const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
                // At creation the icon's name is taken from the creation structure, where a null
                // name counts as an empty text and gives no icon.
                TakeIcon(hwnd, s, IconOfText(hwnd, cs && cs->lpszName ? cs->lpszName : ""));
            }
            return 0;
        case WM_GETDLGCODE: return DLGC_STATIC;
        case STM_SETICON: {
            const HICON old = s->icon;
            TakeIcon(hwnd, s, static_cast<HICON>(wParam));
            return static_cast<LRESULT>(old);
        }
        case STM_GETICON: return static_cast<LRESULT>(s->icon);
        case WM_SETTEXT: {
            // The default procedure stores the text first, because TextOf reads the stored text
            // back to find the new icon.
            const LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
            if (TypeOf(hwnd) == SS_ICON) TakeIcon(hwnd, s, IconOfText(hwnd, TextOf(hwnd)));
            InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
        case WM_LBUTTONDOWN:
            // The class is registered without CS_DBLCLKS, so a double click comes here as two
            // presses and sends STN_CLICKED twice.
            if (StyleOf(hwnd) & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
            return 0;
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
        // Reports the background as erased; PaintStatic fills what its kind needs, which avoids a
        // flash between the two.
        case WM_ERASEBKGND: return 1;
        default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

WNDPROC StaticWindowProc() { return StaticProc; }
