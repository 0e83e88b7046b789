/*
 * Runs the modal loop behind menu bars and popup menus. Track (popup menus) and TrackBar (a
 * window's bar) put a Loop on their stack, publish it through t_loop, announce it to the owner
 * with Begin, open the first menu and enter RunLoop. RunLoop feeds keys, characters and mouse
 * messages to OnKey, OnMnemonic and OnMouse, which grow and shrink the stack of open popups until
 * something sets done. Choose only records the picked command; Finish delivers it after the popups
 * are closed. MenuLoopDefaultProcessing is the way in from ordinary window messages: it turns Alt,
 * F10 and clicks on the bar into WM_SYSCOMMAND, and that into a loop.
 */
#include "platform/user/menus/menu_loop.h"

#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/windows/desktop.h"
#include "platform/user/messages/hooks.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/menus/menu_bar.h"
#include "platform/user/menus/menu_internal.h"
#include "platform/user/menus/menus.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/user_internal.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_drawing.h"

namespace {

// The class name Windows itself uses for menu windows, so a search for a menu by class name finds
// these popups too.
constexpr char kPopupClassName[] = "#32768";
// The value of SW_SHOWNOACTIVATE: the popup appears while the owner stays the active window.
constexpr int kShowNoActivate = 4;
constexpr int kPopupMenuLong = 0;       // window long: the menu shown
constexpr int kPopupHighlightLong = 4;  // window long: the highlighted item

// One open level of the menu. The item rectangles in layout count from the popup's own top left
// corner, so they need rect.left and rect.top added before they are compared with a screen point.
// A selected of -1 means that nothing is highlighted.
struct OpenPopup {
    HMENU menu = 0;
    HWND window = 0;
    RECT rect{};  // on the screen
    MenuLayout layout;
    int selected = -1;
};

// The state of one run. popups[0] is the outermost popup, and the entry after a popup is the
// sub-menu opened from that popup's selected item, so closing a level means closing the levels
// behind it as well.
struct Loop {
    HWND owner = 0;
    HMENU bar = 0;  // the owner's bar in bar mode; 0 for a popup menu
    int barItem = -1;
    std::vector<OpenPopup> popups;
    UINT flags = 0;
    // False with TPM_NONOTIFY: the owner is sent no menu messages and the command is returned
    // without being posted.
    bool notify = true;
    bool hasNoDismiss = false;
    RECT noDismiss{};
    // A request to stop. RunLoop looks at it between messages, and code that has just sent the
    // owner a message checks it too, because the owner may have called EndMenu in its handler.
    bool done = false;
    bool chosen = false;
    UINT command = 0;
    HWND commandTarget = 0;  // for a system command: the window that gets it
};

// Set while a menu loop runs on this thread. It points at a local variable of Track or TrackBar,
// so both clear it before they return, and a second loop on the same thread is refused while it is
// set.
thread_local Loop* t_loop = nullptr;

// Alt or F10 pressed alone opens the bar when it is let go.
thread_local UINT t_lonelyKey = 0;

void Beep() {
    if (Desktop().Beep) Desktop().Beep(0);
}

// Climbs through child windows to the window whose menu the keyboard works on. An MDI child ends
// the climb although it has WS_CHILD, which lets Alt+- reach the child and open its own system
// menu. The answer is 0 when the parents run out.
HWND TopLevelOf(HWND hwnd) {
    while (hwnd && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) && !IsMdiChildWindow(hwnd)) hwnd = GetParent(hwnd);
    return hwnd;
}

LRESULT PopupMenuProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        // The drawing library begins and ends the paint of the popup itself.
        const HMENU menu = static_cast<HMENU>(GetWindowLongA(hwnd, kPopupMenuLong));
        // The menu can be destroyed while its window is still up, hence the IsMenu test before it
        // is painted.
        if (WindowDrawing().PaintPopupMenu && IsMenu(menu))
            WindowDrawing().PaintPopupMenu(hwnd, 0, menu, GetWindowLongA(hwnd, kPopupHighlightLong));
        // Done even when no painter is installed; a region left invalid would make WM_PAINT come
        // back again and again.
        ValidateRect(hwnd, nullptr);
        return 0;
    }
    if (message == WM_MOUSEACTIVATE) return 3;  // MA_NOACTIVATE: a menu never takes the activation
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Registers the popup class on first use; later calls find it by name and return at once.
bool EnsurePopupClass() {
    WNDCLASSA existing{};
    if (GetClassInfoA(0, kPopupClassName, &existing)) return true;
    WNDCLASSA wc{};
    wc.lpfnWndProc = &PopupMenuProc;
    // Room for two 4-byte window longs: the menu at offset 0 and the highlighted item at offset 4.
    wc.cbWndExtra = 8;
    wc.lpszClassName = kPopupClassName;
    // Another thread may register the class between the lookup and this call, so an existing class
    // counts as success.
    return RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Null for a negative index or one past the end, so callers can pass a selection of -1 unchecked.
// The pointer leads into the menu's item vector and goes stale when items are inserted or removed.
MenuItemRecord* ItemAt(HMENU menu, int index) {
    return index < 0 ? nullptr : FindMenuItem(menu, static_cast<UINT>(index), MF_BYPOSITION, nullptr, nullptr);
}

bool IsSystemMenu(HMENU menu) {
    MenuRecord* m = FindMenuRecord(menu);
    return m && m->systemOf;
}

// Grayed items can be highlighted like others; separators are what the highlight skips.
bool Selectable(const MenuItemRecord* it) { return it && !(it->flags & MF_SEPARATOR); }

// An item that yields a command. Items with a sub-menu are left out because picking one opens the
// sub-menu instead.
bool Executable(const MenuItemRecord* it) {
    return Selectable(it) && !(it->flags & (MF_POPUP | MF_GRAYED | MF_DISABLED));
}

// Sends WM_MENUSELECT for a newly highlighted item. An index of -1 finds no item and sends
// nothing, so clearing a highlight is silent.
void NotifySelect(Loop& loop, HMENU menu, int index, bool mouse) {
    if (!loop.notify) return;
    const MenuItemRecord* it = ItemAt(menu, index);
    if (!it) return;
    UINT flags = (it->flags & (MF_POPUP | MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR)) |
                 MF_HILITE;
    if (mouse) flags |= MF_MOUSESELECT;
    if (IsSystemMenu(menu)) flags |= MF_SYSMENU;
    // A sub-menu item is reported by its position, a plain item by its id. The sub-menu at
    // position 2 arrives as 2, while a command with id 0x12345 arrives as 0x2345, because the
    // message has 16 bits for it.
    const UINT item = (it->flags & MF_POPUP) ? static_cast<UINT>(index) : it->id;
    SendMessageA(loop.owner, WM_MENUSELECT, MAKELONG(static_cast<WORD>(item), static_cast<WORD>(flags)), menu);
}

// barItem has to be up to date before this call, since the bar's highlight is read back through
// MenuLoopBarItem.
void RedrawBar(Loop& loop) {
    if (loop.bar) DrawMenuBar(loop.owner);
}

// Closes the popups from level on, deepest first; level 0 closes the whole stack.
void ClosePopupsFrom(Loop& loop, size_t level) {
    while (loop.popups.size() > level) {
        const HWND w = loop.popups.back().window;
        // The entry leaves the stack before its window is destroyed, because destroying it sends
        // messages whose handlers may look at the stack again.
        loop.popups.pop_back();
        if (w) DestroyWindow(w);
    }
}

// Moves the highlight in one popup; -1 clears it. Deeper popups close even if the index stays the
// same, since they belong to the item selected until now.
void SelectInPopup(Loop& loop, size_t level, int index, bool mouse) {
    if (level >= loop.popups.size()) return;
    ClosePopupsFrom(loop, level + 1);
    OpenPopup& p = loop.popups[level];
    // Mouse moves within one item end here, which spares the owner a stream of equal WM_MENUSELECT
    // messages and the popup needless repaints.
    if (p.selected == index) return;
    p.selected = index;
    SetWindowLongA(p.window, kPopupHighlightLong, index);
    InvalidateRect(p.window, nullptr, TRUE);
    NotifySelect(loop, p.menu, index, mouse);
}

// Shows a popup with its top left at the point, or aligned as the flags say.
void ShowPopup(Loop& loop, HMENU menu, int indexInParent, POINT at, UINT align) {
    MenuRecord* m = FindMenuRecord(menu);
    if (!m) return;
    const bool system = m->systemOf != 0;
    // Restore, Move and the others are grayed to fit the window's present state before the owner
    // hears of the popup, so changes the owner makes in WM_INITMENUPOPUP stay in force.
    if (system) UpdateSystemMenuStates(m->systemOf, menu);
    if (loop.notify)
        SendMessageA(loop.owner, WM_INITMENUPOPUP, menu,
                     MAKELPARAM(static_cast<WORD>(indexInParent < 0 ? 0 : indexInParent), system ? 1 : 0));
    // The owner's handler may have destroyed the menu or called EndMenu. Nothing is pushed then,
    // and callers notice by looking at the size of the stack.
    if (!IsMenu(menu) || loop.done) return;
    OpenPopup p;
    p.menu = menu;
    // Measured after WM_INITMENUPOPUP, because owners commonly fill or change a menu in that
    // message.
    p.layout = LayoutPopupMenu(menu);
    int x = at.x, y = at.y;
    // For a popup 120 wide shown at x = 300, right alignment starts it at 180 and centring at 240.
    // If both flags are given, right alignment wins; vertically, bottom wins over centre in the
    // same way.
    if (align & TPM_RIGHTALIGN) x -= p.layout.width;
    else if (align & TPM_CENTERALIGN) x -= p.layout.width / 2;
    if (align & TPM_BOTTOMALIGN) y -= p.layout.height;
    else if (align & TPM_VCENTERALIGN) y -= p.layout.height / 2;
    p.rect = RECT{x, y, x + p.layout.width, y + p.layout.height};
    if (EnsurePopupClass()) {
        p.window = CreateWindowExA(WS_EX_TOPMOST, kPopupClassName, "", WS_POPUP, x, y, p.layout.width,
                                   p.layout.height, loop.owner, 0, 0, nullptr);
    }
    if (p.window) {
        SetWindowLongA(p.window, kPopupMenuLong, static_cast<LONG>(menu));
        // The extra bytes of a new window are zero, which would read as item 0 being highlighted.
        // Both longs are set before the window is shown, so the first paint finds them.
        SetWindowLongA(p.window, kPopupHighlightLong, -1);
        ShowWindow(p.window, kShowNoActivate);
        InvalidateRect(p.window, nullptr, TRUE);
    }
    // This may move the vector's storage: references and pointers to an OpenPopup taken before the
    // call must not be used after it.
    loop.popups.push_back(std::move(p));
}

// Searches from the given position in the direction of step, wrapping round, and answers -1 if the
// menu holds nothing but separators, is empty or is gone.
int FirstSelectable(HMENU menu, int from, int step) {
    const int n = GetMenuItemCount(menu);
    if (n <= 0) return -1;
    for (int k = 0; k < n; ++k) {
        // The remainder of a negative number is negative in C++, hence the added n. With n = 5,
        // from = -1 and step = -1 the search starts at 4 and goes on with 3; from = 5 with step =
        // 1 starts at 0.
        const int i = ((from + step * k) % n + n) % n;
        if (Selectable(ItemAt(menu, i))) return i;
    }
    return -1;
}

// Opens the sub-menu of the selected item of the popup at level.
void OpenSubOf(Loop& loop, size_t level, bool selectFirst) {
    OpenPopup& p = loop.popups[level];
    const MenuItemRecord* it = ItemAt(p.menu, p.selected);
    if (!it || !(it->flags & MF_POPUP) || (it->flags & (MF_GRAYED | MF_DISABLED))) return;
    // The rectangle and the sub-menu's handle are copied out here, because ShowPopup runs the
    // owner's code and may move the popup stack, after which p and it can be stale.
    const RECT r = p.layout.items[static_cast<size_t>(p.selected)];
    const HMENU sub = it->sub;
    // The sub-menu starts at the right edge of the item: a popup at x = 100 whose item ends at 150
    // puts it at x = 250. It is raised by kPopupBorder relative to the item's top.
    ShowPopup(loop, sub, p.selected, POINT{p.rect.left + r.right, p.rect.top + r.top - kPopupBorder}, 0);
    // The stack is exactly two longer than level only if ShowPopup really opened the sub-menu.
    if (selectFirst && loop.popups.size() == level + 2)
        SelectInPopup(loop, level + 1, FirstSelectable(sub, 0, 1), false);
}

bool BarItemRect(const Loop& loop, int index, RECT* out) {
    return GetMenuItemRect(loop.owner, loop.bar, static_cast<UINT>(index), out) != FALSE;
}

// Highlights a bar item, opening its popup when asked.
void SelectBarItem(Loop& loop, int index, bool open, bool selectFirst, bool mouse) {
    // Popups close even when the item stays the same, so asking again for the current item opens
    // its popup afresh.
    ClosePopupsFrom(loop, 0);
    if (loop.barItem != index) {
        loop.barItem = index;
        RedrawBar(loop);
        NotifySelect(loop, loop.bar, index, mouse);
    }
    // Fetched after the notification, as the owner may change the bar while it handles
    // WM_MENUSELECT.
    const MenuItemRecord* it = ItemAt(loop.bar, index);
    if (!open || !it || !(it->flags & MF_POPUP) || (it->flags & (MF_GRAYED | MF_DISABLED))) return;
    RECT r{};
    if (!BarItemRect(loop, index, &r)) return;
    const HMENU sub = it->sub;
    ShowPopup(loop, sub, index, POINT{r.left, r.bottom}, 0);
    if (selectFirst && !loop.popups.empty()) SelectInPopup(loop, 0, FirstSelectable(sub, 0, 1), false);
}

// Ends the loop with this item. A grayed or missing item ends it too, but leaves chosen false, so
// that Finish reports no command.
void Choose(Loop& loop, HMENU menu, int index) {
    const MenuItemRecord* it = ItemAt(menu, index);
    loop.done = true;
    if (!Executable(it)) return;
    loop.chosen = true;
    loop.command = it->id;
    MenuRecord* m = FindMenuRecord(menu);
    // A window named by the item itself comes first, then the window whose system menu this is.
    // With 0 the command goes to the owner as WM_COMMAND.
    loop.commandTarget = it->commandWindow ? it->commandWindow : (m && m->systemOf ? m->systemOf : 0);
}

// Acts on an item picked by its mnemonic or by WM_MENUCHAR's answer.
void PickItem(Loop& loop, int index, bool execute) {
    // With no popup open the index refers to the bar, where executing an item means opening its
    // popup with the first item highlighted.
    if (loop.popups.empty()) {
        SelectBarItem(loop, index, execute, true, false);
        return;
    }
    // Letters act on the deepest open popup.
    const size_t level = loop.popups.size() - 1;
    SelectInPopup(loop, level, index, false);
    const MenuItemRecord* it = ItemAt(loop.popups[level].menu, index);
    if (!execute || !it) return;
    if (it->flags & MF_POPUP) OpenSubOf(loop, level, true);
    else Choose(loop, loop.popups[level].menu, index);
}

// Looks for the letter in the deepest popup, or in the bar when none is open. A single match is
// carried out, several matches move the highlight from one to the next, and without a match the
// owner decides through WM_MENUCHAR.
void OnMnemonic(Loop& loop, char c) {
    const bool inBar = loop.popups.empty();
    if (inBar && !loop.bar) return;
    const HMENU menu = inBar ? loop.bar : loop.popups.back().menu;
    const int current = inBar ? loop.barItem : loop.popups.back().selected;
    // Folded in the same way as MenuMnemonicOf folds its result, so the comparison ignores case.
    const char want = FoldName(std::string(1, c).c_str())[0];
    std::vector<int> matches;
    const int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        const MenuItemRecord* it = ItemAt(menu, i);
        if (!Selectable(it)) continue;
        bool match = !(it->flags & (MF_BITMAP | MF_OWNERDRAW)) && MenuMnemonicOf(it->text.c_str()) == want;
        // Alt+- opens the system menu of a maximised MDI child in the bar.
        if (c == '-' && inBar && (it->flags & MF_POPUP) && IsSystemMenu(it->sub)) match = true;
        if (match) matches.push_back(i);
    }
    if (matches.size() == 1) {
        PickItem(loop, matches[0], true);
        return;
    }
    if (matches.size() > 1) {
        // Takes the first match behind the current item, else the first of them. With matches 1, 4
        // and 6 and item 4 highlighted the next is 6; pressing the letter again wraps to 1.
        int next = matches[0];
        for (int m : matches)
            if (m > current) {
                next = m;
                break;
            }
        PickItem(loop, next, false);
        return;
    }
    LRESULT answer = 0;
    if (loop.notify) {
        const UINT kind = (inBar ? 0 : MF_POPUP) | (IsSystemMenu(menu) ? MF_SYSMENU : 0);
        answer = SendMessageA(loop.owner, WM_MENUCHAR, MAKELONG(static_cast<BYTE>(c), static_cast<WORD>(kind)), menu);
    }
    // The action is in the high word and the item's position in the low word: MAKELONG(3,
    // MNC_EXECUTE) carries out item 3. Without notifications the answer stays 0, which falls to
    // the default branch.
    switch (HIWORD(static_cast<DWORD_PTR>(answer))) {
    case MNC_CLOSE: loop.done = true; break;
    case MNC_EXECUTE: PickItem(loop, LOWORD(static_cast<DWORD_PTR>(answer)), true); break;
    case MNC_SELECT: PickItem(loop, LOWORD(static_cast<DWORD_PTR>(answer)), false); break;
    default:
        Beep();
        if (inBar && loop.barItem < 0) loop.done = true;  // Alt+letter that nothing has
        break;
    }
}

void MoveBar(Loop& loop, int step) {
    const int n = GetMenuItemCount(loop.bar);
    if (n <= 0) return;
    const bool open = !loop.popups.empty();
    // An open popup is carried along: if one was showing, the neighbour opens as well, otherwise
    // just the highlight moves. From item 0 a step of -1 starts the search at -1, which wraps to
    // the last item.
    SelectBarItem(loop, FirstSelectable(loop.bar, loop.barItem + step, step), open, true, false);
}

// Handles a key press by the deepest open level. The pointer top holds until the popup stack
// changes, so each branch reads what it needs from it before or while making its one call.
void OnKey(Loop& loop, MSG& msg) {
    const UINT vk = static_cast<UINT>(msg.wParam);
    const size_t levels = loop.popups.size();
    OpenPopup* top = levels ? &loop.popups.back() : nullptr;
    switch (vk) {
    case VK_ESCAPE:
        // In a bar, Escape closes one popup at a time, leaves the bar item highlighted, and a
        // further Escape ends the loop. A popup menu has no bar to fall back on, so Escape at its
        // first level ends it at once.
        if (!levels || (!loop.bar && levels == 1)) loop.done = true;
        else ClosePopupsFrom(loop, levels - 1);
        return;
    case VK_MENU:
    case VK_F10:
        loop.done = true;
        return;
    case VK_UP:
    case VK_DOWN: {
        const int step = vk == VK_DOWN ? 1 : -1;
        if (!top) {
            // With just the bar highlighted, both Up and Down open the popup of the current item.
            if (loop.bar) SelectBarItem(loop, loop.barItem, true, true, false);
            return;
        }
        // Without a highlight, Down begins at item 0 and Up at -1, which FirstSelectable reads as
        // the last item.
        const int from = top->selected < 0 ? (step > 0 ? 0 : -1) : top->selected + step;
        SelectInPopup(loop, levels - 1, FirstSelectable(top->menu, from, step), false);
        return;
    }
    case VK_HOME:
    case VK_END:
        if (top) SelectInPopup(loop, levels - 1, FirstSelectable(top->menu, vk == VK_HOME ? 0 : -1, vk == VK_HOME ? 1 : -1), false);
        return;
    case VK_LEFT:
        // In a sub-menu Left goes back to its parent; at the first level it moves on to the
        // previous bar item.
        if (levels > 1) ClosePopupsFrom(loop, levels - 1);
        else if (loop.bar) MoveBar(loop, -1);
        return;
    case VK_RIGHT: {
        const MenuItemRecord* it = top ? ItemAt(top->menu, top->selected) : nullptr;
        // Right opens a sub-menu if the highlighted item has one. If not, it moves to the next bar
        // item, even from deep inside nested popups.
        if (it && (it->flags & MF_POPUP)) OpenSubOf(loop, levels - 1, true);
        else if (loop.bar) MoveBar(loop, 1);
        return;
    }
    case VK_RETURN: {
        if (!top) {
            const MenuItemRecord* it = loop.bar ? ItemAt(loop.bar, loop.barItem) : nullptr;
            // A bar item without a popup is carried out directly; one with a popup is opened.
            if (it && !(it->flags & MF_POPUP)) Choose(loop, loop.bar, loop.barItem);
            else if (loop.bar) SelectBarItem(loop, loop.barItem, true, true, false);
            return;
        }
        const MenuItemRecord* it = ItemAt(top->menu, top->selected);
        if (!it) return;
        if (it->flags & MF_POPUP) OpenSubOf(loop, levels - 1, true);
        else Choose(loop, top->menu, top->selected);
        return;
    }
    default:
        // Letters come back as WM_CHAR.
        TranslateMessage(&msg);
        return;
    }
}

// The right and bottom edges are outside, so a point on the line between two adjoining items
// belongs to just one of them.
bool InRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// What lies under a screen point: a popup's item (level, index), a bar item
// (level -1), or nothing (index -1).
void HitTest(const Loop& loop, POINT p, int* level, int* index) {
    *level = -1;
    *index = -1;
    // Deepest popup first, since a sub-menu lies on top of the popups it came from.
    for (size_t l = loop.popups.size(); l-- > 0;) {
        const OpenPopup& pop = loop.popups[l];
        if (!InRect(pop.rect, p)) continue;
        *level = static_cast<int>(l);
        for (size_t i = 0; i < pop.layout.items.size(); ++i) {
            RECT r = pop.layout.items[i];
            r = RECT{r.left + pop.rect.left, r.top + pop.rect.top, r.right + pop.rect.left, r.bottom + pop.rect.top};
            if (InRect(r, p)) *index = static_cast<int>(i);
        }
        // A point on a popup's border stops here with index -1, so it does not reach a popup or
        // bar item underneath. A level of -2, set further down, means outside of every menu.
        return;
    }
    if (!loop.bar) {
        *level = -2;
        return;
    }
    const int n = GetMenuItemCount(loop.bar);
    for (int i = 0; i < n; ++i) {
        RECT r{};
        if (BarItemRect(loop, i, &r) && InRect(r, p)) {
            *index = i;
            return;
        }
    }
    *level = -2;
}

// The left button picks in all cases. The right one does so in a bar, or in a popup menu shown
// with TPM_RIGHTBUTTON.
bool ButtonPicks(const Loop& loop, UINT message) {
    const bool right = message == WM_RBUTTONUP || message == WM_NCRBUTTONUP;
    return !right || loop.bar || (loop.flags & TPM_RIGHTBUTTON);
}

void OnMouse(Loop& loop, const MSG& msg, POINT p) {
    int level, index;
    HitTest(loop, p, &level, &index);
    const UINT m = msg.message;
    const bool move = m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE;
    const bool down = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_NCLBUTTONDOWN || m == WM_NCRBUTTONDOWN ||
                      m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK;
    const bool up = m == WM_LBUTTONUP || m == WM_RBUTTONUP || m == WM_NCLBUTTONUP || m == WM_NCRBUTTONUP;
    if (level == -2) {
        // Outside every menu: a press closes the menu (and is eaten), unless
        // it falls in the rectangle that keeps it open.
        if (down && !(loop.hasNoDismiss && InRect(loop.noDismiss, p))) loop.done = true;
        return;
    }
    if (level == -1) {
        if (index < 0) return;
        // A press on the bar item whose popup is already open closes the menu, so clicking twice
        // on a bar item opens and shuts it.
        if (down && index == loop.barItem && !loop.popups.empty()) {
            loop.done = true;
            return;
        }
        // Moving along the bar switches popups only once one is open; before that it takes a
        // press.
        if (down || (move && !loop.popups.empty() && index != loop.barItem)) SelectBarItem(loop, index, true, false, true);
        // A bar item without a menu (a maximised child's button) runs when
        // the button goes up on it.
        const MenuItemRecord* it = ItemAt(loop.bar, index);
        if (up && index == loop.barItem && it && !(it->flags & MF_POPUP)) Choose(loop, loop.bar, index);
        return;
    }
    const size_t l = static_cast<size_t>(level);
    OpenPopup& pop = loop.popups[l];
    if (index < 0) return;
    const MenuItemRecord* it = ItemAt(pop.menu, index);
    if (move || down) {
        // While the pointer stays on an item whose sub-menu is showing, nothing is selected again;
        // that would close the sub-menu and open it anew with each move.
        const bool subOpen = loop.popups.size() > l + 1 && pop.selected == index;
        if (!subOpen) {
            // Over a separator the highlight is cleared.
            SelectInPopup(loop, l, Selectable(it) ? index : -1, true);
            if (it && (it->flags & MF_POPUP)) OpenSubOf(loop, l, false);
        }
        return;
    }
    // Picking happens on release, so an item can be clicked, or reached by holding the button down
    // from the bar and letting go.
    if (up && ButtonPicks(loop, m) && Executable(it)) Choose(loop, pop.menu, index);
}

// A mouse message's point on the screen.
POINT ScreenPointOf(const MSG& msg) {
    // The halves are signed: on a monitor left of the main one the low word 0xFFF6 means x = -10,
    // not 65526.
    const POINT p{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(msg.lParam))),
                  static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(msg.lParam)))};
    // Non-client mouse messages already carry screen coordinates, whereas client ones count from
    // the window they are for.
    if (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCRBUTTONUP) return p;
    return ClientPointToScreen(msg.hwnd, p);
}

bool IsMouseMessage(UINT m) {
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCRBUTTONUP);
}

// Reads messages until done is set or WM_QUIT comes. Keys and mouse messages are used up here and
// not dispatched, so the windows under the menu do not react to them; the rest is dispatched so
// that timers and painting go on.
void RunLoop(Loop& loop) {
    while (!loop.done) {
        MSG msg;
        // An empty queue means that GetMessageA is about to wait, which is when the owner is told
        // that the menu is idle.
        if (loop.notify && !PeekMessageA(&msg, 0, 0, 0, PM_NOREMOVE)) {
            const HWND shown = loop.popups.empty() ? 0 : loop.popups.back().window;
            SendMessageA(loop.owner, WM_ENTERIDLE, MSGF_MENU, shown);
            // The owner may have ended the menu in its WM_ENTERIDLE handler. Without this test
            // GetMessageA would wait for a message before that took effect.
            if (loop.done) break;
        }
        if (!GetMessageA(&msg, 0, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop that waits for it
            break;
        }
        if (CallMsgFilterA(&msg, MSGF_MENU)) continue;
        const UINT m = msg.message;
        if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) OnKey(loop, msg);
        else if (m == WM_CHAR || m == WM_SYSCHAR) OnMnemonic(loop, static_cast<char>(msg.wParam));
        else if (m == WM_KEYUP || m == WM_SYSKEYUP) continue;
        else if (IsMouseMessage(m)) OnMouse(loop, msg, ScreenPointOf(msg));
        else DispatchMessageA(&msg);
        // A menu destroyed while it is shown ends the loop.
        bool gone = !IsWindow(loop.owner) || (loop.bar && !IsMenu(loop.bar));
        for (const OpenPopup& p : loop.popups) gone = gone || !IsMenu(p.menu);
        if (gone) loop.done = true;
    }
}

void Begin(Loop& loop, bool popupMode, HMENU first) {
    // The owner may call EndMenu while it handles these messages, so both callers test done before
    // they open anything.
    if (!loop.notify) return;
    SendMessageA(loop.owner, WM_ENTERMENULOOP, popupMode ? TRUE : FALSE, 0);
    SendMessageA(loop.owner, WM_INITMENU, first, 0);
}

// Closes what is open, tells the owner and hands on the chosen command.
UINT Finish(Loop& loop, bool popupMode) {
    ClosePopupsFrom(loop, 0);
    const bool hadBarItem = loop.barItem >= 0;
    // Reset before the redraw, so that the bar is painted without a highlight while t_loop is
    // still set.
    loop.barItem = -1;
    if (hadBarItem) RedrawBar(loop);
    // The owner may have been destroyed during the loop, and then gets no closing messages and no
    // WM_COMMAND.
    const bool live = IsWindow(loop.owner) != FALSE;
    if (loop.notify && live) {
        SendMessageA(loop.owner, WM_MENUSELECT, MAKELONG(0, 0xFFFF), 0);
        SendMessageA(loop.owner, WM_EXITMENULOOP, popupMode ? TRUE : FALSE, 0);
    }
    if (!loop.chosen) return 0;
    if (popupMode && (loop.flags & TPM_RETURNCMD)) return loop.command;
    if (!loop.notify) return loop.command;
    // Posted rather than sent: the command arrives after t_loop has been cleared, so its handler
    // is free to open another menu.
    if (loop.commandTarget) PostMessageA(loop.commandTarget, WM_SYSCOMMAND, loop.command, 0);
    else if (live) PostMessageA(loop.owner, WM_COMMAND, MAKELONG(static_cast<WORD>(loop.command), 0), 0);
    return loop.command;
}

BOOL Track(HMENU menu, UINT flags, int x, int y, HWND owner, const RECT* noDismiss) {
    // FindMenuRecord has already set the last error for a bad menu.
    if (!FindMenuRecord(menu)) return FALSE;
    if (!IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (t_loop) {
        SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
        return FALSE;
    }
    Loop loop;
    loop.owner = owner;
    loop.flags = flags;
    loop.notify = !(flags & TPM_NONOTIFY);
    if (noDismiss) {
        loop.hasNoDismiss = true;
        loop.noDismiss = *noDismiss;
    }
    t_loop = &loop;
    Begin(loop, true, menu);
    if (!loop.done) ShowPopup(loop, menu, 0, POINT{x, y}, flags);
    if (loop.popups.empty()) loop.done = true;  // the owner took the menu away
    RunLoop(loop);
    const UINT command = Finish(loop, true);
    t_loop = nullptr;
    // Without TPM_RETURNCMD the result is TRUE even if the user dismissed the menu; with it, 0
    // stands for that.
    return (flags & TPM_RETURNCMD) ? static_cast<BOOL>(command) : TRUE;
}

// The bar loop of a top-level window: the mouse on item (first >= 0), Alt
// alone (key 0) or Alt+key.
void TrackBar(HWND hwnd, int first, char key) {
    HMENU bar = GetMenu(hwnd);
    // A window without a bar, or a loop already running on the thread, makes this do nothing.
    if (!bar || t_loop) return;
    Loop loop;
    loop.owner = hwnd;
    loop.bar = bar;
    t_loop = &loop;
    Begin(loop, false, bar);
    if (!loop.done) {
        if (first >= 0) SelectBarItem(loop, first, true, false, true);
        else if (key) OnMnemonic(loop, key);
        else SelectBarItem(loop, FirstSelectable(bar, 0, 1), false, false, false);
    }
    RunLoop(loop);
    Finish(loop, false);
    t_loop = nullptr;
}

}  // namespace

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT* noDismiss) {
    return Track(menu, flags, x, y, owner, noDismiss);
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params) {
    return Track(menu, flags, x, y, owner, params ? &params->rcExclude : nullptr);
}

BOOL EndMenu() {
    // Just leaves the request; RunLoop notices it and Finish closes the popups. As t_loop belongs
    // to the thread, a menu shown by another thread is not affected.
    if (t_loop) t_loop->done = true;
    return TRUE;
}

void TrackSystemMenu(HWND hwnd) {
    HMENU system = GetSystemMenu(hwnd, FALSE);
    if (!system) return;
    const POINT at = ClientPointToScreen(hwnd, POINT{0, 0});
    Track(system, TPM_LEFTALIGN, at.x, at.y, hwnd, nullptr);
}

// Answers -1 for windows other than the loop's owner, and for popup menus that have no bar.
int MenuLoopBarItem(HWND hwnd) { return t_loop && t_loop->bar && t_loop->owner == hwnd ? t_loop->barItem : -1; }

// Finds an item by position in a popup that is on show and converts its rectangle to the screen.
// It is false if the menu is not open in this thread's loop.
bool MenuLoopPopupItemRect(HMENU menu, UINT item, RECT* rect) {
    if (!t_loop) return false;
    for (const OpenPopup& p : t_loop->popups) {
        if (p.menu != menu || item >= p.layout.items.size()) continue;
        const RECT& r = p.layout.items[item];
        *rect = RECT{r.left + p.rect.left, r.top + p.rect.top, r.right + p.rect.left, r.bottom + p.rect.top};
        return true;
    }
    return false;
}

// True means that the message is dealt with and result is set; false leaves it to the rest of the
// default processing.
bool MenuLoopDefaultProcessing(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_SYSKEYDOWN:
    case WM_KEYDOWN:
        // Another key pressed in between clears the mark. Alt down and Alt up open the bar, but
        // Alt down, X down, Alt up do not.
        t_lonelyKey = (wParam == VK_MENU || wParam == VK_F10) ? static_cast<UINT>(wParam) : 0;
        // Alt+F4 closes the top-level window (not an MDI child) as its close button does.
        if (message == WM_SYSKEYDOWN && wParam == VK_F4 && (lParam & (1 << 29))) {
            if (HWND top = GetAncestor(hwnd, GA_ROOT)) PostMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0);
            *result = 0;
            return true;
        }
        return false;
    case WM_SYSKEYUP:
    case WM_KEYUP:
        if (t_lonelyKey && t_lonelyKey == wParam) {
            t_lonelyKey = 0;
            if (HWND top = TopLevelOf(hwnd)) SendMessageA(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
            *result = 0;
            return true;
        }
        t_lonelyKey = 0;
        return false;
    case WM_SYSCHAR: {
        t_lonelyKey = 0;
        const HWND top = TopLevelOf(hwnd);
        // Bit 29 of lParam tells that Alt was held while the key was pressed.
        if (!top || !(lParam & (1 << 29))) return false;
        SendMessageA(top, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam & 0xFF));
        *result = 0;
        return true;
    }
    case WM_NCLBUTTONDOWN:
        if (wParam != static_cast<WPARAM>(HTMENU) && wParam != static_cast<WPARAM>(HTSYSMENU)) return false;
        // The hit code travels in the low four bits, which system commands leave free: 0xF090 for
        // SC_MOUSEMENU with HTMENU (5) gives 0xF095. The WM_SYSCOMMAND branch takes the two apart
        // again with the masks 0xFFF0 and 0x000F.
        SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | static_cast<WPARAM>(wParam), lParam);
        *result = 0;
        return true;
    case WM_SYSCOMMAND: {
        const WPARAM command = wParam & 0xFFF0;
        if (command == SC_KEYMENU) {
            const char key = static_cast<char>(lParam & 0xFF);
            const bool hasSystemMenu = (GetWindowLongA(hwnd, GWL_STYLE) & WS_SYSMENU) != 0;
            // Alt+Space opens a window's system menu; Alt+- does so for an MDI child.
            if (key == ' ' || (key == '-' && IsMdiChildWindow(hwnd))) {
                if (hasSystemMenu) TrackSystemMenu(hwnd);
                else Beep();
            }
            else if (GetMenu(hwnd)) TrackBar(hwnd, -1, key);
            else if (key) Beep();
        } else if (command == SC_MOUSEMENU) {
            if ((wParam & 0x000F) == static_cast<WPARAM>(HTSYSMENU)) {
                TrackSystemMenu(hwnd);
            } else {
                const POINT p{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                              static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)))};
                // For a window without a bar the count is -1 and the loop does not run.
                const int n = GetMenuItemCount(GetMenu(hwnd));
                for (int i = 0; i < n; ++i) {
                    RECT r{};
                    if (GetMenuItemRect(hwnd, GetMenu(hwnd), static_cast<UINT>(i), &r) && InRect(r, p)) {
                        TrackBar(hwnd, i, 0);
                        // Once TrackBar has returned, the menu may have changed or gone, so the
                        // search is not continued.
                        break;
                    }
                }
            }
        } else {
            return false;
        }
        *result = 0;
        return true;
    }
    case WM_CANCELMODE:
        EndMenu();
        // False although the menu is being ended, so that the remaining default handling of
        // WM_CANCELMODE still takes place.
        return false;
    default:
        return false;
    }
}
