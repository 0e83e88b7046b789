/*
 * Keeps menu items in step with their commands and shows menu sets as context menus. When a popup
 * opens, OnInitMenuPopup has UpdateMenuStates ask the commands behind its items for their states;
 * handlers may rewrite their item through SetItemTextOfState and SetItemCommandOfState.
 * ShowMenuSetAsPopup builds a menu, tracks it and releases it. They share g_menus: trackingPopup
 * makes texts lose their accelerators while a popup is up, and popupMenu names the menu whose
 * entries are still to be released.
 */
#include "shell/menus/menu_services.h"

#include <cstring>

#include "core/base/service_tables.h"
#include "platform/gdi/icons.h"
#include "platform/kernel/codepage.h"
#include "platform/user/windows/coordinates.h"
#include "platform/user/menus/menu_loop.h"
#include "platform/user/menus/menus.h"
#include "platform/user/system/metrics.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action.h"
#include "shell/commands/command_table.h"
#include "shell/windows/program_windows.h"
#include "shell/shell_services.h"

namespace {

MenuControl g_menus{};
const MenuTextServices* g_texts = nullptr;
PLEXA_SERVICE_TABLE(MenuTextServices, g_texts);

bool RightAligned() { return g_menus.rightAligned || GetSystemMetrics(SM_MENUDROPALIGNMENT) != 0; }

void SetArrowCursor() { SetCursor(LoadCursorA(0, IDC_ARROW)); }

bool IsWindowListItem(UINT id) { return id >= kFirstWindowListItem && id <= kLastWindowListItem; }

// The state of one command item, as its handler answers it in phase 9; the
// item is set unless the handler set it itself. True when the handler changed
// the number of items of the popup.
bool UpdateCommandItem(HWND target, HMENU popup, int position, WORD id) {
    const int before = GetMenuItemCount(popup);
    CommandProperties properties{};
    ActionContext context{};
    WORD state = 0;
    // An item whose action cannot begin, or has no context, keeps state 0 and ends grayed and
    // unchecked. With a context the record starts as enabled, so a handler that leaves it alone
    // gives an enabled item.
    if (BeginAction(id, kSourceMenu, 0, nullptr, nullptr, target, target, nullptr, &properties, &context) == 0) {
        PhaseStateRecord record{popup, static_cast<WORD>(position), 0};
        if (HasActionContext(&properties, &context)) {
            record.state = kStateEnabled;
            CallCommandHandler(&context, id, kPhaseEnable, &record);
        }
        state = record.state;
        EndAction(&context);
    }
    // After an insertion or removal the position may name another item, so no state is written and
    // the caller starts over.
    if (GetMenuItemCount(popup) != before) return true;
    if (!(state & kStateMenuSet))
        SetMenuItemState(popup, static_cast<WORD>(position), (state & kStateEnabled) != 0, (state & kStateChecked) != 0);
    return false;
}

void InsertBefore(HMENU menu, int* position, UINT flags, UINT_PTR id, const char* text) {
    InsertMenuA(menu, static_cast<UINT>(*position), flags | MF_BYPOSITION, id, text);
    ++*position;
}

struct InsertEntry {
    UINT stringId;
    WORD command;
};
constexpr InsertEntry kInsertEntries[6] = {
    {5072, 1507}, {5073, 1508}, {5074, 1497}, {5075, 1498}, {5076, 1499}, {5077, 1282},
};

}  // namespace

void RegisterMenuTextServices(const MenuTextServices* services) { g_texts = services; }

MenuControl* Menus() { return &g_menus; }
void ResetMenuControl() { g_menus = MenuControl{}; }

void SetObjectServerRegistered(int server, bool registered) {
    if (server < 0 || server > 5) return;
    const BYTE bit = static_cast<BYTE>(1u << server);
    g_menus.serverFlags = static_cast<BYTE>(registered ? g_menus.serverFlags | bit : g_menus.serverFlags & ~bit);
}

void SetMenuItemState(HMENU menu, WORD position, bool enabled, bool checked) {
    EnableMenuItem(menu, position, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
    CheckMenuItem(menu, position, MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// Sub-menus are walked at once, so nested popups have their states before they open. Items without
// a registered command keep the state they have.
WORD UpdateMenuStates(HWND target, HMENU popup) {
    if (!target) target = ActiveView();
    SetArrowCursor();
    int position = GetMenuItemCount(popup) - 1;
    while (position >= 0) {
        const UINT id = GetMenuItemID(popup, position);
        if (HMENU sub = GetSubMenu(popup, position)) {
            UpdateMenuStates(target, sub);
        } else if (id != 0xFFFFFFFFu && id < 65536 && !IsWindowListItem(id) && IsCommandRegistered(static_cast<WORD>(id))) {
            if (UpdateCommandItem(target, popup, position, static_cast<WORD>(id))) {
                // The walk restarts at the new last item and asks again for items already done. A
                // handler must leave the count alone once its items are in place, or the loop does
                // not end.
                position = GetMenuItemCount(popup) - 1;
                continue;
            }
        }
        --position;
    }
    return 0;
}

bool OnInitMenuPopup(HMENU popup, LPARAM lParam) {
    SetArrowCursor();
    if (HIWORD(static_cast<DWORD>(lParam)) != 0) return false;  // the system menu goes on
    UpdateMenuStates(0, popup);
    return true;
}

// "Cu&t", a backspace and "Ctrl+X" become "Cut". Of "&&" the first is removed; the second, now at
// p, is stepped over and stays.
void StripMenuAccelText(char* text) {
    if (!text) return;
    char* p = text;
    while (*p) {
        if (*p == '\b') {
            *p = '\0';
            break;
        }
        if (*p == '&') {
            std::memmove(p, p + 1, std::strlen(p + 1) + 1);
            if (!*p) break;
        }
        // A double-byte character is stepped over whole; the test of p[1] stops a lone lead byte
        // from skipping the terminator.
        p += IsDBCSLeadByte(static_cast<BYTE>(*p)) && p[1] ? 2 : 1;
    }
}

// For bitmap, owner-drawn and separator items the text argument need not be a string, so it is
// passed on untouched. A stripped text is cut to 255 bytes.
BOOL ModifyMenuItem(HMENU menu, UINT position, UINT flags, UINT_PTR id, const char* text) {
    if (!g_menus.trackingPopup || !text || (flags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR)))
        return ModifyMenuA(menu, position, flags, id, text);
    char stripped[256];
    std::strncpy(stripped, text, sizeof stripped - 1);
    stripped[sizeof stripped - 1] = '\0';
    StripMenuAccelText(stripped);
    return ModifyMenuA(menu, position, flags, id, stripped);
}

// MF_STRING alone leaves the item enabled and unchecked. UpdateCommandItem writes both states
// after the handler returns, unless the handler set kStateMenuSet and so answers for them itself.
void SetItemTextOfState(void* stateRecord, const char* text) {
    const auto* state = static_cast<const PhaseStateRecord*>(stateRecord);
    if (!state || !state->menu || !text) return;
    const UINT id = GetMenuItemID(state->menu, state->position);
    ModifyMenuItem(state->menu, state->position, MF_BYPOSITION | MF_STRING, id, text);
}

void SetItemCommandOfState(void* stateRecord, WORD command) {
    const auto* state = static_cast<const PhaseStateRecord*>(stateRecord);
    if (!state || !state->menu || GetMenuItemID(state->menu, state->position) == command) return;
    char text[256] = {};
    GetMenuStringA(state->menu, state->position, text, sizeof text, MF_BYPOSITION);
    const UINT flags = GetMenuState(state->menu, state->position, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    // The text goes back as read, not through ModifyMenuItem: a second strip would turn an already
    // stripped "A&B" into "AB".
    ModifyMenuA(state->menu, state->position, MF_BYPOSITION | MF_STRING | flags, command, text);
}

// A failed build leaves the earlier popup recorded, as its entries are released after the new menu
// exists. The caller destroys the returned menu.
HMENU BuildPopupMenuOfSet(WORD menuSet, HWND window) {
    const MenuSetServices* sets = MenuSets();
    if (!sets || !sets->BuildMenuFromUIObject) return 0;
    int windowMenu = -1;
    LONG version = 0;
    HMENU menu = sets->BuildMenuFromUIObject(menuSet, window, &windowMenu, &version);
    if (!menu) return 0;
    if (g_menus.popupMenu && sets->ReleaseMenuEntries) sets->ReleaseMenuEntries(g_menus.popupMenu);
    g_menus.popupMenu = menu;
    g_menus.popupMenuSet = menuSet;
    return menu;
}

void ShowPopupMenu(HMENU menu, int subMenu, HWND window, int x, int y, UINT flags) {
    POINT at{x, y};
    if (window) ClientToScreen(window, &at);
    HMENU shown = subMenu < 0 ? menu : GetSubMenu(menu, subMenu);
    if (!shown) return;
    const bool right = RightAligned();
    // For a left-aligned menu at (100, 200) the rectangle runs from (96, 193) to (100, 200). It
    // covers a click at (97, 194), which ShowMenuSetAsPopup moves by 3 and 6 to that corner.
    RECT noDismiss{right ? at.x : at.x - 4, at.y - 7, right ? at.x + 3 : at.x, at.y};
    // The popup's WM_INITMENUPOPUP arrives inside TrackPopupMenu, so the flag must be set by then.
    // Left set afterwards, it would strip the accelerators from menu bar texts changed later.
    g_menus.trackingPopup = true;
    TrackPopupMenu(shown, flags, at.x, at.y, 0, window, &noDismiss);
    g_menus.trackingPopup = false;
}

WORD ShowMenuSetAsPopup(HWND window, POINT point, WORD menuSet, bool fromKeyboard) {
    HMENU menu = BuildPopupMenuOfSet(menuSet, window);
    if (!menu) return 0;
    const bool right = RightAligned();
    POINT at = point;
    if (!fromKeyboard) {
        at.x += right ? -3 : 3;
        at.y += 6;
    }
    UINT flags = right ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
    if (!fromKeyboard) flags |= TPM_RIGHTBUTTON;
    ShowPopupMenu(menu, 0, window, at.x, at.y, flags);
    // If another popup was built meanwhile, BuildPopupMenuOfSet has already released this menu's
    // entries; the test avoids a second release.
    if (g_menus.popupMenu == menu) {
        const MenuSetServices* sets = MenuSets();
        if (sets && sets->ReleaseMenuEntries) sets->ReleaseMenuEntries(menu);
        g_menus.popupMenu = 0;
    }
    DestroyMenu(menu);
    return 0;
}

// Bit i of the flags brings in entry i, in table order: flags 5 put commands 1507 and 1497 in
// front of item 1031, and just 1497 when embedding. Without that item the menu stays as it is.
void AddInsertObjectMenuItems(HMENU menu) {
    BYTE flags = g_menus.serverFlags;
    if (g_menus.embedding) flags &= static_cast<BYTE>(~1u);
    if (!flags) return;
    const int count = GetMenuItemCount(menu);
    int position = 0;
    while (position < count && GetMenuItemID(menu, position) != kInsertEntriesBeforeId) ++position;
    if (position >= count) return;
    for (int i = 0; i < 6; ++i) {
        if (!(flags & (1u << i))) continue;
        char text[kMenuItemTextMax + 1] = {};
        if (LoadShellString(kInsertEntries[i].stringId, text, sizeof text) <= 0) continue;
        if (g_menus.trackingPopup) StripMenuAccelText(text);
        InsertBefore(menu, &position, MF_STRING, kInsertEntries[i].command, text);
    }
}

// A text starting with '%' goes to the bottom, others to the top in row order; '_' puts a
// separator before the item, and a leading '^' is dropped, so "^%A" shows "%A" at the top. With
// separator set and a menu holding Cut, the rows "Edit", "%Format", "_Size" give Edit, separator,
// Size, separator, Cut, separator, Format.
ErrorCode AppendShapeActionItems(HMENU menu, BlockRef* store, WORD sheetId, bool separator) {
    if (!g_texts || !g_texts->ReadActionRowText) return 0;
    const bool hadItems = GetMenuItemCount(menu) > 0;
    bool appended = false;
    int top = 0;  // the items inserted at the top so far
    for (WORD row = 0; kFirstActionItem + row <= kLastActionItem; ++row) {
        char text[kMenuItemTextMax + 1] = {};
        ErrorCode err = g_texts->ReadActionRowText(store, sheetId, row, text, sizeof text);
        if (err == kErrNoElement) break;
        if (err) return ReportError(err, nullptr, 101);
        const char* p = text;
        // The id follows the row, not the count of items shown: when row 1 is empty, row 2 is
        // still 1462.
        const UINT id = kFirstActionItem + row;
        if (!*p) continue;
        if (*p == '%') {
            ++p;
            if (*p == '_') {
                ++p;
                AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            } else if (separator && hadItems && !appended) {
                AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            }
            AppendMenuA(menu, MF_STRING, id, p);
            appended = true;
        } else {
            if (*p == '^') ++p;
            if (*p == '_') {
                ++p;
                InsertBefore(menu, &top, MF_SEPARATOR, 0, nullptr);
            }
            InsertBefore(menu, &top, MF_STRING, id, p);
        }
    }
    if (separator && top > 0 && GetMenuItemCount(menu) > top) InsertBefore(menu, &top, MF_SEPARATOR, 0, nullptr);
    return 0;
}

// With Open, P1, P2, separator, More and position 4, the separator and both pages go, at ends at
// 1, and the new items and their separator are inserted there, before More.
void ReplaceItemsBefore(HMENU menu, WORD position, WORD firstId, WORD lastId, const GeneratedMenuItem* items,
                        int count) {
    auto inRun = [&](int p) {
        const UINT id = GetMenuItemID(menu, p);
        return id >= firstId && id <= lastId && !GetSubMenu(menu, p);
    };
    int at = position;
    // The separator goes only when an item of the run stands before it; otherwise it divides other
    // items, as in Open, separator, More.
    if (at > 0 && (GetMenuState(menu, at - 1, MF_BYPOSITION) & MF_SEPARATOR) && at > 1 && inRun(at - 2)) {
        DeleteMenu(menu, at - 1, MF_BYPOSITION);
        --at;
    }
    while (at > 0 && inRun(at - 1)) {
        DeleteMenu(menu, at - 1, MF_BYPOSITION);
        --at;
    }
    for (int i = 0; i < count; ++i)
        InsertBefore(menu, &at, MF_STRING | (items[i].checked ? MF_CHECKED : MF_UNCHECKED), items[i].id, items[i].text);
    if (count > 0) InsertBefore(menu, &at, MF_SEPARATOR, 0, nullptr);
}
