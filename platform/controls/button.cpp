// The "Button" class: push buttons (default or not), check boxes (two or
// three states, automatic or not), option buttons, group boxes and
// owner-drawn buttons. A click is a press and a release over the button
// (or Space, or BM_CLICK); it changes an automatic button's check and sends
// BN_CLICKED; a second click within the double-click time of an option
// button or owner-drawn button also sends BN_DOUBLECLICKED.
#include "platform/controls/control_classes.h"

#include "platform/controls/control_kit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/draw_text.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/nonclient.h"
#include "platform/user/windows/painting.h"
#include "platform/user/system/syscolors.h"

namespace {

// Keeps a small state per button and turns window messages into changes of it. ButtonProc is the
// entry: a mouse or Space press goes through SetPushed, which redraws the button, and a completed
// press goes through Click, which updates an automatic button's check and then tells the parent.
// PaintButton draws from the state and the style's type bits. Those bits are read again for each
// message, so a style change takes effect at once. Ordinary buttons are invalidated and painted
// later, while owner-drawn ones have their state changes drawn immediately.
struct ButtonState : ControlState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;     // drawn pressed
    // Stays set while the pointer is off the button, so moving back on presses it again. Release
    // or loss of focus ends it.
    bool tracking = false;   // the mouse went down on it
    // Keeps auto-repeated key-down messages from counting as new presses, and lets key-up ignore a
    // Space that went down elsewhere.
    bool spaceDown = false;  // Space went down on it
};

DWORD TypeOf(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }
bool IsPush(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }
bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool IsCheck(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

constexpr int kBoxSize = 13;

void DrawCheckMark(HDC dc, int x, int y, COLORREF color) {
    // Seven columns of a tick, three pixels high each.
    static constexpr int kTop[7] = {2, 3, 4, 3, 2, 1, 0};
    // Each column is a one pixel wide strip. Column 2 reaches lowest, from y + 4 to y + 7, and
    // column 6 starts highest, at y.
    for (int i = 0; i < 7; ++i) FillColor(dc, {x + i, y + kTop[i], x + i + 1, y + kTop[i] + 3}, color);
}

void DrawBox(HDC dc, const RECT& box, UINT check, bool pushed, bool enabled) {
    DrawSunkenEdge(dc, box);
    // The edge takes two pixels a side, so a 13 pixel box leaves 9 inside, and the 7 pixel mark
    // sits one pixel in from the left.
    const RECT inside = Inflated(box, -2);
    FillColor(dc, inside, GetSysColor(pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW));
    if (check == BST_CHECKED) DrawCheckMark(dc, inside.left + 1, inside.top + 2, GetSysColor(COLOR_WINDOWTEXT));
    // The third state uses the same tick in the shadow colour, so it differs from checked by
    // colour alone.
    if (check == BST_INDETERMINATE) DrawCheckMark(dc, inside.left + 1, inside.top + 2, GetSysColor(COLOR_BTNSHADOW));
}

// Half a ring: the upper left (from the upper right round to the lower
// left) or the lower right.
void HalfRing(HDC dc, const RECT& r, bool upperLeft, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    // Arc runs counterclockwise from its first end point to its second by default. Swapping the
    // two points therefore draws the opposite half of the same ellipse.
    if (upperLeft) Arc(dc, r.left, r.top, r.right, r.bottom, r.right, r.top, r.left, r.bottom);
    else Arc(dc, r.left, r.top, r.right, r.bottom, r.left, r.bottom, r.right, r.top);
    // The old pen goes back first, because a GDI object must not be deleted while it is selected
    // into a DC.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawRadio(HDC dc, const RECT& box, bool checked, bool pushed, bool enabled) {
    // The round box sunken as the square one: two rings lit from the upper left.
    HBRUSH inside = CreateSolidBrush(GetSysColor(pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, inside);
    Ellipse(dc, box.left, box.top, box.right + 1, box.bottom + 1);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    HalfRing(dc, box, true, GetSysColor(COLOR_BTNSHADOW));
    HalfRing(dc, box, false, GetSysColor(COLOR_BTNHIGHLIGHT));
    const RECT inner = Inflated(box, -1);
    HalfRing(dc, inner, true, GetSysColor(COLOR_3DDKSHADOW));
    HalfRing(dc, inner, false, GetSysColor(COLOR_3DLIGHT));
    if (checked) {
        HBRUSH dot = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
        SelectObject(dc, dot);
        // For a box from 0 to 12 the centre is 6, and the dot's bounds run from 4 to 9.
        const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
        Ellipse(dc, cx - 2, cy - 2, cx + 3, cy + 3);
        // Takes the dot brush out of the DC so that it can be deleted on the next line.
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        DeleteObject(dot);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(inside);
}

// Draws the label in the text colour the caller left in the DC when the button is enabled. A
// disabled label sets its own two colours.
void DrawLabel(HWND hwnd, HDC dc, RECT r, UINT format) {
    const std::string text = TextOf(hwnd);
    if (text.empty()) return;
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd)) {
        // The grey of a disabled label, with its highlight below right.
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        // The highlight copy is drawn first so that the grey text covers it and only its lower
        // right rim shows.
        RECT lower{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
        DrawTextA(dc, text.c_str(), -1, &lower, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    DrawTextA(dc, text.c_str(), -1, &r, format);
}

UINT OwnerDrawState(HWND hwnd, const ButtonState* s) {
    UINT state = 0;
    if (s->pushed) state |= ODS_SELECTED;
    if (s->focused) state |= ODS_FOCUS;
    if (!IsWindowEnabled(hwnd)) state |= ODS_DISABLED;
    return state;
}

void DrawOwner(HWND hwnd, HDC dc, UINT action) {
    const ButtonState* s = StateOf<ButtonState>(hwnd);
    RECT r{};
    GetClientRect(hwnd, &r);
    SendDrawItem(hwnd, dc, ODT_BUTTON, 0, action, OwnerDrawState(hwnd, s), r, 0);
}

// A change of an owner-drawn button's state, drawn at once while it shows.
void DrawOwnerNow(HWND hwnd, UINT action) {
    // A hidden button skips this drawing. Its state is already stored, and a later full paint
    // passes it on.
    if (!IsShown(hwnd)) return;
    if (HDC dc = GetDC(hwnd)) {
        DrawOwner(hwnd, dc, action);
        ReleaseDC(hwnd, dc);
    }
}

// Each branch fills the whole client area itself, because WM_ERASEBKGND reports the background as
// done without drawing anything.
void PaintButton(HWND hwnd, HDC dc) {
    const ButtonState* s = StateOf<ButtonState>(hwnd);
    if (!s) return;
    const DWORD type = TypeOf(hwnd);
    if (type == BS_OWNERDRAW) {
        DrawOwner(hwnd, dc, ODA_DRAWENTIRE);
        return;
    }
    RECT r{};
    GetClientRect(hwnd, &r);
    const bool enabled = IsWindowEnabled(hwnd);
    if (IsPush(type)) {
        HBRUSH face = ControlColors(hwnd, dc, WM_CTLCOLORBTN);
        FillRect(dc, &r, face);
        RECT edge = r;
        if (type == BS_DEFPUSHBUTTON || s->pushed) {
            if (type == BS_DEFPUSHBUTTON) {
                DrawEdgePair(dc, edge, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
                // The default button's dark frame uses up one pixel a side, so the edge, label and
                // focus rectangle all move inward with it.
                edge = Inflated(edge, -1);
            }
        }
        if (s->pushed) DrawEdgePair(dc, edge, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
        else DrawRaisedEdge(dc, edge);
        RECT label = Inflated(edge, -2);
        // The label shifts down and right by one pixel with the press, matching the flat edge that
        // replaces the raised one.
        if (s->pushed) OffsetRectBy(&label, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        DrawLabel(hwnd, dc, label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (s->focused) {
            RECT focus = Inflated(edge, -3);
            DrawFocusRect(dc, &focus);
        }
        return;
    }
    HBRUSH back = ControlColors(hwnd, dc, type == BS_GROUPBOX ? WM_CTLCOLORSTATIC : WM_CTLCOLORBTN);
    if (type == BS_GROUPBOX) {
        int cw, ch;
        FontUnits(FontOfControl(s), &cw, &ch);
        FillRect(dc, &r, back);
        // The frame starts half a text line down, so its top edge runs through the middle of the
        // caption. With a text height of 16 it starts at 8.
        const RECT frame{r.left, r.top + ch / 2, r.right, r.bottom};
        // Two outlines one pixel apart, shadow then highlight, make the frame look etched.
        DrawEdgePair(dc, {frame.left, frame.top, frame.right - 1, frame.bottom - 1}, GetSysColor(COLOR_BTNSHADOW),
                     GetSysColor(COLOR_BTNSHADOW));
        DrawEdgePair(dc, {frame.left + 1, frame.top + 1, frame.right, frame.bottom}, GetSysColor(COLOR_BTNHIGHLIGHT),
                     GetSysColor(COLOR_BTNHIGHLIGHT));
        const std::string text = TextOf(hwnd);
        if (!text.empty()) {
            RECT measure{0, 0, r.right, ch};
            DrawTextA(dc, text.c_str(), -1, &measure, DT_SINGLELINE | DT_CALCRECT);
            // Clears the stretch of frame behind the caption, with two pixels to spare on each
            // side. For text 40 wide the fill runs from 8 to 52 and the text starts at 10.
            RECT label{r.left + 8, r.top, r.left + 8 + measure.right + 4, r.top + ch};
            FillRect(dc, &label, back);
            label.left += 2;
            DrawLabel(hwnd, dc, label, DT_SINGLELINE | DT_LEFT);
        }
        return;
    }
    // Check boxes and option buttons: the box on the left (right with
    // BS_LEFTTEXT), the label beside it.
    FillRect(dc, &r, back);
    const bool leftText = StyleOf(hwnd) & BS_LEFTTEXT;
    // Centres the box vertically: a client area 21 high gives a top of (21 - 13) / 2 = 4.
    const int top = (r.bottom - r.top - kBoxSize) / 2;
    const RECT box = leftText ? RECT{r.right - kBoxSize, top, r.right, top + kBoxSize}
                              : RECT{r.left, top, r.left + kBoxSize, top + kBoxSize};
    if (IsRadio(type)) DrawRadio(dc, {box.left, box.top, box.right - 1, box.bottom - 1}, s->check == BST_CHECKED,
                                 s->pushed, enabled);
    else DrawBox(dc, box, s->check, s->pushed, enabled);
    RECT label = leftText ? RECT{r.left, r.top, box.left - 4, r.bottom} : RECT{box.right + 4, r.top, r.right, r.bottom};
    DrawLabel(hwnd, dc, label, DT_SINGLELINE | DT_VCENTER | (leftText ? DT_RIGHT : DT_LEFT));
    if (s->focused && !TextOf(hwnd).empty()) {
        // DT_CALCRECT overwrites the rectangle it is given, so the text is measured in a copy of
        // the label.
        RECT measure = label;
        DrawTextA(dc, TextOf(hwnd).c_str(), -1, &measure, DT_SINGLELINE | DT_CALCRECT);
        const int h = measure.bottom - measure.top;
        // The focus rectangle clears the text by one pixel. With a client height of 20 and text 16
        // high, it runs from 1 to 19.
        RECT focus{label.left - 1, (r.bottom - h) / 2 - 1, label.left + (measure.right - measure.left) + 1,
                   (r.bottom - h) / 2 + h + 1};
        DrawFocusRect(dc, &focus);
    }
}

// Clears the other automatic option buttons of the button's group: the
// siblings from the last WS_GROUP control at or before it to the next one.
void ClearGroupOptions(HWND button) {
    HWND parent = GetParent(button);
    HWND start = 0;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // Moves the start forward at each group control until the button is reached. The first
        // child serves when no group control comes before it.
        if (!start || (StyleOf(c) & WS_GROUP)) start = c;
        if (c == button) break;
    }
    for (HWND c = start; c; c = GetWindow(c, GW_HWNDNEXT)) {
        // The starting control usually has WS_GROUP itself, so it is exempt from the stop. With A
        // and D as group controls in the order A, B, C, D, clicking C clears A and B and stops at
        // D.
        if (c != start && (StyleOf(c) & WS_GROUP)) break;
        if (c != button && (StyleOf(c) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessageA(c, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

void SetPushed(HWND hwnd, ButtonState* s, bool pushed) {
    // Pointer moves call this repeatedly, so an unchanged state returns before any drawing or
    // owner-draw message.
    if (s->pushed == pushed) return;
    s->pushed = pushed;
    if (TypeOf(hwnd) == BS_OWNERDRAW) {
        DrawOwnerNow(hwnd, ODA_SELECT);
        return;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

void Click(HWND hwnd, ButtonState* s) {
    switch (TypeOf(hwnd)) {
        case BS_AUTOCHECKBOX:
            // BM_SETCHECK stores checked in place of indeterminate for this type, so two outcomes
            // are enough.
            SendMessageA(hwnd, BM_SETCHECK, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
            break;
        // Cycles unchecked, checked, indeterminate and back: 0, 1, 2, 0.
        case BS_AUTO3STATE: SendMessageA(hwnd, BM_SETCHECK, (s->check + 1) % 3, 0); break;
        case BS_AUTORADIOBUTTON:
            ClearGroupOptions(hwnd);
            SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
            break;
        default: break;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    // Comes last so that the parent's handler reads the new check. Neither this function nor its
    // callers use the state after it.
    NotifyParent(hwnd, BN_CLICKED);
}

// Tells the dialog manager how to treat the button, such as which one can be the default for
// Enter. Check boxes and owner-drawn buttons get the plain button code.
UINT DialogCodeOf(HWND hwnd) {
    const DWORD type = TypeOf(hwnd);
    if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (type == BS_GROUPBOX) return DLGC_STATIC;
    return DLGC_BUTTON;
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ButtonState* s = ManageState<ButtonState>(hwnd, message);
    // Without a state there is nothing to work on, so the message takes the default path.
    // Everything below may rely on s.
    if (!s) return DefWindowProcA(hwnd, message, wParam, lParam);
    if (LRESULT font = 0; HandleFontMessage(hwnd, s, message, wParam, lParam, &font)) return font;
    if (HandlePaint(hwnd, message, wParam, PaintButton)) return 0;
    const DWORD type = TypeOf(hwnd);
    switch (message) {
        case WM_GETDLGCODE: return DialogCodeOf(hwnd);
        case BM_GETCHECK: return IsCheck(type) || IsRadio(type) ? s->check : BST_UNCHECKED;
        case BM_SETCHECK: {
            if (!IsCheck(type) && !IsRadio(type)) return 0;
            UINT check = static_cast<UINT>(wParam);
            // Only the three-state types can hold the indeterminate value. For others it becomes
            // checked, as does any value above it, so 5 is stored as 1.
            if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) check = BST_CHECKED;
            if (check > BST_INDETERMINATE) check = BST_CHECKED;
            if (check != s->check) {
                s->check = check;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            // An option button with the check takes the tab stop of its group.
            if (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON) {
                const DWORD style = StyleOf(hwnd);
                SetWindowLongA(hwnd, GWL_STYLE,
                               static_cast<LONG>(check == BST_CHECKED ? style | WS_TABSTOP : style & ~WS_TABSTOP));
            }
            return 0;
        }
        case BM_GETSTATE:
            // Packs the check into the low bits and adds the pressed and focus flags. Types
            // without a check report zero there.
            return (IsCheck(type) || IsRadio(type) ? s->check : 0) | (s->pushed ? BST_PUSHED : 0) |
                   (s->focused ? BST_FOCUS : 0);
        // Changes only the pressed look: no check changes and the parent gets no click.
        case BM_SETSTATE: SetPushed(hwnd, s, wParam != 0); return 0;
        case BM_SETSTYLE:
            // Replaces the low 16 bits, which hold the button type and its options, and keeps the
            // window style bits above them.
            SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>((StyleOf(hwnd) & ~0xFFFFu) | (wParam & 0xFFFF)));
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_NCHITTEST:
            // A group box lets the pointer through to the controls it frames.
            if (type == BS_GROUPBOX) return HTTRANSPARENT;
            break;
        case BM_CLICK:
            if (!IsWindowEnabled(hwnd)) return 0;
            // Goes straight to the click, with no pressed drawing and no change of focus.
            Click(hwnd, s);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (type == BS_OWNERDRAW || IsRadio(type) || type == BS_USERBUTTON) {
                // Returns without starting a press, so the release that follows finds tracking off
                // and sends no second BN_CLICKED. Other types fall through, so a quick second
                // press on a check box toggles it again.
                NotifyParent(hwnd, BN_DOUBLECLICKED);
                return 0;
            }
            [[fallthrough]];
        case WM_LBUTTONDOWN:
            if (type == BS_GROUPBOX) return 0;
            if (!s->focused) SetFocus(hwnd);
            s->tracking = true;
            SetPushed(hwnd, s, true);
            return 0;
        case WM_MOUSEMOVE:
            if (s->tracking) {
                RECT r{};
                GetClientRect(hwnd, &r);
                // The casts keep the sign of coordinates left of or above the client area: 0xFFFB
                // becomes -5 rather than 65531.
                const POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
                SetPushed(hwnd, s, p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom);
            }
            return 0;
        case WM_LBUTTONUP: {
            if (!s->tracking) return 0;
            s->tracking = false;
            // Must be read before SetPushed clears it, as it tells whether the pointer was last
            // seen over the button.
            const bool over = s->pushed;
            // The button is released before the click, so it no longer counts as pressed while the
            // parent handles BN_CLICKED.
            SetPushed(hwnd, s, false);
            if (over) Click(hwnd, s);
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && !s->spaceDown) {
                s->spaceDown = true;
                SetPushed(hwnd, s, true);
            }
            return 0;
        case WM_KEYUP:
            if (wParam == VK_SPACE && s->spaceDown) {
                s->spaceDown = false;
                SetPushed(hwnd, s, false);
                Click(hwnd, s);
            }
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            s->focused = message == WM_SETFOCUS;
            if (message == WM_KILLFOCUS) {
                // Losing focus cancels a press in progress: the later mouse or Space release finds
                // its flag clear and does not click.
                s->spaceDown = s->tracking = false;
                if (s->pushed) SetPushed(hwnd, s, false);
            }
            if (type == BS_OWNERDRAW) {
                DrawOwnerNow(hwnd, ODA_FOCUS);
            } else {
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        }
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
        case WM_SETTEXT: {
            // The default handler stores the new text first, so the repaint that follows shows it.
            const LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
        case WM_ERASEBKGND: return 1;  // painted whole
        default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

// The procedure itself is local to this file, so code elsewhere gets it through this function.
WNDPROC ButtonWindowProc() { return ButtonProc; }
