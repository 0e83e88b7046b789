/*
 * Stores menus as records in one handle table and keeps, per window, which menu is its bar and
 * which its system menu. Lookups go through FindMenuRecord and FindMenuItem, and the functions
 * that append, insert or modify items build them with MakeItem, which refuses cycles and excessive
 * nesting. A menu owns its sub-menus: DestroyMenu takes them along, and so does the end of a
 * window for its bar and system menu. Menus also come from binary templates, read recursively, and
 * item texts are split here into label, mnemonic and accelerator.
 */
#include "platform/user/menus/menus.h"

#include <cstring>
#include <map>
#include <mutex>

#include "platform/kernel/codepage.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/last_error.h"
#include "platform/user/menus/menu_internal.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/user_internal.h"
#include "platform/user/windows/nonclient.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_record.h"
#include "platform/user/windows/window_drawing.h"

namespace {

// Allocated once and not deleted, so the table can still be used by code that runs while static
// objects are being destroyed.
HandleTable<MenuRecord>& Menus() {
    static auto* t = new HandleTable<MenuRecord>(HandleKind::Menu);
    return *t;
}

// The bars and system menus of windows, by window.
struct WindowMenus {
    // Guards both maps. It is not recursive, and DestroyMenu, GetMenu and SetMenu lock it
    // themselves, so it must be released before they are called or a message is sent.
    std::mutex mutex;
    std::map<HWND, HMENU> bars;
    std::map<HWND, HMENU> systemMenus;
};
WindowMenus& ByWindow() {
    static auto* w = new WindowMenus;
    return *w;
}

// Sub-menus nest at most this deep (a template or a program that builds
// deeper stops there).
constexpr int kMaxMenuDepth = 32;

// The flags stored with an item. Others, such as MF_BYPOSITION, steer a single call and are
// dropped by MakeItem.
constexpr UINT kKeptFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_BITMAP | MF_POPUP | MF_MENUBARBREAK |
                            MF_MENUBREAK | MF_HILITE | MF_OWNERDRAW | MF_SEPARATOR | MF_DEFAULT | MF_HELP;

// Searches depth first and reports the menu that directly holds the item, which may be a sub-menu
// of the one given. owner and index may be null and are written only on a match.
MenuItemRecord* FindByCommand(HMENU menu, UINT id, int depth, HMENU* owner, int* index) {
    MenuRecord* m = Menus().Find(menu);
    if (!m || depth > kMaxMenuDepth) return nullptr;
    for (size_t i = 0; i < m->items.size(); ++i) {
        MenuItemRecord& it = m->items[i];
        // A sub-menu item has no id of its own here; it is found by the handle of its sub-menu.
        if ((it.flags & MF_POPUP) ? it.sub == id : it.id == id) {
            if (owner) *owner = menu;
            if (index) *index = static_cast<int>(i);
            return &it;
        }
        if (it.flags & MF_POPUP)
            if (MenuItemRecord* found = FindByCommand(it.sub, id, depth + 1, owner, index)) return found;
    }
    return nullptr;
}

// Whether sub is menu or holds it at some depth.
bool Holds(HMENU sub, HMENU menu, int depth) {
    // Guards against cycles: a menu put into itself or into one of its own sub-menus would make
    // the recursive walks go round in circles.
    if (sub == menu) return true;
    MenuRecord* m = Menus().Find(sub);
    // Nesting beyond the limit is answered with true, so MakeItem refuses it just like a cycle. An
    // unknown handle within the limit holds nothing.
    if (!m || depth > kMaxMenuDepth) return depth > kMaxMenuDepth;
    for (const MenuItemRecord& it : m->items)
        if ((it.flags & MF_POPUP) && Holds(it.sub, menu, depth + 1)) return true;
    return false;
}

// depth of sub-menus below menu (0 for a menu without any).
int DepthBelow(HMENU menu, int depth) {
    // The count starts from the depth passed in. Called with 1, as MakeItem does, a sub-menu
    // without further sub-menus gives 1, and one with a single nested level gives 2.
    MenuRecord* m = Menus().Find(menu);
    if (!m || depth > kMaxMenuDepth) return depth;
    int deepest = depth;
    for (const MenuItemRecord& it : m->items)
        if (it.flags & MF_POPUP) deepest = std::max(deepest, DepthBelow(it.sub, depth + 1));
    return deepest;
}

// Checks the arguments and builds the record for an item that is to go into menu. On failure the
// last error is set and out is left as it was, so callers can give up without having changed the
// menu.
bool MakeItem(HMENU menu, UINT flags, UINT_PTR newItem, LPCSTR item, MenuItemRecord* out) {
    MenuItemRecord r;
    r.flags = flags & kKeptFlags;
    if (flags & MF_POPUP) {
        const HMENU sub = static_cast<HMENU>(newItem);
        if (!Menus().Find(sub)) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return false;
        }
        if (Holds(sub, menu, 0) || DepthBelow(sub, 1) > kMaxMenuDepth) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        r.sub = sub;
    } else {
        r.id = static_cast<UINT>(newItem & 0xFFFFFFFFu);
    }
    if (flags & (MF_BITMAP | MF_OWNERDRAW)) {
        // For bitmap and owner-drawn items the parameter is a handle or a value of the program's
        // own, not a string, and is stored without being read.
        r.data = reinterpret_cast<ULONG_PTR>(item);
    } else if (!(flags & MF_SEPARATOR) && item && !IS_INTRESOURCE(item)) {
        r.text = item;
    }
    *out = std::move(r);
    return true;
}

// The common part of DeleteMenu and RemoveMenu, which differ in whether the sub-menu of the item
// is destroyed or stays alive for the caller.
bool TakeOut(HMENU menu, UINT position, UINT flags, bool destroySub) {
    if (!FindMenuRecord(menu)) return false;
    HMENU owner = 0;
    int index = -1;
    if (!FindMenuItem(menu, position, flags, &owner, &index)) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return false;
    }
    // By command the item may sit in a sub-menu, so it is taken from the owner that was found and
    // not from menu.
    MenuRecord* m = Menus().Find(owner);
    // The handle is copied before the erase, which ends the life of the record. Destroying the
    // sub-menu comes last, when no item refers to it any longer.
    const HMENU sub = (m->items[static_cast<size_t>(index)].flags & MF_POPUP) ? m->items[static_cast<size_t>(index)].sub : 0;
    m->items.erase(m->items.begin() + index);
    if (destroySub && sub) DestroyMenu(sub);
    return true;
}

void AddSystemItem(HMENU menu, UINT id, LPCSTR text) { AppendMenuA(menu, MF_STRING, id, text); }

}  // namespace

// Sets the last error for an unknown handle; internal walks use Menus().Find directly to leave the
// error alone.
MenuRecord* FindMenuRecord(HMENU menu) {
    MenuRecord* m = Menus().Find(menu);
    if (!m) SetLastError(ERROR_INVALID_MENU_HANDLE);
    return m;
}

// By position just the menu itself is looked at; by command its sub-menus are searched too. No
// error is set here, so callers choose their own. The pointer is good until the items of the owner
// change.
MenuItemRecord* FindMenuItem(HMENU menu, UINT item, UINT flags, HMENU* owner, int* index) {
    if (flags & MF_BYPOSITION) {
        MenuRecord* m = Menus().Find(menu);
        if (!m || item >= m->items.size()) return nullptr;
        if (owner) *owner = menu;
        if (index) *index = static_cast<int>(item);
        return &m->items[item];
    }
    return FindByCommand(menu, item, 0, owner, index);
}

namespace {
// Depth-first search for the item that opens sub. parent and index are written only when it is
// found.
bool FindParentAt(HMENU menu, HMENU sub, int depth, HMENU* parent, int* index) {
    MenuRecord* m = Menus().Find(menu);
    if (!m || depth > kMaxMenuDepth) return false;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItemRecord& it = m->items[i];
        if (!(it.flags & MF_POPUP)) continue;
        if (it.sub == sub) {
            *parent = menu;
            *index = static_cast<int>(i);
            return true;
        }
        if (FindParentAt(it.sub, sub, depth + 1, parent, index)) return true;
    }
    return false;
}
}  // namespace

bool FindPopupParent(HMENU root, HMENU sub, HMENU* parent, int* index) {
    return FindParentAt(root, sub, 0, parent, index);
}

// If several windows share one bar, the first in the order of their handles is the answer.
HWND WindowOfMenuBar(HMENU menu) {
    if (!menu) return 0;
    WindowMenus& w = ByWindow();
    std::lock_guard<std::mutex> lock(w.mutex);
    for (auto& [hwnd, bar] : w.bars)
        if (bar == menu) return hwnd;
    return 0;
}

bool IsMdiChildWindow(HWND hwnd) {
    return IsWindow(hwnd) && (static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)) & WS_EX_MDICHILD) != 0;
}

HMENU CreateMenu() {
    HMENU h = Menus().Add(MenuRecord{});
    if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return h;
}

HMENU CreatePopupMenu() {
    MenuRecord r;
    // The mark that tells a popup menu from a bar made by CreateMenu.
    r.popup = true;
    HMENU h = Menus().Add(std::move(r));
    if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return h;
}

BOOL DestroyMenu(HMENU menu) {
    MenuRecord gone;
    // The handle is taken out of the table first, so the menu counts as gone while its sub-menus
    // are destroyed, and a second attempt to destroy it fails cleanly.
    if (!Menus().Remove(menu, &gone)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    {
        WindowMenus& w = ByWindow();
        std::lock_guard<std::mutex> lock(w.mutex);
        // Windows that used the menu forget it, so GetMenu does not hand out a dead handle.
        for (auto* table : {&w.bars, &w.systemMenus})
            for (auto it = table->begin(); it != table->end();)
                it = it->second == menu ? table->erase(it) : std::next(it);
    }
    // Sub-menus go with their parent; a program that wants to keep one detaches it with RemoveMenu
    // beforehand. The block above has released the mutex by now, which matters because each nested
    // call locks it again.
    for (const MenuItemRecord& it : gone.items)
        if (it.flags & MF_POPUP) DestroyMenu(it.sub);
    return TRUE;
}

BOOL IsMenu(HMENU menu) { return Menus().Contains(menu) ? TRUE : FALSE; }

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR newItem, LPCSTR item) {
    MenuRecord* m = FindMenuRecord(menu);
    if (!m) return FALSE;
    MenuItemRecord r;
    if (!MakeItem(menu, flags, newItem, item, &r)) return FALSE;
    m->items.push_back(std::move(r));
    return TRUE;
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCSTR item) {
    if (!FindMenuRecord(menu)) return FALSE;
    HMENU owner = menu;
    int index = -1;
    // The new item goes in front of the one found. A position past the end appends instead:
    // position 0xFFFFFFFF in a menu of three items becomes index 3. A command that is not found is
    // an error.
    if (!FindMenuItem(menu, position, flags, &owner, &index)) {
        if (!(flags & MF_BYPOSITION)) {
            SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
            return FALSE;
        }
        owner = menu;
        index = static_cast<int>(Menus().Find(menu)->items.size());
    }
    MenuItemRecord r;
    // Checked against owner, the menu that will really hold the item, so that the cycle test looks
    // at the right place.
    if (!MakeItem(owner, flags, newItem, item, &r)) return FALSE;
    MenuRecord* m = Menus().Find(owner);
    m->items.insert(m->items.begin() + index, std::move(r));
    return TRUE;
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR newItem, LPCSTR item) {
    if (!FindMenuRecord(menu)) return FALSE;
    HMENU owner = 0;
    MenuItemRecord* it = FindMenuItem(menu, position, flags, &owner, nullptr);
    if (!it) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    MenuItemRecord r;
    if (!MakeItem(owner, flags, newItem, item, &r)) return FALSE;
    // Remembered before the record is overwritten, as the old sub-menu is destroyed only after the
    // new item is in place.
    const HMENU oldSub = (it->flags & MF_POPUP) ? it->sub : 0;
    // MakeItem does not know the window that gets the item's command, so it is carried over from
    // the old record.
    r.commandWindow = it->commandWindow;
    *it = std::move(r);
    // If the same sub-menu is given again it must survive.
    if (oldSub && oldSub != it->sub) DestroyMenu(oldSub);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return TakeOut(menu, position, flags, true) ? TRUE : FALSE; }

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return TakeOut(menu, position, flags, false) ? TRUE : FALSE; }

// Returns the previous MF_CHECKED state, or 0xFFFFFFFF if there is no such item. flags says both
// how to look the item up and what the new state is.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    if (!FindMenuRecord(menu)) return static_cast<DWORD>(-1);
    MenuItemRecord* it = FindMenuItem(menu, item, flags, nullptr, nullptr);
    if (!it) return static_cast<DWORD>(-1);
    const DWORD old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

// The result is not a plain boolean: it is the previous gray and disabled bits, 0 for an item that
// was enabled, and -1 if there is none.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    if (!FindMenuRecord(menu)) return -1;
    HMENU owner = 0;
    MenuItemRecord* it = FindMenuItem(menu, item, flags, &owner, nullptr);
    if (!it) return -1;
    const BOOL old = static_cast<BOOL>(it->flags & (MF_GRAYED | MF_DISABLED));
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    if (!FindMenuRecord(menu)) return static_cast<UINT>(-1);
    MenuItemRecord* it = FindMenuItem(menu, item, flags, nullptr, nullptr);
    if (!it) return static_cast<UINT>(-1);
    if (it->flags & MF_POPUP) {
        MenuRecord* sub = Menus().Find(it->sub);
        // The item count goes into the high byte and is capped at 255 to fit. A grayed sub-menu
        // item (0x11) with five entries gives 0x0511. Plain items return their flags unshifted.
        const UINT count = sub ? static_cast<UINT>(std::min<size_t>(sub->items.size(), 0xFF)) : 0;
        return (count << 8) | (it->flags & 0xFF);
    }
    return it->flags;
}

// Besides the bitmap value this answers the window it stands for: the item's command window, else
// the window whose system menu the item opens, else 0. Both outputs may be null.
bool GetMenuItemBitmap(HMENU menu, UINT position, ULONG_PTR* bitmap, HWND* window) {
    MenuItemRecord* it = FindMenuRecord(menu) ? FindMenuItem(menu, position, MF_BYPOSITION, nullptr, nullptr) : nullptr;
    if (!it || !(it->flags & MF_BITMAP)) return false;
    if (bitmap) *bitmap = it->data;
    if (window) {
        const MenuRecord* sub = (it->flags & MF_POPUP) ? Menus().Find(it->sub) : nullptr;
        *window = it->commandWindow ? it->commandWindow : sub ? sub->systemOf : 0;
    }
    return true;
}

int GetMenuItemCount(HMENU menu) {
    MenuRecord* m = FindMenuRecord(menu);
    // The -1 for a bad handle lets loops that count up to the result simply do nothing.
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    MenuRecord* m = FindMenuRecord(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return static_cast<UINT>(-1);
    const MenuItemRecord& it = m->items[static_cast<size_t>(position)];
    // Sub-menu items have no id and answer the same as a position out of range.
    return (it.flags & MF_POPUP) ? static_cast<UINT>(-1) : it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    MenuRecord* m = FindMenuRecord(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return 0;
    const MenuItemRecord& it = m->items[static_cast<size_t>(position)];
    return (it.flags & MF_POPUP) ? it.sub : 0;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int maxCount, UINT flags) {
    // Emptied first, so the caller holds a valid empty string on the failing paths below.
    if (buffer && maxCount > 0) buffer[0] = 0;
    if (!FindMenuRecord(menu)) return 0;
    MenuItemRecord* it = FindMenuItem(menu, item, flags, nullptr, nullptr);
    if (!it) return 0;
    if (it->flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) return 0;
    const int length = static_cast<int>(it->text.size());
    // A null buffer asks for the length without the terminating zero.
    if (!buffer) return length;
    if (maxCount <= 0) return 0;
    // One place is kept for the terminating zero: "Save" with maxCount 4 is stored as "Sav" and 3
    // is returned.
    const int n = std::min(length, maxCount - 1);
    std::memcpy(buffer, it->text.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

LONG GetMenuCheckMarkDimensions() {
    constexpr WORD kCheck = 13;  // the check mark of the menu font at 96 dpi
    return static_cast<LONG>(MAKELONG(kCheck, kCheck));
}

// Changes the stored flag alone; nothing is redrawn here. The highlight of a running menu loop is
// kept separately, in the loop.
BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT flags) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!FindMenuRecord(menu)) return FALSE;
    MenuItemRecord* it = FindMenuItem(menu, item, flags, nullptr, nullptr);
    if (!it) return FALSE;
    it->flags = (it->flags & ~MF_HILITE) | (flags & MF_HILITE);
    return TRUE;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) {
        SetLastError(ERROR_CHILD_WINDOW_MENU);
        return FALSE;
    }
    if (menu && !FindMenuRecord(menu)) return FALSE;
    {
        WindowMenus& w = ByWindow();
        std::lock_guard<std::mutex> lock(w.mutex);
        // The former bar is merely detached and not destroyed, so it stays with the program.
        // ForgetWindowMenus later destroys just the bar that is set at that time.
        if (menu) w.bars[hwnd] = menu;
        else w.bars.erase(hwnd);
    }
    // Outside the lock, because redrawing sends WM_NCPAINT, whose handling may ask for the menu
    // and would need the same mutex.
    DrawMenuBar(hwnd);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    WindowMenus& w = ByWindow();
    std::lock_guard<std::mutex> lock(w.mutex);
    auto it = w.bars.find(hwnd);
    return it == w.bars.end() ? 0 : it->second;
}

BOOL DrawMenuBar(HWND hwnd) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (WindowDrawing().WindowChanged) WindowDrawing().WindowChanged(hwnd);
    // The bar is drawn again as it stands now (its highlight gone when a
    // menu loop ended).
    if (IsShownOnScreen(hwnd)) SendMessageA(hwnd, WM_NCPAINT, 1, 0);
    return TRUE;
}

// Builds the system menu on first request and hands out the same one afterwards, with its states
// brought up to date.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    HMENU existing = 0;
    {
        WindowMenus& w = ByWindow();
        std::lock_guard<std::mutex> lock(w.mutex);
        auto it = w.systemMenus.find(hwnd);
        if (it != w.systemMenus.end()) existing = it->second;
    }
    // Reverting throws the menu away together with any changes the program made. DestroyMenu also
    // removes the map entry, so the next request builds a new one.
    if (revert) {
        if (existing) DestroyMenu(existing);
        return 0;
    }
    // The handle was read under a lock that has since been released, so it is tested again before
    // use.
    if (existing && IsMenu(existing)) {
        UpdateSystemMenuStates(hwnd, existing);
        return existing;
    }
    HMENU menu = CreatePopupMenu();
    if (!menu) return 0;
    // Marks the menu as a system menu: the menu loop then sends its commands to this window as
    // WM_SYSCOMMAND.
    Menus().Find(menu)->systemOf = hwnd;
    AddSystemItem(menu, SC_RESTORE, "&Restore");
    AddSystemItem(menu, SC_MOVE, "&Move");
    AddSystemItem(menu, SC_SIZE, "&Size");
    AddSystemItem(menu, SC_MINIMIZE, "Mi&nimize");
    AddSystemItem(menu, SC_MAXIMIZE, "Ma&ximize");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    if (IsMdiChildWindow(hwnd)) {
        AddSystemItem(menu, SC_CLOSE, "&Close\tCtrl+F4");
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AddSystemItem(menu, SC_NEXTWINDOW, "Nex&t\tCtrl+F6");
    } else {
        AddSystemItem(menu, SC_CLOSE, "&Close\tAlt+F4");
    }
    {
        WindowMenus& w = ByWindow();
        std::lock_guard<std::mutex> lock(w.mutex);
        w.systemMenus[hwnd] = menu;
    }
    UpdateSystemMenuStates(hwnd, menu);
    return menu;
}

// Grays the items that make no sense in the window's present state. A maximised window keeps
// Restore and Minimize, a minimised one Restore, Move and Maximize. Close is not touched, so a
// program that grayed it finds it still gray. An item the program has removed is passed over,
// since EnableMenuItem just returns -1.
void UpdateSystemMenuStates(HWND hwnd, HMENU menu) {
    const bool zoomed = IsZoomed(hwnd), iconic = IsIconic(hwnd);
    const UINT off = MF_GRAYED | MF_DISABLED;
    EnableMenuItem(menu, SC_RESTORE, (zoomed || iconic) ? MF_ENABLED : off);
    EnableMenuItem(menu, SC_MOVE, zoomed ? off : MF_ENABLED);
    EnableMenuItem(menu, SC_SIZE, (zoomed || iconic) ? off : MF_ENABLED);
    EnableMenuItem(menu, SC_MINIMIZE, iconic ? off : MF_ENABLED);
    EnableMenuItem(menu, SC_MAXIMIZE, zoomed ? off : MF_ENABLED);
}

// What a window's end does to its menus (WM_NCDESTROY in DefWindowProcA).
void ForgetWindowMenus(HWND hwnd) {
    HMENU bar = 0, system = 0;
    {
        // The handles are taken out of the maps under the lock and destroyed after it, since
        // DestroyMenu locks the same mutex.
        WindowMenus& w = ByWindow();
        std::lock_guard<std::mutex> lock(w.mutex);
        if (auto it = w.bars.find(hwnd); it != w.bars.end()) {
            bar = it->second;
            w.bars.erase(it);
        }
        if (auto it = w.systemMenus.find(hwnd); it != w.systemMenus.end()) {
            system = it->second;
            w.systemMenus.erase(it);
        }
    }
    if (bar) DestroyMenu(bar);
    if (system) DestroyMenu(system);
}

namespace {

// Reads one level of a menu template into menu; false for a bad template.
bool ReadTemplateLevel(const BYTE*& p, HMENU menu, int depth) {
    // The reading position p is shared by reference through the recursion: when a nested level
    // returns, p stands at the parent's next item.
    if (depth > kMaxMenuDepth) return false;
    for (;;) {
        WORD flags;
        // Copied bytewise because the template need not be aligned for 16-bit reads.
        std::memcpy(&flags, p, 2);
        p += 2;
        WORD id = 0;
        // Sub-menu entries carry no id; their text follows the flags at once.
        if (!(flags & MF_POPUP)) {
            std::memcpy(&id, p, 2);
            p += 2;
        }
        std::u16string wide;
        for (;;) {
            char16_t c;
            std::memcpy(&c, p, 2);
            p += 2;
            if (!c) break;
            wide.push_back(c);
        }
        std::string text;
        if (!wide.empty()) {
            // Called twice: first to learn the length in code page 1252, then to convert into a
            // string of that size.
            const int n = WideCharToMultiByte(1252, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                              nullptr, nullptr);
            text.resize(static_cast<size_t>(n > 0 ? n : 0));
            if (n > 0)
                WideCharToMultiByte(1252, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr,
                                    nullptr);
        }
        // MF_END marks the last item of a level and has the same value as MF_HILITE in the Windows
        // headers, so leaving it in would store the last item as highlighted.
        const UINT itemFlags = flags & ~(MF_END | MF_POPUP);
        // A template writes a separator as a plain item with id 0 and no text.
        const bool separator = !(flags & MF_POPUP) && id == 0 && wide.empty();
        if (flags & MF_POPUP) {
            HMENU sub = CreatePopupMenu();
            // The items of a sub-menu follow its entry directly, so they are read before the
            // sub-menu is attached. Until AppendMenuA succeeds nothing else owns sub, and a
            // failure has to destroy it here.
            if (!sub || !ReadTemplateLevel(p, sub, depth + 1) ||
                !AppendMenuA(menu, itemFlags | MF_POPUP, sub, text.c_str())) {
                if (sub) DestroyMenu(sub);
                return false;
            }
        } else if (!AppendMenuA(menu, separator ? MF_SEPARATOR : itemFlags, id, separator ? nullptr : text.c_str())) {
            return false;
        }
        // Tested after the nested level has been read, because the flag belongs to this entry and
        // ends this level, not the one below.
        if (flags & MF_END) return true;
    }
}

}  // namespace

HMENU LoadMenuIndirectA(const void* menuTemplate) {
    if (!menuTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const BYTE* p = static_cast<const BYTE*>(menuTemplate);
    WORD version, offset;
    std::memcpy(&version, p, 2);
    std::memcpy(&offset, p + 2, 2);
    if (version != 0) {
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    // The header takes 4 bytes and offset counts from its end: with offset 0 the first item is at
    // byte 4.
    p += 4 + offset;
    HMENU menu = CreateMenu();
    if (!menu) return 0;
    if (!ReadTemplateLevel(p, menu, 0)) {
        // Also frees the sub-menus attached so far. The error is set afterwards so that it is the
        // one the caller sees.
        DestroyMenu(menu);
        SetLastError(ERROR_INVALID_DATA);
        return 0;
    }
    return menu;
}

// Splits an item's text: "&Save\tCtrl+S" gives the label "Save" with underline 0 and the
// accelerator "Ctrl+S". A doubled ampersand stands for a real one, so "R&&D" becomes "R&D" without
// an underline. Null gives an empty result.
MenuItemText SplitMenuItemText(LPCSTR text) {
    MenuItemText out;
    if (!text) return out;
    const char* p = text;
    for (; *p && *p != '\t' && *p != '\b'; ++p) {
        if (*p == '&') {
            if (p[1] == '&') {
                out.label.push_back('&');
                ++p;
                continue;
            }
            // The first marked character wins; later single ampersands are dropped from the label
            // without effect, as is one at the very end. The index is the place the next character
            // will take, so "E&xit" gives 1.
            if (p[1] && p[1] != '\t' && p[1] != '\b' && out.underline < 0)
                out.underline = static_cast<int>(out.label.size());
            continue;
        }
        out.label.push_back(*p);
    }
    if (*p) {
        // A backspace in place of the tab asks for the rest of the text to be right aligned.
        out.rightAligned = *p == '\b';
        out.accelerator = p + 1;
    }
    return out;
}

// The folded mnemonic letter, or 0 for a text that has none. The underline is a valid index into
// the label, because it is set only when an ordinary character follows the ampersand.
char MenuMnemonicOf(LPCSTR text) {
    MenuItemText t = SplitMenuItemText(text);
    if (t.underline < 0) return 0;
    return FoldName(std::string(1, t.label[static_cast<size_t>(t.underline)]).c_str())[0];
}
