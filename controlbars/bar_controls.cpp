#include "controlbars/bar_controls.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "controlbars/bar_handlers.h"
#include "controlbars/bar_refresh.h"
#include "core/base/app_control_block.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"

namespace {

constexpr UINT kKeyEnter = 13, kKeyEscape = 27, kKeyTab = 9, kKeyUp = 38, kKeyDown = 40;

WNDPROC g_editProc = nullptr;
WNDPROC g_comboProc = nullptr;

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

void Commit(HWND control) {
    const HWND bar = BarOf(control);
    if (!bar) return;
    const HWND combo = ComboOf(control);
    SendMessageA(bar, kMsgBarControlCommit, combo ? kBarCombo : kBarEdit, static_cast<LPARAM>(combo ? combo : control));
}

// Enter commits, Escape puts the shown value back, arrows commit and go to
// the view, Tab goes to the view. True when the key was taken.
bool BarKey(HWND control, UINT message, WPARAM key, LPARAM lParam) {
    if (message == WM_CHAR && key == kKeyEnter) {
        Commit(control);
        return true;
    }
    if (message == WM_KEYDOWN && key == kKeyEnter) return true;  // the WM_CHAR that follows commits
    if ((message == WM_KEYDOWN || message == WM_CHAR) && key == kKeyEscape) {
        if (message == WM_KEYDOWN) {
            GiveFocusToView();
            ScheduleBarRefresh(0);
        }
        return true;
    }
    if (message == WM_KEYDOWN && (key == kKeyUp || key == kKeyDown)) {
        Commit(control);
        if (App().activeView) SendMessageA(App().activeView, WM_KEYDOWN, key, lParam);
        return true;
    }
    if ((message == WM_KEYDOWN || message == WM_CHAR) && key == kKeyTab) {
        if (message == WM_KEYDOWN && App().activeView) SendMessageA(App().activeView, WM_KEYDOWN, key, lParam);
        return true;
    }
    return false;
}

LRESULT EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
    if (BarKey(edit, message, wParam, lParam)) return 0;
    return CallWindowProcA(g_editProc, edit, message, wParam, lParam);
}

LRESULT ComboProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CallWindowProcA(g_comboProc, combo, message, wParam, lParam);
    if (message == WM_CHAR && wParam == kKeyEnter) {
        if (const HWND bar = BarOf(combo)) SendMessageA(bar, kMsgBarControlCommit, kBarCombo, static_cast<LPARAM>(combo));
    } else if (message == WM_KEYDOWN && wParam == kKeyEscape) {
        GiveFocusToView();
        ScheduleBarRefresh(0);
    }
    return result;
}

void SubclassEdit(HWND edit) {
    const auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditProc)));
    if (old != &EditProc) g_editProc = old;
}

BarItem* ItemOfControl(ControlBar* b, HWND control) {
    for (BarItem* i = FindFirstBarItem(b, kMaskControls); i; i = FindNextBarItem(b, kMaskControls, i))
        if (i->control == control) {
            EndBarWalk(b);
            return i;
        }
    return nullptr;
}

int CellHeight(const ControlBar* b) { return b->controlLineHeight + 5; }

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
    SendMessageA(edit, EM_LIMITTEXT, 255, 0);
    SubclassEdit(edit);
    if (item->state & kItemHidden) ShowWindow(edit, SW_HIDE);
    item->control = edit;
    return edit;
}

HWND CreateBarCombo(ControlBar* b, BarItem* item, int row, int lines, DWORD style) {
    const int h = CellHeight(b);
    const bool ownerDrawn = style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE);
    const int entry = ownerDrawn ? b->controlLineHeight - 1 : h - 6;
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
    if (HWND edit = GetWindow(combo, GW_CHILD)) SubclassEdit(edit);
    if (item->state & kItemHidden) ShowWindow(combo, SW_HIDE);
    item->control = combo;
    return combo;
}

namespace {
WORD FillFromStrings(ControlBar* b, WORD itemId, WORD first, WORD count, int lines, bool force, HWND* out) {
    int row = -1;
    BarItem* item = FindBarItemById(b, kMaskControls, itemId, &row);
    if (!item) return 1;
    if (item->control && force) {
        DestroyWindow(item->control);
        item->control = 0;
    }
    if (!item->control &&
        !CreateBarCombo(b, item, row, lines, CBS_OWNERDRAWFIXED | CBS_HASSTRINGS |
                                                 (item->kind == kBarTextField ? CBS_DROPDOWNLIST : 0)))
        return kErrBarWindow;
    SendMessageA(item->control, CB_RESETCONTENT, 0, 0);
    for (WORD k = 0; k < count; ++k) {
        char text[32] = {};
        LoadStringA(rsvd_appcb.ResourceModule, first + k, text, sizeof text);
        SendMessageA(item->control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    *out = item->control;
    InvalidateBarItem(b, item);
    return 0;
}
}  // namespace

WORD FillBarZoomList(ControlBar* b, WORD itemId, double zoom, bool force) {
    HWND combo = 0;
    if (WORD e = FillFromStrings(b, itemId, kFirstZoomString, kZoomStringCount, 9, force, &combo)) return e;
    SetBarZoomText(b, itemId, zoom);
    return 0;
}

WORD FillBarSizeList(ControlBar* b, WORD itemId, int points, bool force) {
    HWND combo = 0;
    if (WORD e = FillFromStrings(b, itemId, kFirstSizeString, kSizeStringCount, 12, force, &combo)) return e;
    static const int kPoints[] = {6, 8, 9, 10, 12, 14, 18, 24, 30, 36, 48, 60};
    LRESULT selection = -1;
    for (int k = 0; k < 12; ++k)
        if (kPoints[k] == points) selection = k;
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
    return 0;
}

void SetBarZoomText(ControlBar* b, WORD itemId, double zoom) {
    BarItem* item = FindBarItemById(b, kMaskControls, itemId, nullptr);
    if (!item) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(std::floor(zoom * 100 + 0.5)));
    if (item->control) SetWindowTextA(item->control, text);
    if (item->kind == kBarTextField || item->kind == kBarDrawnTextField) SetBarTextFieldText(b, item, text, true);
}

void SetBarTextFieldText(ControlBar* b, BarItem* item, const char* text, bool redraw) {
    if (!item || item->textRoom < 1 || !text) return;
    if (std::strncmp(item->text, text, item->textRoom - 1) == 0 && std::strlen(text) <= item->textRoom - 1u) return;
    std::snprintf(item->text, item->textRoom, "%s", text);
    if (redraw) InvalidateBarItem(b, item);
}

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
    GiveFocusToView();
    if (!item) return 0;  // not a bar item: nothing
    const WORD command = item->command, id = item->itemId;
    WORD error = 0;
    if (args->wParam == static_cast<WPARAM>(kBarEdit)) {
        EditParameterRecord r{};
        r.size = sizeof r;
        r.itemId = id;
        SendMessageA(control, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(r.text));
        if (command) error = ExecuteToolbarCommand(command, &r);
    } else {
        ComboParameterRecord r{};
        r.size = sizeof r;
        r.itemId = id;
        r.selection = static_cast<LONG>(SendMessageA(control, CB_GETCURSEL, 0, 0));
        if (r.selection >= 0) r.itemData = static_cast<WORD>(SendMessageA(control, CB_GETITEMDATA, r.selection, 0));
        if (args->wParam == static_cast<WPARAM>(kBarTextField)) GetWindowTextA(control, r.text, sizeof r.text);
        else SendMessageA(control, WM_GETTEXT, sizeof r.text, reinterpret_cast<LPARAM>(r.text));
        if (command) error = ExecuteToolbarCommand(command, &r);
    }
    args->result = error;
    return error;
}
