/*
 * Creates the edit and combo box controls that sit in a control bar, fills their lists, and turns
 * keys and clicks in them into commands. Each new control is subclassed, so EditProc, ComboProc
 * and, while a list is dropped, ListProc see its messages before the class's own procedure does. A
 * commit is sent to the bar with the control's handle; OnBarControlCommit finds the item through
 * item->control, packs the text or selection and runs the item's command. The saved class
 * procedures and the single list hook are shared by the controls of all bars.
 */
#include "controlbars/bar_controls.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "controlbars/bar_handlers.h"
#include "controlbars/bar_lists.h"
#include "controlbars/bar_refresh.h"
#include "controlbars/bar_states.h"
#include "controlbars/popup_tip.h"
#include "core/base/app_control_block.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/kernel/resources.h"
#include "platform/user/system/metrics.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/shell_services.h"
#include "ui/style_lists.h"

namespace {

// Enter, Escape and Tab have the same number as a key code and as a character, so one constant
// serves both WM_KEYDOWN and WM_CHAR. The arrow codes do not: as characters, 38 and 40 are '&' and
// '(', so arrows are tested only with WM_KEYDOWN.
constexpr UINT kKeyEnter = 13, kKeyEscape = 27, kKeyTab = 9, kKeyUp = 38, kKeyDown = 40;

// The procedure edits had before subclassing. One variable serves stand-alone edits and the edits
// inside combo boxes, so both must come from the same window class.
WNDPROC g_editProc = nullptr;
WNDPROC g_comboProc = nullptr;

// Returns 0 for a control that lies directly on a bar; for the edit inside a combo box it returns
// that combo box.
HWND ComboOf(HWND control) {
    const HWND parent = GetParent(control);
    return ControlBarOf(parent) ? 0 : parent;
}

// The bar a control belongs to (its parent, or its combo box's parent).
HWND BarOf(HWND control) {
    HWND w = GetParent(control);
    if (w && !ControlBarOf(w)) w = GetParent(w);
    return ControlBarOf(w) ? w : 0;
}

void GiveFocusToView() {
    if (App().activeView) SetFocus(App().activeView);
}

// An edit inside a combo box commits as its combo box, because item->control holds the combo's
// handle and a lookup by the edit's handle would find nothing. SendMessageA is synchronous, so the
// commit has been dealt with when this returns.
void Commit(HWND control) {
    const HWND bar = BarOf(control);
    if (!bar) return;
    const HWND combo = ComboOf(control);
    SendMessageA(bar, kMsgBarControlCommit, combo ? kBarCombo : kBarEdit, static_cast<LPARAM>(combo ? combo : control));
}

// The mouse over a control without the focus shows its item's tip, anchored
// at the item's centre, below the row in the top bar and above it in the
// bottom bar; with the focus the tip closes. A button press closes the tip;
// right button messages reach the bar too.
void ControlMouse(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    // From here on this is the window the bar item knows: the combo box for an inner edit,
    // otherwise the control itself.
    const HWND combo = ComboOf(control) ? ComboOf(control) : control;
    const HWND window = BarOf(control);
    ControlBar* b = ControlBarOf(window);
    if (!b) return;
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
        if (b->tip) CloseTipPopup();
        b->tip = 0;
    }
    if (message == WM_RBUTTONDOWN || message == WM_RBUTTONUP) {
        // The casts through SHORT keep the sign, since a captured mouse can report negative
        // coordinates. The point is then mapped, because the bar expects its own client
        // coordinates and not the control's.
        POINT at{static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam))), static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)))};
        MapWindowPoints(control, window, &at, 1);
        SendMessageA(window, message, wParam, MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
        return;
    }
    // For a mouse move, wParam holds the pressed buttons and Shift or Ctrl, so a drag or a
    // modified move shows no tip.
    if (message != WM_MOUSEMOVE || wParam != 0) return;
    const HWND focus = GetFocus();
    // IsChild covers a combo box whose inner edit has the focus.
    if (focus && (focus == combo || IsChild(combo, focus))) {
        if (b->tip) CloseTipPopup();
        b->tip = 0;
        return;
    }
    if (!App().applicationActive || !rsvd_appcb.ToolbarShowToolTips) return;
    int row = -1;
    BarItem* item = nullptr;
    for (BarItem* i = FindFirstBarItem(b, kMaskControls); i; i = FindNextBarItem(b, kMaskControls, i))
        if (i->control == combo) {
            item = i;
            // The walk keeps its present row in the bar, so the row is copied before the walk is
            // ended. Leaving a walk early needs EndBarWalk; one that runs out to null does not get
            // it here.
            row = b->currentRow;
            EndBarWalk(b);
            break;
        }
    if (!item) return;
    // Example: an item from 100 to 200 has its centre at 150. For a combo box with 16 pixel scroll
    // bars x becomes 142, the centre of the part left of the drop button, and off Win95 a combo
    // that is not CBS_SIMPLE moves 4 more, to 138.
    int x = (item->left + item->right) / 2;
    if (item->kind != kBarEdit) {
        const int half = GetSystemMetrics(SM_CXVSCROLL) / 2;
        x -= half;
        if (CurrentBarPlatform() != BarPlatform::Win95 && (GetWindowLongA(combo, GWL_STYLE) & CBS_TYPEMASK) != CBS_SIMPLE)
            x -= half / 2;
    }
    const bool top = b->kind == kTopBarKind;
    // With look 2 the anchor is the middle of the row; otherwise it is the row edge that faces
    // away from the screen border.
    const int y = b->look == 2 ? (b->rowTops[row] + b->rowBottoms[row]) / 2 : top ? b->rowBottoms[row] : b->rowTops[row];
    const bool leftAligned = GetSystemMetrics(SM_MENUDROPALIGNMENT) == 0;
    const DWORD placement = top ? (b->look == 2 ? (leftAligned ? 17 : 20) : 18) : (b->look == 2 ? (leftAligned ? 65 : 68) : 66);
    // The window is created only once; later moves reuse it and just set text and position. If
    // creation fails, b->tip stays 0 and the next move tries again.
    if (!b->tip) {
        RECT hot{};
        GetClientRect(window, &hot);
        b->tip = ShowTipPopup(window, b->look == 2 ? 7 : 0, &hot, true);
    }
    if (b->tip) SetTipText(window, item->statusId, item->customCommand, x, y, placement);
}

// Enter commits, Escape puts the shown value back, arrows commit and go to
// the view, Tab goes to the view. True when the key was taken.
bool BarKey(HWND control, UINT message, WPARAM key, LPARAM lParam) {
    // While its list is dropped, a combo box's keys move in the list, and
    // Enter and Escape close it (the WM_CHAR of Enter commits after).
    if (message == WM_KEYDOWN && (key == kKeyUp || key == kKeyDown || key == kKeyEnter || key == kKeyEscape))
        if (const HWND combo = ComboOf(control); combo && SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) return false;
    // Commits on the character and not on the key press, so one press of Enter gives one commit.
    if (message == WM_CHAR && key == kKeyEnter) {
        Commit(control);
        return true;
    }
    if (message == WM_KEYDOWN && key == kKeyEnter) return true;  // the WM_CHAR that follows commits
    if ((message == WM_KEYDOWN || message == WM_CHAR) && key == kKeyEscape) {
        // The key press does the work; the WM_CHAR of the same press is only swallowed, so the
        // edit never receives the character.
        if (message == WM_KEYDOWN) {
            GiveFocusToView();
            ScheduleBarRefresh(0);
        }
        return true;
    }
    // The commit comes first, so the view handles the arrow with the new value already applied.
    // activeView is read after the commit, and so is the view that is current once the command has
    // run.
    if (message == WM_KEYDOWN && (key == kKeyUp || key == kKeyDown)) {
        Commit(control);
        if (App().activeView) SendMessageA(App().activeView, WM_KEYDOWN, key, lParam);
        return true;
    }
    // Nothing is committed for Tab. The view gets the key press itself, and the matching WM_CHAR
    // is swallowed so that no tab lands in the edit.
    if ((message == WM_KEYDOWN || message == WM_CHAR) && key == kKeyTab) {
        if (message == WM_KEYDOWN && App().activeView) SendMessageA(App().activeView, WM_KEYDOWN, key, lParam);
        return true;
    }
    return false;
}

// In context-help mode a control's message goes to the help filter first;
// true when the filter took it, with its result.
bool HelpFilterTakes(HWND control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Without services or a filter the answer is false and the message takes its normal way. The
    // result is zeroed first, so the caller's value is defined in either case.
    const ShellUiServices* ui = ShellUi();
    *result = 0;
    return ui && ui->HelpModeFilter && ui->HelpModeFilter(control, message, wParam, lParam, result);
}

// Serves both stand-alone edits and the inner edits of combo boxes. A key that BarKey takes
// returns 0 and never reaches the edit; mouse messages are looked at and then still passed on.
LRESULT EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT taken = 0;
    if (HelpFilterTakes(edit, message, wParam, lParam, &taken)) return taken;
    if (BarKey(edit, message, wParam, lParam)) return 0;
    ControlMouse(edit, message, wParam, lParam);
    return CallWindowProcA(g_editProc, edit, message, wParam, lParam);
}

// The dropped list of a bar's combo box, while it shows: its release on the
// list commits the combo box.
struct ListHook {
    // The owner of the hooked list, kept here because the commit must name the combo box and not
    // the list. All three fields are zero when nothing is hooked.
    HWND combo;
    HWND list;
    WNDPROC proc;
} g_hook{};

void Unhook() {
    // The list may already be destroyed, in which case there is no procedure to put back and only
    // the record is cleared.
    if (g_hook.list && IsWindow(g_hook.list))
        SetWindowLongPtrA(g_hook.list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_hook.proc));
    g_hook = ListHook{};
}

LRESULT ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    // Works on a copy, since Unhook clears the global record while the combo handle is still
    // needed for the commit.
    const ListHook hook = g_hook;
    LRESULT taken = 0;
    if (HelpFilterTakes(list, message, wParam, lParam, &taken)) return taken;
    if (message == WM_LBUTTONUP) {
        // The list's own procedure goes first, so that the combo box has taken the new selection
        // before the commit reads it.
        const LRESULT result = CallWindowProcA(hook.proc, list, message, wParam, lParam);
        RECT r{};
        GetClientRect(list, &r);
        const POINT at{static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam))),
                       static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)))};
        Unhook();
        // A release outside the list, after dragging off it, commits nothing. Right and bottom are
        // exclusive: in a list 100 pixels wide, x = 99 is inside and x = 100 is not.
        if (at.x >= r.left && at.x < r.right && at.y >= r.top && at.y < r.bottom)
            if (const HWND bar = BarOf(hook.combo))
                SendMessageA(bar, kMsgBarControlCommit, kBarCombo, static_cast<LPARAM>(hook.combo));
        return result;
    }
    return CallWindowProcA(hook.proc, list, message, wParam, lParam);
}

// A press drops the list: the desktop's top window, a "ComboLBox" of this
// program, is hooked; in the bottom bar it moves up to end one pixel above
// the bar's first row.
void HookDroppedList(HWND combo) {
    // Only one list can be hooked at a time. Another combo's hook is removed first; a list still
    // hooked for this same combo is left as it is, so its saved procedure is not overwritten with
    // ListProc.
    if (g_hook.combo && g_hook.combo != combo) Unhook();
    if (g_hook.list) return;
    const HWND top = GetTopWindow(0);
    char name[16] = {};
    if (!top || !IsWindowVisible(top) || !GetClassNameA(top, name, sizeof name) || std::strcmp(name, "ComboLBox") != 0)
        return;
    if (GetWindowLongA(top, GWL_HINSTANCE) != GetWindowLongA(combo, GWL_HINSTANCE)) return;
    // The old procedure is stored before ListProc is installed, because ListProc needs it from its
    // first message on.
    g_hook = ListHook{combo, top, reinterpret_cast<WNDPROC>(GetWindowLongPtrA(top, GWLP_WNDPROC))};
    SetWindowLongPtrA(top, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListProc));
    const HWND window = BarOf(combo);
    ControlBar* b = ControlBarOf(window);
    if (!b || b->kind != kBottomBarKind) return;
    RECT list{};
    GetWindowRect(top, &list);
    // Row positions are in bar client coordinates while the list is placed in screen coordinates.
    // Example: a first row at screen y 700 and a list 120 high give a top of 579 and a bottom of
    // 699.
    POINT rowTop{0, b->rowTops[0]};
    ClientToScreen(window, &rowTop);
    const int height = list.bottom - list.top;
    MoveWindow(top, list.left, rowTop.y - 1 - height, list.right - list.left, height, TRUE);
}

LRESULT ComboProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT taken = 0;
    if (HelpFilterTakes(combo, message, wParam, lParam, &taken)) return taken;
    // Asked before the class procedure runs, because that procedure closes the list on Escape and
    // the answer would then be no. The question goes straight to the class procedure and does not
    // pass through ComboProc again.
    const bool dropped = message == WM_KEYDOWN && CallWindowProcA(g_comboProc, combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
    // Unlike in EditProc, the class procedure runs first: a button press has to drop the list
    // before HookDroppedList can find it.
    const LRESULT result = CallWindowProcA(g_comboProc, combo, message, wParam, lParam);
    if (message == WM_LBUTTONDOWN) HookDroppedList(combo);
    ControlMouse(combo, message, wParam, lParam);
    // Without this the record would go on naming a destroyed combo box.
    if (message == WM_DESTROY && g_hook.combo == combo) Unhook();
    // Keys arrive here when the combo box itself has the focus, as with a drop-down list that has
    // no inner edit; otherwise EditProc handles them.
    if (message == WM_CHAR && wParam == kKeyEnter) {
        if (const HWND bar = BarOf(combo)) SendMessageA(bar, kMsgBarControlCommit, kBarCombo, static_cast<LPARAM>(combo));
    } else if (message == WM_KEYDOWN && wParam == kKeyEscape && !dropped) {  // Escape closed the list first
        GiveFocusToView();
        ScheduleBarRefresh(0);
    }
    return result;
}

void SubclassEdit(HWND edit) {
    const auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc)));
    // If the edit was already subclassed, the old procedure is EditProc itself; storing it would
    // make EditProc call itself without end.
    if (old != &EditProc) g_editProc = old;
}

// Matches the exact handle that item->control stores, so for a combo box callers pass the combo
// and not its edit or list. Returns null when no item owns the control.
BarItem* ItemOfControl(ControlBar* b, HWND control) {
    for (BarItem* i = FindFirstBarItem(b, kMaskControls); i; i = FindNextBarItem(b, kMaskControls, i))
        if (i->control == control) {
            EndBarWalk(b);
            return i;
        }
    return nullptr;
}

// Example: a line height of 13 gives a control 18 pixels high.
int CellHeight(const ControlBar* b) { return b->controlLineHeight + 5; }

// Centres the control in its row: in a row from 4 to 30, a height of 18 gives y = 4 + (26 - 18) /
// 2 = 8.
void Place(ControlBar* b, const BarItem& item, int row, int height, int* y) {
    *y = b->rowTops[row] + (b->rowBottoms[row] - b->rowTops[row] - height) / 2;
}

}  // namespace

HWND CreateBarEdit(ControlBar* b, BarItem* item, int row, DWORD style) {
    const int h = CellHeight(b);
    int y = 0;
    Place(b, *item, row, h, &y);
    HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | style, item->left, y,
                                item->right - item->left, h, b->window, static_cast<HMENU>(item->itemId),
                                rsvd_appcb.ProgramInstance, nullptr);
    if (!edit) return 0;
    SendMessageA(edit, WM_SETFONT, static_cast<WPARAM>(b->controlFont), 0);
    // 255 characters plus the terminator fill exactly the 256 bytes that OnBarControlCommit asks
    // for.
    SendMessageA(edit, EM_LIMITTEXT, 255, 0);
    SubclassEdit(edit);
    // The window is created visible, so an item marked hidden has to be hidden afterwards.
    if (item->state & kItemHidden) ShowWindow(edit, SW_HIDE);
    item->control = edit;
    return edit;
}

HWND CreateBarCombo(ControlBar* b, BarItem* item, int row, int lines, DWORD style) {
    const int h = CellHeight(b);
    const bool ownerDrawn = style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE);
    const int entry = ownerDrawn ? b->controlLineHeight - 1 : h - 6;
    // For a combo box the creation height includes the dropped list. Example: line height 13 and 9
    // lines, off Win95, give 18 + 1 + 9 * 12 = 127.
    const int dropped = h + (CurrentBarPlatform() == BarPlatform::Win95 ? 2 : 1) + lines * entry;
    int y = 0;
    Place(b, *item, row, h, &y);
    HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | style,
                                 item->left, y, item->right - item->left, dropped, b->window,
                                 static_cast<HMENU>(item->itemId), rsvd_appcb.ProgramInstance, nullptr);
    if (!combo) return 0;
    SendMessageA(combo, WM_SETFONT, static_cast<WPARAM>(b->controlFont), 0);
    const auto old =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboProc)));
    if (old != &ComboProc) g_comboProc = old;
    // The inner edit gets the keyboard input of an editable combo box, so it is subclassed as
    // well. A CBS_DROPDOWNLIST combo has no such child and the step is skipped.
    if (HWND edit = GetWindow(combo, GW_CHILD)) SubclassEdit(edit);
    if (item->state & kItemHidden) ShowWindow(combo, SW_HIDE);
    item->control = combo;
    return combo;
}

HWND CreateBarTextFieldCombo(ControlBar* b, BarItem* item, int row, int lines, int width, DWORD style) {
    const int h = CellHeight(b);
    const int entry = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) ? b->controlLineHeight - 1 : h - 6;
    const int dropped = h + (CurrentBarPlatform() == BarPlatform::Win95 ? 2 : 1) + lines * entry;
    // Hidden behind the field: in the top bar its list drops just below the
    // row; in the bottom bar the list hook lifts it above the row.
    const int y = b->kind == kTopBarKind ? b->rowBottoms[row] - h : b->rowTops[row];
    // Created without WS_VISIBLE. The width is the caller's and not the item's, so the list can be
    // wider or narrower than the field.
    HWND combo = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VSCROLL | style, item->left, y, width, dropped,
                                 b->window, static_cast<HMENU>(item->itemId), rsvd_appcb.ProgramInstance, nullptr);
    if (!combo) return 0;
    SendMessageA(combo, WM_SETFONT, static_cast<WPARAM>(b->controlFont), 0);
    const auto old =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboProc)));
    if (old != &ComboProc) g_comboProc = old;
    item->control = combo;
    return combo;
}

HWND PrepareBarList(ControlBar* b, WORD itemId, int lines, DWORD style, int fieldWidthPercent, bool force,
                    BarItem** out) {
    int row = -1;
    BarItem* item = FindBarItemById(b, kMaskControls, itemId, &row);
    // Set before any failure return, so a caller can tell an item that is not in the bar (null)
    // from a window that could not be created (item set, result 0).
    if (out) *out = item;
    if (!item) return 0;
    // An existing control is normally reused; force destroys it, so that new styles or sizes take
    // effect. The WM_DESTROY passes through ComboProc, which drops a list hook for it.
    if (item->control && force) {
        DestroyWindow(item->control);
        item->control = 0;
    }
    // Field kinds get a combo sized by percentage: a field 40 wide at 150 percent gets 60.
    const bool field = item->kind == kBarTextField || item->kind == kBarDrawnTextField;
    if (!item->control &&
        !(field ? CreateBarTextFieldCombo(b, item, row, lines, (item->right - item->left) * fieldWidthPercent / 100,
                                          style | CBS_DROPDOWNLIST)
                : CreateBarCombo(b, item, row, lines, style)))
        return 0;
    // A reused control still has its old entries, and callers add theirs from the start.
    SendMessageA(item->control, CB_RESETCONTENT, 0, 0);
    return item->control;
}

namespace {
WORD FillFromStrings(ControlBar* b, WORD itemId, WORD first, WORD count, int lines, bool force, HWND* out) {
    BarItem* item = nullptr;
    HWND combo = PrepareBarList(b, itemId, lines, CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 100, force, &item);
    if (!item) return 1;
    if (!combo) return kErrBarWindow;
    // The style has no CBS_SORT, so entry k stays the string first + k. SelectBarSize depends on
    // that order when it selects by index.
    for (WORD k = 0; k < count; ++k) {
        char text[32] = {};
        LoadStringA(rsvd_appcb.ResourceModule, first + k, text, sizeof text);
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    *out = combo;
    InvalidateBarItem(b, item);
    return 0;
}
}  // namespace

WORD FillBarZoomList(ControlBar* b, WORD itemId, double zoom, bool force) {
    HWND combo = 0;
    // Nine entries show at once. On an error the text is left alone and the code is returned as it
    // is.
    if (WORD e = FillFromStrings(b, itemId, kFirstZoomString, kZoomStringCount, 9, force, &combo)) return e;
    SetBarZoomText(b, itemId, zoom);
    return 0;
}

WORD FillBarSizeList(ControlBar* b, WORD itemId, int points, bool force) {
    HWND combo = 0;
    if (WORD e = FillFromStrings(b, itemId, kFirstSizeString, kSizeStringCount, 12, force, &combo)) return e;
    SelectBarSize(b, itemId, points);
    return 0;
}

// The position in the table is used as the list index: 12 points selects entry 4. A size not in
// the table, such as 11, gives -1, which clears the selection. Setting only on a difference avoids
// needless redrawing.
void SelectBarSize(ControlBar* b, WORD itemId, int points) {
    BarItem* item = FindBarItemById(b, kMaskControls, itemId, nullptr);
    if (!item || !item->control) return;
    static const int kPoints[] = {6, 8, 9, 10, 12, 14, 18, 24, 30, 36, 48, 60};
    LRESULT selection = -1;
    for (int k = 0; k < 12; ++k)
        if (kPoints[k] == points) selection = k;
    if (SendMessageA(item->control, CB_GETCURSEL, 0, 0) != selection)
        SendMessageA(item->control, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}

void SetBarZoomText(ControlBar* b, WORD itemId, double zoom) {
    BarItem* item = FindBarItemById(b, kMaskControls, itemId, nullptr);
    if (!item) return;
    char text[16];
    // zoom is a factor, rounded to the nearest percent: 1.25 gives "125%" and 0.666 gives "67%".
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(std::floor(zoom * 100 + 0.5)));
    if (item->control) SetWindowTextA(item->control, text);
    // These kinds draw their own text and keep their combo box hidden, so the item's text must be
    // changed as well as the window's.
    if (item->kind == kBarTextField || item->kind == kBarDrawnTextField) SetBarTextFieldText(b, item, text, true);
}

void SetBarTextFieldText(ControlBar* b, BarItem* item, const char* text, bool redraw) {
    if (!item || item->textRoom < 1 || !text) return;
    // Unchanged text causes no redraw. The length test matters for text that gets cut: with a
    // textRoom of 5, "1000%" is stored as "1000", and the same call again matches four characters
    // but still writes and redraws.
    if (std::strncmp(item->text, text, item->textRoom - 1) == 0 && std::strlen(text) <= item->textRoom - 1u) return;
    std::snprintf(item->text, item->textRoom, "%s", text);
    if (redraw) InvalidateBarItem(b, item);
}

// 0 means that the control belongs to no item of this bar.
WORD GetBarControlCommand(HWND bar, HWND control) {
    BarItem* i = ItemOfControl(ControlBarOf(bar), control);
    return i ? i->command : 0;
}
WORD GetBarControlItemId(HWND bar, HWND control) {
    BarItem* i = ItemOfControl(ControlBarOf(bar), control);
    return i ? i->itemId : 0;
}

WORD OnBarControlCommit(HandlerNode*, MessageRecord* record, void* parameter) {
    ControlBar* b = ControlBarOf(record->target);
    auto* args = reinterpret_cast<WindowMessageArgs*>(parameter);
    if (!b || !args) return 0;
    const HWND control = static_cast<HWND>(args->lParam);
    BarItem* item = ItemOfControl(b, control);
    // Focus leaves the control before the command runs, and also when the control turns out to
    // belong to no item.
    GiveFocusToView();
    if (!item) return 0;  // not a bar item: nothing
    // Copied out first; the item is not touched again once a command may have run.
    const WORD command = item->command, id = item->itemId;
    WORD error = 0;
    if (args->wParam == static_cast<WPARAM>(kBarEdit)) {
        EditParameterRecord r{};
        r.size = sizeof r;
        r.itemId = id;
        SendMessageA(control, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(r.text));
        if (command) error = ExecuteToolbarCommand(command, &r);
    } else if (RecordFormOf(command, id)) {
        char text[sizeof(ComboParameterRecord::text)] = {};
        const LRESULT at = SendMessageA(control, CB_GETCURSEL, 0, 0);
        // With no entry selected the index is -1 and data stays 0. Ids 206 and 226 go on even so,
        // and then the typed text alone carries the choice.
        const WORD data = at >= 0 ? static_cast<WORD>(SendMessageA(control, CB_GETITEMDATA, at, 0)) : 0;
        SendMessageA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        // A font box with nothing chosen changes nothing.
        if (at >= 0 || id == 206 || id == 226) error = RunRecordChoice(command, id, data, text);
    } else {
        ComboParameterRecord r{};
        r.size = sizeof r;
        r.itemId = id;
        r.selection = static_cast<LONG>(SendMessageA(control, CB_GETCURSEL, 0, 0));
        // The record starts zeroed, so itemData is 0 when nothing is selected and selection is -1.
        if (r.selection >= 0) r.itemData = static_cast<WORD>(SendMessageA(control, CB_GETITEMDATA, r.selection, 0));
        if (args->wParam == static_cast<WPARAM>(kBarTextField)) GetWindowTextA(control, r.text, sizeof r.text);
        else SendMessageA(control, WM_GETTEXT, sizeof r.text, reinterpret_cast<LPARAM>(r.text));
        if (command) error = ExecuteToolbarCommand(command, &r);
    }
    args->result = error;
    return error;
}

// --- colours and owner-drawn entries ------------------------------------------------

namespace {
bool IsZoomOrSizeList(UINT id) { return id == 204 || id == 206 || id == 224 || id == 226; }

// A zoom or size entry as plain text, opaque, 2 pixels from the left.
void DrawTextEntry(ControlBar* b, const DRAWITEMSTRUCT& d) {
    char text[64] = {};
    // An itemID of -1 means that no list entry is being drawn, so the window's own text is used.
    // Otherwise the control type decides which message fetches the entry, as list boxes and combo
    // boxes use different ones.
    if (d.itemID == static_cast<UINT>(-1))
        GetWindowTextA(d.hwndItem, text, sizeof text);
    else if (d.CtlType == ODT_LISTBOX)
        SendMessageA(d.hwndItem, LB_GETTEXT, d.itemID, reinterpret_cast<LPARAM>(text));
    else
        SendMessageA(d.hwndItem, CB_GETLBTEXT, d.itemID, reinterpret_cast<LPARAM>(text));
    // An entry that is not highlighted gets window colours only under the conditions below; in the
    // remaining case the colours already set in the DC are kept.
    const bool highlighted = d.itemState & (ODS_SELECTED | ODS_FOCUS);
    if (highlighted) {
        SetTextColor(d.hDC, GetSysColor(COLOR_HIGHLIGHTTEXT));
        SetBkColor(d.hDC, GetSysColor(COLOR_HIGHLIGHT));
    } else if (b->look == 2 || b->look == 3 || b->kind == kTopBarKind) {
        SetTextColor(d.hDC, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(d.hDC, GetSysColor(COLOR_WINDOW));
    }
    // The DC is only lent for this message, so its former font is selected back after drawing.
    HGDIOBJ old = SelectObject(d.hDC, b->controlFont);
    ExtTextOutA(d.hDC, d.rcItem.left + 2, d.rcItem.top, ETO_OPAQUE | ETO_CLIPPED, &d.rcItem, text,
                static_cast<UINT>(std::strlen(text)), nullptr);
    SelectObject(d.hDC, old);
    if (d.itemState & ODS_FOCUS) DrawFocusRect(d.hDC, &d.rcItem);
}
}  // namespace

WORD OnBarDrawItem(HandlerNode*, MessageRecord* record, void* parameter) {
    ControlBar* b = ControlBarOf(record->target);
    auto* args = reinterpret_cast<WindowMessageArgs*>(parameter);
    if (!b || !args || !args->lParam) return 0;
    const auto& d = *reinterpret_cast<const DRAWITEMSTRUCT*>(args->lParam);
    const WORD id = static_cast<WORD>(d.CtlID);
    const BarEntryServices* entries = BarEntries();
    // The id alone chooses how an entry is drawn, and each id is treated like the one 20 above it,
    // such as 205 and 225.
    if (IsZoomOrSizeList(d.CtlID)) {
        DrawTextEntry(b, d);
    } else if (id == 205 || id == 225) {
        if (entries && entries->DrawFontEntry) entries->DrawFontEntry(&d, BarListDocument(d.hwndItem));
    } else if ((id >= 200 && id <= 203) || (id >= 220 && id <= 223)) {
        DrawStyleEntry(&d, BarListDocument(d.hwndItem), false, b->look == 2 || b->look == 3 || b->kind == kTopBarKind);
    } else if (d.itemState & ODS_FOCUS) {
        DrawFocusRect(d.hDC, &d.rcItem);
    } else {
        // Without the focus, the border is painted in the window colour, which removes a focus
        // rectangle drawn there earlier.
        HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
        FrameRect(d.hDC, &d.rcItem, frame);
        DeleteObject(frame);
    }
    args->result = TRUE;
    return 0;
}

WORD OnBarMeasureItem(HandlerNode*, MessageRecord* record, void* parameter) {
    ControlBar* b = ControlBarOf(record->target);
    auto* args = reinterpret_cast<WindowMessageArgs*>(parameter);
    if (!args || !args->lParam) return 0;
    auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(args->lParam);
    // The same height that CreateBarCombo reckons for owner-drawn entries, so the requested number
    // of lines fits. If the target is not a bar, it is a sixth of an inch: 16 pixels at 96 dpi.
    m->itemHeight = static_cast<UINT>(b ? b->controlLineHeight - 1 : rsvd_appcb.ScreenLogPixelsY / 6);
    args->result = TRUE;
    return 0;
}

// Controls in bars: transparent text in the window colours on white, a
// dropped list of a combo box on the bar's own background.
WORD OnBarControlColour(HandlerNode*, MessageRecord* record, void* parameter) {
    auto* args = reinterpret_cast<WindowMessageArgs*>(parameter);
    if (!args) return 0;
    HDC dc = static_cast<HDC>(args->wParam);
    SetBkMode(dc, TRANSPARENT);
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const HWND control = static_cast<HWND>(args->lParam);
    if (record->id == WM_CTLCOLORLISTBOX && control && (GetWindowLongA(control, GWL_STYLE) & 3) < 3)
        if (HBRUSH background = static_cast<HBRUSH>(GetClassLongA(record->target, GCL_HBRBACKGROUND))) {
            args->result = static_cast<LRESULT>(background);
            return 0;
        }
    // Neither brush may be deleted by the receiver: one belongs to the window class, the other is
    // a stock object.
    args->result = static_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    return 0;
}

// A text field's combo box closed its list: the field is drawn again.
WORD OnBarCommand(HandlerNode* node, MessageRecord* record, void* parameter) {
    ControlBar* b = ControlBarOf(record->target);
    auto* args = reinterpret_cast<WindowMessageArgs*>(parameter);
    // The notification code is in the high word of wParam. Other notifications, and a closing list
    // that belongs to no text field, go to the next handler.
    if (b && args && HIWORD(static_cast<DWORD>(args->wParam)) == CBN_CLOSEUP) {
        const HWND control = static_cast<HWND>(args->lParam);
        if (BarItem* i = ItemOfControl(b, control); i && (i->kind == kBarTextField || i->kind == kBarDrawnTextField)) {
            // The field stops being shown as pressed once its list is gone, so the flag is cleared
            // before the redraw.
            i->state &= ~kItemDown;
            InvalidateBarItem(b, i);
            return 0;
        }
    }
    return PassToNextHandler(node, record, parameter);
}
