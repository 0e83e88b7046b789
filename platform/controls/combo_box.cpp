// The "ComboBox" class: a field (an edit field, or with CBS_DROPDOWNLIST the
// selected item) over a list box: always shown below it with CBS_SIMPLE,
// else a popup list that drops down from the button at the right. The
// window's height at creation is the height of the dropped list; the closed
// box is the height of its field. The CB_ messages go to the list (and the
// field); the user's choices send CBN_SELCHANGE, the drop CBN_DROPDOWN and
// CBN_CLOSEUP, the user's typing CBN_EDITUPDATE and CBN_EDITCHANGE. An
// owner-drawn combo box asks its parent for the field's height (item -1)
// and the items' (item 0), and has its items and its field drawn by it.
#include <algorithm>
#include <string>

#include "platform/controls/control_classes.h"
#include "platform/controls/control_kit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/user/windows/activation.h"
#include "platform/user/windows/capture.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/nonclient.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/window_pos.h"

namespace {

constexpr int kListId = 1000;
constexpr int kEditId = 1001;
constexpr int kButtonWidth = 16;  // a vertical scroll bar's width
constexpr int kBorder = 3;        // the sunken edge and a pixel inside it
constexpr UINT kCloseList = WM_USER + 0x100;  // from the list's subclass: the user chose

struct ComboState : ControlState {
    HWND list = 0, edit = 0;
    bool dropped = false;
    bool settingText = false;  // the field's text changes by a message, not by typing
    int fieldHeight = 0;       // the field's item height
    int listHeight = 0;        // the dropped list's height
    int shownBeforeDrop = -1;  // the selection when the list dropped
    bool scrolling = false;    // the dropped list's scroll bar has the mouse for a while
    WNDPROC listProc = nullptr, editProc = nullptr;
};

DWORD Kind(HWND hwnd) { return StyleOf(hwnd) & CBS_TYPEMASK; }
bool OwnerDrawn(HWND hwnd) { return StyleOf(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE); }
bool HasStrings(HWND hwnd) { return !OwnerDrawn(hwnd) || (StyleOf(hwnd) & CBS_HASSTRINGS); }

LRESULT ToList(const ComboState* s, UINT message, WPARAM wParam, LPARAM lParam) {
    return s->list ? SendMessageA(s->list, message, wParam, lParam) : CB_ERR;
}
int Selection(const ComboState* s) { return static_cast<int>(ToList(s, LB_GETCURSEL, 0, 0)); }

std::string ItemText(const ComboState* s, int i) {
    const LRESULT n = ToList(s, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (n < 0) return {};
    std::string text(static_cast<size_t>(n) + sizeof(ULONG_PTR) + 1, '\0');
    ToList(s, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n));
    return text;
}

// The combo box's own text: the edit field's, or the selected item's.
void SyncText(HWND hwnd, ComboState* s) {
    std::string text;
    if (s->edit) text = TextOf(s->edit);
    else if (HasStrings(hwnd) && Selection(s) >= 0) text = ItemText(s, Selection(s));
    DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// The field shows the selected item.
void ShowSelection(HWND hwnd, ComboState* s) {
    if (s->edit) {
        s->settingText = true;
        const int sel = Selection(s);
        SetWindowTextA(s->edit, sel >= 0 && HasStrings(hwnd) ? ItemText(s, sel).c_str() : "");
        SendMessageA(s->edit, EM_SETSEL, 0, -1);
        s->settingText = false;
    }
    SyncText(hwnd, s);
    InvalidateRect(hwnd, nullptr, FALSE);
}

RECT FieldRect(HWND hwnd, const ComboState* s) {
    RECT r{};
    GetClientRect(hwnd, &r);
    if (Kind(hwnd) == CBS_SIMPLE) r.bottom = std::min<LONG>(r.bottom, s->fieldHeight + 2 * kBorder);
    return r;
}
RECT ButtonRect(HWND hwnd, const ComboState* s) {
    const RECT f = Inflated(FieldRect(hwnd, s), -2);
    return {f.right - kButtonWidth, f.top, f.right, f.bottom};
}
RECT EditRect(HWND hwnd, const ComboState* s) {
    RECT f = Inflated(FieldRect(hwnd, s), -kBorder);
    if (Kind(hwnd) != CBS_SIMPLE) f.right -= kButtonWidth;
    return f;
}

void PaintCombo(HWND hwnd, HDC dc) {
    ComboState* s = StateOf<ComboState>(hwnd);
    if (!s) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    const RECT field = FieldRect(hwnd, s);
    if (client.bottom > field.bottom)
        FillRect(dc, &client, ControlColors(hwnd, dc, WM_CTLCOLORSTATIC));  // around a simple box's list
    HBRUSH back = ControlColors(hwnd, dc, s->edit ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX);
    FillRect(dc, &field, back);
    DrawSunkenEdge(dc, field);
    if (Kind(hwnd) != CBS_SIMPLE) {
        const RECT b = ButtonRect(hwnd, s);
        FillColor(dc, b, GetSysColor(COLOR_BTNFACE));
        if (s->dropped) DrawEdgePair(dc, b, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
        else DrawRaisedEdge(dc, b);
        RECT arrow = b;
        if (s->dropped) OffsetRectBy(&arrow, 1, 1);
        DrawArrow(dc, arrow, 1, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
    if (s->edit) return;  // the edit field paints itself
    // A drop-down list shows its selection in the field, highlighted with the focus.
    RECT item = EditRect(hwnd, s);
    const int sel = Selection(s);
    if (OwnerDrawn(hwnd)) {
        UINT state = ODS_COMBOBOXEDIT;
        if (s->focused && !s->dropped) state |= ODS_SELECTED | ODS_FOCUS;
        if (!IsWindowEnabled(hwnd)) state |= ODS_DISABLED;
        const LRESULT data = sel >= 0 ? ToList(s, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0) : 0;
        SendDrawItem(hwnd, dc, ODT_COMBOBOX, static_cast<UINT>(sel), ODA_DRAWENTIRE, state, item,
                     static_cast<ULONG_PTR>(data));
        return;
    }
    SetBkMode(dc, TRANSPARENT);
    if (s->focused && !s->dropped) {
        FillColor(dc, item, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    if (sel >= 0) {
        const std::string text = ItemText(s, sel);
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        TextOutA(dc, item.left + 2, item.top + (item.bottom - item.top - tm.tmHeight) / 2, text.data(),
                 static_cast<int>(text.size()));
    }
    if (s->focused && !s->dropped) DrawFocusRect(dc, &item);
}

void Drop(HWND hwnd, ComboState* s, bool down) {
    if (Kind(hwnd) == CBS_SIMPLE || s->dropped == down || !s->list) return;
    if (down) {
        NotifyParent(hwnd, CBN_DROPDOWN);
        s->shownBeforeDrop = Selection(s);
        // Below the field on the screen, as wide as the box; shown without
        // taking the activation, so that the keyboard stays with the box.
        // The list holds the mouse while it shows: a press anywhere else
        // closes it.
        RECT r{};
        GetWindowRect(hwnd, &r);
        MoveWindow(s->list, r.left, r.bottom, r.right - r.left, std::max(s->listHeight, s->fieldHeight + 2), FALSE);
        s->dropped = true;
        SetWindowPos(s->list, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ShowWindow(s->list, SW_SHOWNA);
        SetCapture(s->list);
    } else {
        s->dropped = false;
        if (GetCapture() == s->list) ReleaseCapture();
        ShowWindow(s->list, SW_HIDE);
        NotifyParent(hwnd, CBN_CLOSEUP);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The dropped list closes: with the choice made in it (Enter, a click on
// it), or with the choice taken back (Escape, a press elsewhere).
void CloseUp(HWND hwnd, ComboState* s, bool take) {
    if (!s->dropped) return;
    if (!take && s->shownBeforeDrop != Selection(s)) {
        ToList(s, LB_SETCURSEL, static_cast<WPARAM>(s->shownBeforeDrop), 0);
        ShowSelection(hwnd, s);
    }
    NotifyParent(hwnd, take ? CBN_SELENDOK : CBN_SELENDCANCEL);
    Drop(hwnd, s, false);
}

// The user's move of the selection by a step, in the closed box.
void Step(HWND hwnd, ComboState* s, int by) {
    const int count = static_cast<int>(ToList(s, LB_GETCOUNT, 0, 0));
    if (count <= 0) return;
    const int from = Selection(s);
    const int to = std::clamp(from < 0 ? 0 : from + by, 0, count - 1);
    if (to == from) return;
    ToList(s, LB_SETCURSEL, static_cast<WPARAM>(to), 0);
    ShowSelection(hwnd, s);
    NotifyParent(hwnd, CBN_SELCHANGE);
}

// F4 and Alt+Down or Alt+Up (a system key) drop the list and close it.
bool OnKey(HWND hwnd, ComboState* s, WPARAM key, bool system = false) {
    constexpr WPARAM kF4 = 0x73;
    if (key == kF4 || ((key == VK_DOWN || key == VK_UP) && (system || GetKeyState(VK_MENU) < 0))) {
        if (s->dropped) CloseUp(hwnd, s, true);
        else Drop(hwnd, s, true);
        return true;
    }
    if (system) return false;
    if (s->dropped && (key == VK_RETURN || key == VK_ESCAPE)) {
        CloseUp(hwnd, s, key == VK_RETURN);
        return true;
    }
    if (key == VK_UP || key == VK_DOWN) {
        if (s->dropped) {
            SendMessageA(s->list, WM_KEYDOWN, key, 0);  // the list moves and tells the box
        } else {
            Step(hwnd, s, key == VK_UP ? -1 : 1);
        }
        return true;
    }
    return false;
}

// The dropped list takes no activation, so that the focus stays with the
// box. While it holds the mouse, a press on it chooses (the list closes
// when the button goes up on it), a press on its scroll bar scrolls, and a
// press anywhere else closes it and is not passed on.
LRESULT DroppedListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND combo = GetParent(list);
    ComboState* s = StateOf<ComboState>(combo);
    if (!s || !s->listProc) return DefWindowProcA(list, message, wParam, lParam);
    if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    const bool press = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN ||
                       message == WM_MBUTTONDOWN;
    if (s->dropped && (press || message == WM_LBUTTONUP)) {
        const POINT p = MousePoint(lParam);
        RECT client{};
        GetClientRect(list, &client);
        if (!Contains(client, p)) {
            if (!press) return 0;  // the release of the press that dropped it
            POINT screen = p;
            ClientToScreen(list, &screen);
            RECT frame{};
            GetWindowRect(list, &frame);
            if (message == WM_LBUTTONDOWN && Contains(frame, screen)) {
                const LPARAM at = MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
                const LRESULT hit = SendMessageA(list, WM_NCHITTEST, 0, at);
                s->scrolling = true;
                ReleaseCapture();
                CallWindowProcA(s->listProc, list, WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), at);
                s->scrolling = false;
                if (s->dropped) SetCapture(list);
                return 0;
            }
            CloseUp(combo, s, false);
            return 0;
        }
    }
    if (message == WM_CAPTURECHANGED && s->dropped && !s->scrolling && static_cast<HWND>(lParam) != list) {
        CloseUp(combo, s, false);  // another window took the mouse (a menu, a drag)
        return 0;
    }
    const LRESULT result = CallWindowProcA(s->listProc, list, message, wParam, lParam);
    if (message == WM_LBUTTONUP && s->dropped) PostMessageA(combo, kCloseList, 0, 0);
    return result;
}

// The edit field leaves the keys of the list to the box.
LRESULT FieldProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND combo = GetParent(edit);
    ComboState* s = StateOf<ComboState>(combo);
    if (!s || !s->editProc) return 0;
    if (message == WM_KEYDOWN && OnKey(combo, s, wParam)) return 0;
    if (message == WM_SYSKEYDOWN && OnKey(combo, s, wParam, true)) return 0;
    if (message == WM_GETDLGCODE) {
        LRESULT code = CallWindowProcA(s->editProc, edit, message, wParam, lParam);
        return s->dropped ? code | DLGC_WANTALLKEYS : code;
    }
    return CallWindowProcA(s->editProc, edit, message, wParam, lParam);
}

// The item heights from the parent: the field's (item -1) and the items'.
void Measure(HWND hwnd, ComboState* s, UINT item, int* height) {
    int w, h;
    FontUnits(FontOfControl(s), &w, &h);
    *height = h + 2;
    if (!OwnerDrawn(hwnd)) return;
    MEASUREITEMSTRUCT mi{};
    mi.CtlType = ODT_COMBOBOX;
    mi.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    mi.itemID = item;
    mi.itemHeight = static_cast<UINT>(h);
    if (HWND parent = GetParent(hwnd))
        SendMessageA(parent, WM_MEASUREITEM, static_cast<WPARAM>(mi.CtlID), reinterpret_cast<LPARAM>(&mi));
    *height = std::max<int>(1, static_cast<int>(mi.itemHeight));
}

void Layout(HWND hwnd, ComboState* s) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    MapWindowPoints(0, GetAncestor(hwnd, GA_PARENT), reinterpret_cast<POINT*>(&r), 2);  // where MoveWindow places
    if (Kind(hwnd) != CBS_SIMPLE) {
        const int closed = s->fieldHeight + 2 * kBorder;
        if (r.bottom - r.top != closed) MoveWindow(hwnd, r.left, r.top, r.right - r.left, closed, FALSE);
    } else if (s->list) {
        const RECT f = FieldRect(hwnd, s);
        RECT c{};
        GetClientRect(hwnd, &c);
        MoveWindow(s->list, 0, f.bottom, c.right, std::max<LONG>(0, c.bottom - f.bottom), FALSE);
    }
    if (s->edit) {
        const RECT e = EditRect(hwnd, s);
        MoveWindow(s->edit, e.left, e.top, e.right - e.left, e.bottom - e.top, FALSE);
    }
}

bool Create(HWND hwnd, ComboState* s, const CREATESTRUCTA* cs) {
    const DWORD style = StyleOf(hwnd);
    // The scroll bars a box is made with are its list's: the box keeps none
    // in its own frame.
    if (style & (WS_VSCROLL | WS_HSCROLL)) {
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(style & ~(WS_VSCROLL | WS_HSCROLL)));
        SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    s->listHeight = cs ? cs->cy : 0;
    DWORD listStyle = WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
    if (style & CBS_SORT) listStyle |= LBS_SORT;
    if (style & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
    if (style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
    if (style & CBS_OWNERDRAWVARIABLE) listStyle |= LBS_OWNERDRAWVARIABLE;
    if (style & CBS_DISABLENOSCROLL) listStyle |= LBS_DISABLENOSCROLL;
    listStyle |= Kind(hwnd) == CBS_SIMPLE ? WS_CHILD | WS_VISIBLE : WS_POPUP;
    Measure(hwnd, s, static_cast<UINT>(-1), &s->fieldHeight);
    // A dropped list is a topmost "ComboLBox" window, on top of every other
    // while it shows.
    const bool simple = Kind(hwnd) == CBS_SIMPLE;
    s->list = CreateWindowExA(simple ? 0 : WS_EX_TOPMOST, simple ? "ListBox" : "ComboLBox", "", listStyle, 0, 0,
                              cs ? cs->cx : 0, s->listHeight, hwnd,
                              Kind(hwnd) == CBS_SIMPLE ? static_cast<HMENU>(kListId) : 0,
                              static_cast<HINSTANCE>(GetWindowLongA(hwnd, GWL_HINSTANCE)), nullptr);
    if (!s->list) return false;
    if (Kind(hwnd) != CBS_SIMPLE)
        s->listProc = LongToWndProc(SetWindowLongA(s->list, GWL_WNDPROC, WndProcToLong(DroppedListProc)));
    if (Kind(hwnd) != CBS_DROPDOWNLIST) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_LEFT;
        if (style & CBS_AUTOHSCROLL) editStyle |= ES_AUTOHSCROLL;
        if (style & CBS_OEMCONVERT) editStyle |= ES_OEMCONVERT;
        s->edit = CreateWindowExA(0, "Edit", cs && cs->lpszName ? cs->lpszName : "", editStyle, 0, 0, 1, 1, hwnd,
                                  static_cast<HMENU>(kEditId), static_cast<HINSTANCE>(GetWindowLongA(hwnd, GWL_HINSTANCE)),
                                  nullptr);
        if (!s->edit) return false;
        s->editProc = LongToWndProc(SetWindowLongA(s->edit, GWL_WNDPROC, WndProcToLong(FieldProc)));
    }
    Layout(hwnd, s);
    return true;
}

// Messages from the list and the field, turned into the box's.
void OnChildCommand(HWND hwnd, ComboState* s, WPARAM wParam) {
    const UINT code = HIWORD(wParam);
    if (LOWORD(wParam) == kEditId) {
        if (code == EN_UPDATE && !s->settingText) NotifyParent(hwnd, CBN_EDITUPDATE);
        if (code == EN_CHANGE) {
            SyncText(hwnd, s);
            if (!s->settingText) NotifyParent(hwnd, CBN_EDITCHANGE);
        }
        if (code == EN_SETFOCUS) {
            s->focused = true;
            NotifyParent(hwnd, CBN_SETFOCUS);
        }
        if (code == EN_KILLFOCUS) {
            s->focused = false;
            Drop(hwnd, s, false);
            NotifyParent(hwnd, CBN_KILLFOCUS);
        }
        return;
    }
    if (code == LBN_SELCHANGE) {
        ShowSelection(hwnd, s);
        NotifyParent(hwnd, CBN_SELCHANGE);
    } else if (code == LBN_DBLCLK) {
        NotifyParent(hwnd, CBN_DBLCLK);
    }
}

LRESULT ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboState* s = ManageState<ComboState>(hwnd, message);
    if (!s) return DefWindowProcA(hwnd, message, wParam, lParam);
    if (HandlePaint(hwnd, message, wParam, PaintCombo)) return 0;
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        return static_cast<LRESULT>(ControlColors(hwnd, static_cast<HDC>(wParam), message));
    switch (message) {
        case WM_CREATE: return Create(hwnd, s, reinterpret_cast<const CREATESTRUCTA*>(lParam)) ? 0 : -1;
        case WM_DESTROY:
            if (s->list && IsWindow(s->list)) DestroyWindow(s->list);
            s->list = 0;
            return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->dropped ? DLGC_WANTALLKEYS : 0);
        case WM_SETFONT:
            s->font = static_cast<HFONT>(wParam);
            if (s->list) SendMessageA(s->list, WM_SETFONT, wParam, lParam);
            if (s->edit) SendMessageA(s->edit, WM_SETFONT, wParam, lParam);
            if (!OwnerDrawn(hwnd)) {
                Measure(hwnd, s, static_cast<UINT>(-1), &s->fieldHeight);
                Layout(hwnd, s);
            }
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT: return static_cast<LRESULT>(s->font);
        case WM_MEASUREITEM: {
            // The list's question, asked of the box's parent as the box's.
            auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            int height;
            Measure(hwnd, s, 0, &height);
            mi->itemHeight = static_cast<UINT>(height);
            return TRUE;
        }
        case WM_DRAWITEM:
        case WM_DELETEITEM: {
            HWND parent = GetParent(hwnd);
            if (!parent) return 0;
            if (message == WM_DRAWITEM) {
                DRAWITEMSTRUCT d = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
                d.CtlType = ODT_COMBOBOX;
                d.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
                d.hwndItem = hwnd;
                return SendMessageA(parent, WM_DRAWITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
            }
            DELETEITEMSTRUCT d = *reinterpret_cast<const DELETEITEMSTRUCT*>(lParam);
            d.CtlType = ODT_COMBOBOX;
            d.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
            d.hwndItem = hwnd;
            return SendMessageA(parent, WM_DELETEITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
        }
        case WM_COMMAND: OnChildCommand(hwnd, s, wParam); return 0;
        case kCloseList: CloseUp(hwnd, s, true); return 0;
        case CB_ADDSTRING: return ToList(s, LB_ADDSTRING, 0, lParam);
        case CB_INSERTSTRING: return ToList(s, LB_INSERTSTRING, wParam, lParam);
        case CB_DELETESTRING: return ToList(s, LB_DELETESTRING, wParam, 0);
        case CB_GETCOUNT: return ToList(s, LB_GETCOUNT, 0, 0);
        case CB_GETCURSEL: return ToList(s, LB_GETCURSEL, 0, 0);
        case CB_GETLBTEXT: return ToList(s, LB_GETTEXT, wParam, lParam);
        case CB_GETLBTEXTLEN: return ToList(s, LB_GETTEXTLEN, wParam, 0);
        case CB_GETITEMDATA: return ToList(s, LB_GETITEMDATA, wParam, 0);
        case CB_SETITEMDATA: return ToList(s, LB_SETITEMDATA, wParam, lParam);
        case CB_FINDSTRING: return ToList(s, LB_FINDSTRING, wParam, lParam);
        case CB_FINDSTRINGEXACT: return ToList(s, LB_FINDSTRINGEXACT, wParam, lParam);
        case CB_GETTOPINDEX: return ToList(s, LB_GETTOPINDEX, 0, 0);
        case CB_SETTOPINDEX: return ToList(s, LB_SETTOPINDEX, wParam, 0) == LB_ERR ? CB_ERR : 0;
        case CB_RESETCONTENT:
            ToList(s, LB_RESETCONTENT, 0, 0);
            ShowSelection(hwnd, s);
            return CB_OKAY;
        case CB_SETCURSEL: {
            const LRESULT r = ToList(s, LB_SETCURSEL, wParam, 0);
            ShowSelection(hwnd, s);
            return r;
        }
        case CB_SELECTSTRING: {
            const LRESULT found = ToList(s, LB_FINDSTRING, wParam, lParam);
            if (found == LB_ERR) return CB_ERR;
            ToList(s, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
            ShowSelection(hwnd, s);
            return found;
        }
        case CB_LIMITTEXT: return s->edit ? SendMessageA(s->edit, EM_LIMITTEXT, wParam, 0), TRUE : CB_ERR;
        case CB_GETEDITSEL: return s->edit ? SendMessageA(s->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
        case CB_SETEDITSEL:
            if (!s->edit) return CB_ERR;
            SendMessageA(s->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                         static_cast<SHORT>(HIWORD(lParam)));
            return TRUE;
        case CB_SHOWDROPDOWN: Drop(hwnd, s, wParam != 0); return TRUE;
        case CB_GETDROPPEDSTATE: return s->dropped;
        case CB_GETDROPPEDCONTROLRECT: {
            if (!lParam) return CB_ERR;
            RECT r{};
            GetWindowRect(hwnd, &r);
            const POINT o = ScreenOrigin(hwnd);
            *reinterpret_cast<RECT*>(lParam) = {o.x, o.y, o.x + (r.right - r.left),
                                                o.y + s->fieldHeight + 2 * kBorder + s->listHeight};
            return TRUE;
        }
        case CB_SETITEMHEIGHT:
            if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return CB_ERR;
            if (static_cast<int>(static_cast<LONG>(wParam)) == -1) {
                s->fieldHeight = LOWORD(lParam);
                Layout(hwnd, s);
                InvalidateRect(hwnd, nullptr, TRUE);
                return 0;
            }
            return ToList(s, LB_SETITEMHEIGHT, 0, lParam);
        case CB_GETITEMHEIGHT:
            return static_cast<int>(static_cast<LONG>(wParam)) == -1 ? s->fieldHeight : ToList(s, LB_GETITEMHEIGHT, 0, 0);
        case WM_SETTEXT:
            if (s->edit) {
                s->settingText = true;
                SetWindowTextA(s->edit, reinterpret_cast<LPCSTR>(lParam));
                s->settingText = false;
                SyncText(hwnd, s);
                return TRUE;
            }
            // A drop-down list takes a text only as the item that has it.
            if (lParam) {
                const LRESULT found = ToList(s, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
                if (found == LB_ERR) return CB_ERR;
                ToList(s, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
                ShowSelection(hwnd, s);
            }
            return TRUE;
        case WM_SETFOCUS:
            if (s->edit) {
                SetFocus(s->edit);
                SendMessageA(s->edit, EM_SETSEL, 0, -1);
                return 0;
            }
            s->focused = true;
            InvalidateRect(hwnd, nullptr, FALSE);
            NotifyParent(hwnd, CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            if (s->edit) return 0;
            s->focused = false;
            Drop(hwnd, s, false);
            InvalidateRect(hwnd, nullptr, FALSE);
            NotifyParent(hwnd, CBN_KILLFOCUS);
            return 0;
        case WM_KEYDOWN: OnKey(hwnd, s, wParam); return 0;
        case WM_SYSKEYDOWN:
            if (OnKey(hwnd, s, wParam, true)) return 0;
            break;
        case WM_CHAR:
            if (!s->edit && wParam >= 0x20 && HasStrings(hwnd)) {
                const char prefix[2] = {static_cast<char>(wParam), 0};
                const LRESULT found = ToList(s, LB_FINDSTRING, static_cast<WPARAM>(Selection(s)),
                                             reinterpret_cast<LPARAM>(prefix));
                if (found != LB_ERR && found != Selection(s)) {
                    ToList(s, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
                    ShowSelection(hwnd, s);
                    NotifyParent(hwnd, CBN_SELCHANGE);
                }
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (Kind(hwnd) == CBS_SIMPLE) return 0;
            const POINT p = MousePoint(lParam);
            if (Kind(hwnd) == CBS_DROPDOWNLIST || Contains(ButtonRect(hwnd, s), p)) {
                if (!s->focused) SetFocus(hwnd);
                Drop(hwnd, s, !s->dropped);
            }
            return 0;
        }
        case WM_SIZE: Layout(hwnd, s); return 0;
        case WM_ENABLE:
            if (s->edit) EnableWindow(s->edit, wParam != 0);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_ERASEBKGND: return 1;
        default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

WNDPROC ComboBoxWindowProc() { return ComboProc; }
