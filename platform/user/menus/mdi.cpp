/*
 * Runs multiple document windows: a client window inside a frame, and child windows inside the
 * client. Each client has one MdiClientState, made at WM_CREATE and erased at WM_NCDESTROY, which
 * records the children, the active and the maximised one, and what was added to the frame's menus
 * and title. Requests reach MdiClientProc as WM_MDI messages, while DefFrameProcA and
 * DefMDIChildProcA turn ordinary window messages into the same operations. Many of these send
 * messages that come back into these procedures, so the state is often changed before the window
 * is.
 */
#include "platform/user/windows/coordinates.h"
#include "platform/user/menus/mdi.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/menus/menu_internal.h"
#include "platform/user/menus/menu_loop.h"
#include "platform/user/menus/menus.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"

namespace {

// Window-list entries: nine children, then "More Windows...".
constexpr UINT kListedChildren = 9;
// Minimised children: icon slots along the bottom of the client.
constexpr int kIconWidth = 160;
constexpr int kIconHeight = 24;
// The step of a cascade: a caption and a frame.
constexpr int kCascadeStep = 19 + 4;

// The two child lists hold the same windows in different orders. The position in children fixes a
// child's identifier and its number in the window menu, while zorder follows activation and
// decides who comes next. The zero handles mean none.
struct MdiClientState {
    HWND client = 0;
    HWND frame = 0;
    HMENU windowMenu = 0;
    UINT idFirst = 0;
    std::vector<HWND> children;  // by id
    std::vector<HWND> zorder;    // the active first
    HWND active = 0;
    HWND maximised = 0;
    HMENU buttonsIn = 0;  // the frame's bar holding the maximised child's items
    bool listSeparator = false;
    std::string frameTitle;
    bool titleJoined = false;
    bool settingTitle = false;
    bool closing = false;  // the client is being destroyed with its children
    std::map<HWND, RECT> normal;  // the rectangle a maximised or minimised child returns to
};

// A std::map keeps the address of a state steady while other clients come and go, so a pointer
// from StateOf holds until its own client is erased.
std::map<HWND, MdiClientState>& Clients() {
    static auto* m = new std::map<HWND, MdiClientState>;
    return *m;
}

MdiClientState* StateOf(HWND client) {
    auto it = Clients().find(client);
    return it == Clients().end() ? nullptr : &it->second;
}

// Gives null for a window that is not an MDI child or whose parent is no known client.
// DefMDIChildProcA then treats it as an ordinary window.
MdiClientState* StateOfChild(HWND child) {
    return IsMdiChildWindow(child) ? StateOf(GetParent(child)) : nullptr;
}

std::string TitleOf(HWND hwnd) {
    char text[256];
    const int n = GetWindowTextA(hwnd, text, sizeof text);
    return std::string(text, static_cast<size_t>(n > 0 ? n : 0));
}

// Membership is tested as well as existence, so a child still being created, or a window of some
// other parent, does not count.
bool Live(const MdiClientState& s, HWND child) {
    return IsWindow(child) && std::find(s.children.begin(), s.children.end(), child) != s.children.end();
}

// The child's rectangle in the client's coordinates.
RECT PlaceOf(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(0, GetParent(child), reinterpret_cast<POINT*>(&r), 2);  // the screen's to the client's
    return r;
}

void Place(HWND child, const RECT& r) { MoveWindow(child, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE); }

// The child's frame around its client area: the side borders and the top.
void FrameOf(HWND child, int* border, int* top) {
    // With a 208 by 134 window around a 200 by 100 client area, the border is (208 - 200) / 2 = 4
    // and the top is 34 - 4 = 30. The bottom border is taken to be as wide as the sides.
    RECT w{}, c{};
    GetWindowRect(child, &w);
    GetClientRect(child, &c);
    *border = std::max(0, static_cast<int>((w.right - w.left) - (c.right - c.left)) / 2);
    *top = std::max(0, static_cast<int>((w.bottom - w.top) - (c.bottom - c.top)) - *border);
}

// A maximised child's rectangle: its frame just outside the client area.
RECT MaximisedRect(const MdiClientState& s, HWND child) {
    RECT c{};
    GetClientRect(s.client, &c);
    int border, top;
    FrameOf(child, &border, &top);
    // With a border of 4 and a top of 30 in an 800 by 600 client, this gives -4, -30, 804, 604.
    // The child's own client area then covers the 800 by 600 exactly and its caption is out of
    // sight.
    return RECT{-border, -top, c.right + border, c.bottom + border};
}

// The flag tells the WM_SETTEXT case of DefFrameProcA that this text is already joined. Without it
// the joined text would be taken for a new name of the frame and the child's title added twice.
void SetFrameTitle(MdiClientState& s, const std::string& text) {
    s.settingTitle = true;
    SetWindowTextA(s.frame, text.c_str());
    s.settingTitle = false;
}

void RefreshTitle(MdiClientState& s) {
    if (!IsWindow(s.frame)) return;
    if (s.maximised) {
        // The plain title is read only on the first join. Reading it again later would pick up
        // "Editor - [Notes]" as the frame's name and nest the next title inside it.
        if (!s.titleJoined) s.frameTitle = TitleOf(s.frame);
        s.titleJoined = true;
        SetFrameTitle(s, s.frameTitle + " - [" + TitleOf(s.maximised) + "]");
    } else if (s.titleJoined) {
        s.titleJoined = false;
        SetFrameTitle(s, s.frameTitle);
    }
}

void RemoveButtons(MdiClientState& s) {
    const HMENU bar = s.buttonsIn;
    // Cleared before the lookup, so a bar that no longer has a record is simply forgotten and a
    // second call does nothing.
    s.buttonsIn = 0;
    MenuRecord* m = bar ? FindMenuRecord(bar) : nullptr;
    if (!m) return;
    // The system menu stays the child's: it is taken out, not destroyed.
    if (!m->items.empty() && (m->items.front().flags & MF_POPUP) && (m->items.front().flags & MF_BITMAP))
        m->items.erase(m->items.begin());
    // The commandWindow that AddButtons sets marks the added items, so the program's own items in
    // the same bar stay.
    m->items.erase(std::remove_if(m->items.begin(), m->items.end(),
                                  [](const MenuItemRecord& it) { return it.commandWindow != 0; }),
                   m->items.end());
    DrawMenuBar(s.frame);
}

void AddButtons(MdiClientState& s, HWND child) {
    // Clears the previous child's items first, so there is one set at most. When the frame has no
    // bar or the child no system menu, nothing is added and buttonsIn stays 0.
    RemoveButtons(s);
    const HMENU bar = GetMenu(s.frame);
    const HMENU system = GetSystemMenu(child, FALSE);
    if (!bar || !system) return;
    InsertMenuA(bar, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP, system, reinterpret_cast<LPCSTR>(HBMMENU_SYSTEM));
    const struct {
        UINT flags;
        UINT id;
        ULONG_PTR bitmap;
    } buttons[] = {{MF_BITMAP | MF_HELP, SC_MINIMIZE, HBMMENU_MBAR_MINIMIZE},
                   {MF_BITMAP, SC_RESTORE, HBMMENU_MBAR_RESTORE},
                   {MF_BITMAP, SC_CLOSE, HBMMENU_MBAR_CLOSE}};
    for (const auto& b : buttons) {
        AppendMenuA(bar, b.flags, b.id, reinterpret_cast<LPCSTR>(b.bitmap));
        const int last = GetMenuItemCount(bar) - 1;
        // AppendMenuA has no parameter for the window, so the item just added is found again by
        // its position, the last, and marked with its child.
        if (MenuItemRecord* it = FindMenuItem(bar, static_cast<UINT>(last), MF_BYPOSITION, nullptr, nullptr))
            it->commandWindow = child;
    }
    s.buttonsIn = bar;
    DrawMenuBar(s.frame);
}

void RemoveList(MdiClientState& s) {
    MenuRecord* m = s.windowMenu ? FindMenuRecord(s.windowMenu) : nullptr;
    if (!m) return;
    auto& items = m->items;
    // The range includes idFirst + 9, the "More Windows..." entry: with idFirst 100 the items 100
    // to 109 go. Popups and separators are passed over, whatever their identifier.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const MenuItemRecord& it) {
                                   return !(it.flags & (MF_POPUP | MF_SEPARATOR)) && it.id >= s.idFirst &&
                                          it.id <= s.idFirst + kListedChildren;
                               }),
                items.end());
    // The separator goes only if RefreshList added one and it is now at the end, which spares a
    // separator of the program's own.
    if (s.listSeparator && !items.empty() && (items.back().flags & MF_SEPARATOR)) items.pop_back();
    s.listSeparator = false;
}

// Rebuilds the whole list instead of changing single entries, so it can be called after any change
// of title, order or active child. A menu with no other items gets no separator.
void RefreshList(MdiClientState& s) {
    RemoveList(s);
    if (!IsMenu(s.windowMenu) || s.children.empty()) return;
    if (GetMenuItemCount(s.windowMenu) > 0) {
        AppendMenuA(s.windowMenu, MF_SEPARATOR, 0, nullptr);
        s.listSeparator = true;
    }
    for (size_t i = 0; i < s.children.size() && i < kListedChildren; ++i) {
        const HWND c = s.children[i];
        // The number after the ampersand is the entry's access key: the first child, titled Notes,
        // reads "&1 Notes".
        const std::string text = "&" + std::to_string(i + 1) + " " + TitleOf(c);
        AppendMenuA(s.windowMenu, MF_STRING | (c == s.active ? MF_CHECKED : 0), s.idFirst + static_cast<UINT>(i),
                    text.c_str());
    }
    if (s.children.size() > kListedChildren)
        AppendMenuA(s.windowMenu, MF_STRING, s.idFirst + kListedChildren, "&More Windows...");
}

// Keeps each identifier equal to idFirst plus the position in children, which DefFrameProcA relies
// on to find a child from a menu command. With children 100, 101 and 102, closing 101 turns the
// last one into 101.
void Renumber(MdiClientState& s) {
    for (size_t i = 0; i < s.children.size(); ++i)
        SetWindowLongA(s.children[i], GWL_ID, static_cast<LONG>(s.idFirst + i));
}

void ToFront(MdiClientState& s, HWND child) {
    auto& z = s.zorder;
    z.erase(std::remove(z.begin(), z.end(), child), z.end());
    z.insert(z.begin(), child);
}

void Restore(MdiClientState& s, HWND child, bool refresh);

void Maximise(MdiClientState& s, HWND child, bool refresh) {
    if (s.maximised == child) return;
    // The earlier child goes back to its normal place without a title refresh, because the title
    // is about to name the new child.
    if (s.maximised) Restore(s, s.maximised, false);
    // A minimised child keeps the rectangle saved when it was minimised. Saving here would replace
    // it with the icon slot, and the child would later be restored to that size.
    if (!IsIconic(child) && !IsZoomed(child)) s.normal[child] = PlaceOf(child);
    s.maximised = child;  // before it is shown so: its WM_SIZE finds it maximised already
    ShowWindow(child, SW_SHOWMAXIMIZED);
    Place(child, MaximisedRect(s, child));
    AddButtons(s, child);
    if (refresh) RefreshTitle(s);
}

void Restore(MdiClientState& s, HWND child, bool refresh) {
    // Read before ShowWindow, because the WM_SIZE that it causes can reach DefMDIChildProcA, which
    // clears s.maximised itself.
    const bool wasMaximised = s.maximised == child;
    if (!wasMaximised && !IsIconic(child)) return;
    ShowWindow(child, SW_RESTORE);
    if (auto it = s.normal.find(child); it != s.normal.end()) Place(child, it->second);
    if (wasMaximised) {
        s.maximised = 0;
        RemoveButtons(s);
        if (refresh) RefreshTitle(s);
    }
}

void Minimise(MdiClientState& s, HWND child) {
    // Restoring first puts the child back at its normal place, so the rectangle saved below is
    // that one and not the maximised one.
    if (s.maximised == child) Restore(s, child, true);
    if (IsIconic(child)) return;
    s.normal[child] = PlaceOf(child);
    ShowWindow(child, SW_MINIMIZE);
    int slot = 0;
    for (HWND c : s.children)
        if (c != child && IsIconic(c)) ++slot;
    RECT client{};
    GetClientRect(s.client, &client);
    // In a client 500 wide and 300 high, three slots fit in a row. With four other icons the slot
    // is 4: column 1, second row from the bottom, so x is 160 and y is 300 - 2 * 24 = 252.
    const int perRow = std::max(1, static_cast<int>(client.right) / kIconWidth);
    const int x = (slot % perRow) * kIconWidth, y = client.bottom - (slot / perRow + 1) * kIconHeight;
    MoveWindow(child, x, y, kIconWidth, kIconHeight, TRUE);
}

void Activate(MdiClientState& s, HWND child) {
    // Activating the active child again does nothing, which ends the recursion when a message sent
    // below leads back here. A null child is allowed and leaves none active; a window not in the
    // list is refused.
    if (child == s.active || (child && !Live(s, child))) return;
    const HWND old = s.active;
    // A maximised child hands the maximised state on.
    if (old && child && s.maximised == old) Maximise(s, child, false);
    if (old && IsWindow(old)) {
        // The old child hears of the change while s.active still names it. Both children get the
        // same pair in WM_MDIACTIVATE, the one losing and the one gaining activation, and can tell
        // their role by comparing it with themselves.
        SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(old, WM_MDIACTIVATE, old, child);
    }
    // Set before the focus moves: the WM_SETFOCUS that follows finds the child active already and
    // does not activate it a second time.
    s.active = child;
    if (child) {
        ToFront(s, child);
        // The active child is in front of its siblings on the screen too.
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessageA(child, WM_NCACTIVATE, TRUE, 0);
        SendMessageA(child, WM_MDIACTIVATE, old, child);
        const HWND focus = GetFocus();
        // The focus is taken only from nowhere, the client, the frame or a window inside the
        // client. Focus held elsewhere, as in a separate dialog, is left alone.
        if (!focus || focus == s.client || focus == s.frame || IsChild(s.client, focus)) SetFocus(child);
    }
    RefreshTitle(s);
    RefreshList(s);
}

// The child after this one in the order of activation (0: none).
HWND NextAfter(const MdiClientState& s, HWND child) {
    // A child that is not in the order starts the search at the front. The search does not wrap,
    // so the last one has no successor.
    auto it = std::find(s.zorder.begin(), s.zorder.end(), child);
    for (auto n = it == s.zorder.end() ? s.zorder.begin() : it + 1; n != s.zorder.end(); ++n)
        if (*n != child && IsWindow(*n)) return *n;
    return 0;
}

// The client lets go of a child that is going: the next one becomes active
// (maximised when it was).
void Forget(MdiClientState& s, HWND child) {
    // WM_MDIDESTROY calls this first, and the WM_NCDESTROY of the same child calls it again. The
    // second call ends here because the child has left the list.
    if (std::find(s.children.begin(), s.children.end(), child) == s.children.end()) return;
    // While the client goes down, the children are only struck off. Activating the next one each
    // time would send messages and focus to windows about to be destroyed themselves.
    if (s.closing) {
        s.children.erase(std::remove(s.children.begin(), s.children.end(), child), s.children.end());
        s.zorder.erase(std::remove(s.zorder.begin(), s.zorder.end(), child), s.zorder.end());
        if (s.active == child) s.active = 0;
        if (s.maximised == child) s.maximised = 0;
        return;
    }
    if (s.active == child) {
        // When the leaving child is maximised, Activate hands that state to the next one, so the
        // maximised block below mostly serves the last child.
        if (HWND next = NextAfter(s, child)) {
            Activate(s, next);
        } else {
            if (IsWindow(child)) {
                SendMessageA(child, WM_NCACTIVATE, FALSE, 0);
                SendMessageA(child, WM_MDIACTIVATE, child, 0);
            }
            s.active = 0;
        }
    }
    if (s.maximised == child) {
        s.maximised = 0;
        RemoveButtons(s);
        RefreshTitle(s);
    }
    s.children.erase(std::remove(s.children.begin(), s.children.end(), child), s.children.end());
    s.zorder.erase(std::remove(s.zorder.begin(), s.zorder.end(), child), s.zorder.end());
    s.normal.erase(child);
    // The later children have moved up one position, so their identifiers must follow before the
    // menu list is rebuilt from the new positions.
    Renumber(s);
    RefreshList(s);
}

void Next(MdiClientState& s, HWND from, bool previous) {
    if (!from) from = s.active;
    if (s.zorder.size() < 2 || !from) return;
    HWND target;
    if (previous) {
        // With the order A, B, C, going on from A moves A to the back and activates B, giving B,
        // C, A. Going back then takes A from the end and gives A, B, C again, so the two
        // directions undo each other.
        target = s.zorder.back();
    } else {
        target = NextAfter(s, from);
        if (!target) target = s.zorder.back();
        auto& z = s.zorder;
        z.erase(std::remove(z.begin(), z.end(), from), z.end());
        z.push_back(from);
    }
    if (target && target != from) Activate(s, target);
}

HWND Create(MdiClientState& s, const MDICREATESTRUCTA* mcs) {
    if (!mcs) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD style = mcs->style | WS_CHILD | WS_CLIPSIBLINGS;
    // Unless the client has MDIS_ALLCHILDSTYLES, a child gets the full caption, frame and boxes
    // whatever style the caller asked for.
    if (!(GetWindowLongA(s.client, GWL_STYLE) & MDIS_ALLCHILDSTYLES))
        style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    // While one child is maximised, a new one comes up maximised too and takes the state over.
    const bool maximise = (style & WS_MAXIMIZE) || s.maximised;
    const bool minimise = (style & WS_MINIMIZE) != 0;
    // The window is created hidden and in normal size. It is shown, maximised or minimised further
    // down by the functions that also save its rectangle and update the bar.
    style &= ~(WS_MAXIMIZE | WS_MINIMIZE | WS_VISIBLE);
    RECT client{};
    GetClientRect(s.client, &client);
    // Default places cascade down from the top left, default sizes take
    // three quarters of the client.
    const int slots = std::max(1, static_cast<int>(client.bottom) / 2 / kCascadeStep);
    // In a client 460 high there are 460 / 2 / 23 = 10 steps, so the twelfth child (11 exist) gets
    // k = 1 and starts at 23, 23. The horizontal value alone decides whether both coordinates, or
    // both sizes, take their defaults.
    const int k = static_cast<int>(s.children.size()) % slots;
    const int x = mcs->x == CW_USEDEFAULT ? k * kCascadeStep : mcs->x;
    const int y = mcs->x == CW_USEDEFAULT ? k * kCascadeStep : mcs->y;
    const int cx = mcs->cx == CW_USEDEFAULT ? client.right * 3 / 4 : mcs->cx;
    const int cy = mcs->cx == CW_USEDEFAULT ? client.bottom * 3 / 4 : mcs->cy;
    const UINT id = s.idFirst + static_cast<UINT>(s.children.size());
    // Copied out because the creation runs window procedures that may destroy the client, and s
    // with it.
    const HWND clientWindow = s.client;
    HWND child = CreateWindowExA(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style, x, y, cx, cy, clientWindow,
                                 static_cast<HMENU>(id), mcs->hOwner, const_cast<MDICREATESTRUCTA*>(mcs));
    MdiClientState* state = StateOf(clientWindow);  // the creation may have run anything
    if (!child || !state) return child;
    // The child joins the lists only now, so an attempt to activate it during its creation is
    // refused as not Live. A failed creation leaves no entry behind.
    state->children.push_back(child);
    state->zorder.push_back(child);
    ShowWindow(child, SW_SHOW);
    if (maximise) Maximise(*state, child, false);
    Activate(*state, child);
    if (minimise) Minimise(*state, child);
    RefreshTitle(*state);
    RefreshList(*state);
    return child;
}

// Tiles the children that are not minimised in columns (vertical) or rows.
BOOL Tile(MdiClientState& s, WPARAM how) {
    // A maximised child would keep its place and buttons otherwise, so it becomes a normal window
    // and is tiled with the rest.
    if (s.maximised) Restore(s, s.maximised, true);
    std::vector<HWND> tiled;
    bool icons = false;
    for (HWND c : s.children) {
        if (IsIconic(c)) {
            icons = true;
            continue;
        }
        if (!(GetWindowLongA(c, GWL_STYLE) & WS_VISIBLE) || ((how & MDITILE_SKIPDISABLED) && !IsWindowEnabled(c))) continue;
        tiled.push_back(c);
    }
    if (tiled.empty()) return FALSE;
    RECT area{};
    GetClientRect(s.client, &area);
    // One row of icon height is kept free at the bottom when there are minimised children,
    // whatever their number.
    if (icons) area.bottom = std::max(area.top, area.bottom - kIconHeight);
    const int n = static_cast<int>(tiled.size());
    // Seven children give 2 columns (the root of 7 cut down), 3 per column and 1 extra. The last
    // columns take the extras, so the first has 3 rows and the second 4.
    const int columns = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n))));
    const int perColumn = n / columns, extra = n % columns;
    const bool vertical = !(how & MDITILE_HORIZONTAL);
    const int along = vertical ? area.right - area.left : area.bottom - area.top;
    const int across = vertical ? area.bottom - area.top : area.right - area.left;
    int index = 0;
    for (int col = 0; col < columns; ++col) {
        const int rows = perColumn + (col >= columns - extra ? 1 : 0);
        for (int row = 0; row < rows; ++row, ++index) {
            // Each edge is computed from the full length, so neighbours share it and rounding
            // leaves no gap: 100 in three columns is cut at 0, 33, 66 and 100.
            const int a0 = along * col / columns, a1 = along * (col + 1) / columns;
            const int b0 = across * row / rows, b1 = across * (row + 1) / rows;
            const RECT r = vertical ? RECT{area.left + a0, area.top + b0, area.left + a1, area.top + b1}
                                    : RECT{area.left + b0, area.top + a0, area.left + b1, area.top + a1};
            Place(tiled[static_cast<size_t>(index)], r);
        }
    }
    return TRUE;
}

BOOL Cascade(MdiClientState& s, WPARAM how) {
    if (s.maximised) Restore(s, s.maximised, true);
    std::vector<HWND> stack;  // bottom first: the active one ends on top
    for (auto it = s.zorder.rbegin(); it != s.zorder.rend(); ++it)
        if (!IsIconic(*it) && (GetWindowLongA(*it, GWL_STYLE) & WS_VISIBLE) && !((how & MDITILE_SKIPDISABLED) && !IsWindowEnabled(*it)))
            stack.push_back(*it);
    if (stack.empty()) return FALSE;
    RECT area{};
    GetClientRect(s.client, &area);
    // Three children in a client of 800 by 460 give 3 steps and a size of 754 by 414. The third
    // starts at 46, 46 and ends exactly at the lower right corner. Beyond the number of steps the
    // places start again at the top left.
    const int slots = std::max(1, std::min(static_cast<int>(stack.size()), static_cast<int>(area.bottom) / 2 / kCascadeStep));
    const int w = std::max(kIconWidth, static_cast<int>(area.right) - (slots - 1) * kCascadeStep);
    const int h = std::max(kIconHeight, static_cast<int>(area.bottom) - (slots - 1) * kCascadeStep);
    for (size_t i = 0; i < stack.size(); ++i) {
        const int k = static_cast<int>(i) % slots;
        Place(stack[i], RECT{k * kCascadeStep, k * kCascadeStep, k * kCascadeStep + w, k * kCascadeStep + h});
    }
    return TRUE;
}

void ArrangeIcons(MdiClientState& s) {
    RECT client{};
    GetClientRect(s.client, &client);
    const int perRow = std::max(1, static_cast<int>(client.right) / kIconWidth);
    int slot = 0;
    // Slots are given out afresh in the order of children, from the bottom left, which closes the
    // holes that restored icons left.
    for (HWND c : s.children) {
        if (!IsIconic(c)) continue;
        MoveWindow(c, (slot % perRow) * kIconWidth, client.bottom - (slot / perRow + 1) * kIconHeight, kIconWidth,
                   kIconHeight, TRUE);
        ++slot;
    }
}

HMENU SetMenus(MdiClientState& s, HMENU frameMenu, HMENU windowMenu) {
    const HMENU old = GetMenu(s.frame);
    if (frameMenu && frameMenu != old) {
        // The items must leave the old bar before the frame changes menus, because AddButtons puts
        // them into whatever bar the frame has at that moment.
        RemoveButtons(s);
        SetMenu(s.frame, frameMenu);
        if (s.maximised) AddButtons(s, s.maximised);
    }
    if (windowMenu && windowMenu != s.windowMenu) {
        // RemoveList works on s.windowMenu, so the old menu is emptied before the new handle
        // replaces it. A null handle for either menu keeps the present one.
        RemoveList(s);
        s.windowMenu = windowMenu;
    }
    RefreshList(s);
    return old;
}

LRESULT MdiClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The state begins here. Messages that arrive before WM_CREATE, or after the state is erased,
    // find none and get the default processing.
    if (message == WM_CREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        const auto* ccs = cs ? static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams) : nullptr;
        MdiClientState& s = Clients()[hwnd];
        s.client = hwnd;
        s.frame = GetParent(hwnd);
        s.windowMenu = ccs ? ccs->hWindowMenu : 0;
        s.idFirst = ccs ? ccs->idFirstChild : 0;
        return 0;
    }
    MdiClientState* s = StateOf(hwnd);
    if (!s) return DefWindowProcA(hwnd, message, wParam, lParam);
    const HWND child = static_cast<HWND>(wParam);
    switch (message) {
    case WM_MDICREATE: return static_cast<LRESULT>(Create(*s, reinterpret_cast<const MDICREATESTRUCTA*>(lParam)));
    case WM_MDIDESTROY:
        if (!Live(*s, child)) return 0;
        // Forget comes before DestroyWindow, so the child still exists to receive its deactivation
        // messages and the next one is active before it disappears.
        Forget(*s, child);
        DestroyWindow(child);
        return 0;
    case WM_MDIACTIVATE: Activate(*s, child); return 0;
    case WM_MDIGETACTIVE:
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = s->active && s->active == s->maximised;
        return static_cast<LRESULT>(s->active);
    case WM_MDINEXT: Next(*s, child, lParam != 0); return 0;
    case WM_MDIMAXIMIZE:
        if (Live(*s, child)) {
            Maximise(*s, child, true);
            Activate(*s, child);
        }
        return 0;
    case WM_MDIRESTORE:
        if (Live(*s, child)) Restore(*s, child, true);
        return 0;
    case WM_MDITILE: return Tile(*s, wParam);
    case WM_MDICASCADE: return Cascade(*s, wParam);
    case WM_MDIICONARRANGE: ArrangeIcons(*s); return 0;
    case WM_MDISETMENU: return static_cast<LRESULT>(SetMenus(*s, static_cast<HMENU>(wParam), static_cast<HMENU>(lParam)));
    case WM_MDIREFRESHMENU: RefreshList(*s); return static_cast<LRESULT>(GetMenu(s->frame));
    case WM_SIZE:
        // The maximised child's size derives from the client's, so it has to be placed again
        // whenever the client changes size.
        if (s->maximised) Place(s->maximised, MaximisedRect(*s, s->maximised));
        break;
    case WM_SETFOCUS:
        // The client passes the focus on to the active child, but keeps it from one that is shown
        // as an icon.
        if (s->active && !IsIconic(s->active)) SetFocus(s->active);
        return 0;
    case WM_DESTROY:
        // The children are destroyed after this message and before the client's WM_NCDESTROY. The
        // flag makes Forget take its short path for them.
        s->closing = true;
        RemoveButtons(*s);
        RemoveList(*s);
        break;
    case WM_NCDESTROY:
        RemoveButtons(*s);
        RemoveList(*s);
        // The state pointer is invalid from here on. The default processing after the switch uses
        // only the window handle.
        Clients().erase(hwnd);
        break;
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

BOOL RegisterMdiClientClass() {
    WNDCLASSA existing{};
    // A second registration succeeds without doing anything, but a class of that name with another
    // window procedure gives FALSE.
    if (GetClassInfoA(0, kMdiClientClass, &existing)) return existing.lpfnWndProc == &MdiClientProc;
    WNDCLASSA wc{};
    wc.lpfnWndProc = &MdiClientProc;
    wc.lpszClassName = kMdiClientClass;
    // The area no child covers, as a closed child leaves it: the workspace's colour.
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    return RegisterClassA(&wc) != 0;
}

HWND CreateMDIWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                      HWND parent, HINSTANCE instance, LPARAM lParam) {
    if (!StateOf(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    MDICREATESTRUCTA mcs{className, windowName, instance, x, y, width, height, style, lParam};
    // Goes through the client's own message, so both ways of creating a child share one path. The
    // structure can live on the stack because SendMessageA returns only after the message is
    // handled.
    return static_cast<HWND>(SendMessageA(parent, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
}

LRESULT DefFrameProcA(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
    MdiClientState* s = StateOf(client);
    if (!s) return DefWindowProcA(frame, message, wParam, lParam);
    switch (message) {
    case WM_COMMAND: {
        const UINT id = LOWORD(wParam);
        // A zero lParam excludes notifications from controls. With idFirst 100, command 102 means
        // index 2, the third child, and an index past the last child is swallowed.
        if (lParam == 0 && id >= s->idFirst && id < s->idFirst + kListedChildren) {
            const size_t index = id - s->idFirst;
            if (index < s->children.size()) {
                const HWND child = s->children[index];
                if (IsIconic(child)) Restore(*s, child, true);
                Activate(*s, child);
            }
            return 0;
        }
        // Commands outside the window list are offered to the active child, so the frame's menu
        // can serve whichever document is in front.
        if (s->active && IsWindow(s->active)) return SendMessageA(s->active, WM_COMMAND, wParam, lParam);
        return 0;
    }
    case WM_SYSCOMMAND:
        // Alt+- opens the active child's system menu (in the bar when it is maximised).
        if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == '-' && s->active && s->active != s->maximised)
            return SendMessageA(s->active, WM_SYSCOMMAND, wParam, lParam);
        break;
    case WM_SIZE:
        // The client fills the frame's whole client area. A frame that keeps room for other
        // windows has to handle WM_SIZE itself and not pass it on here.
        if (wParam != 1 /* SIZE_MINIMIZED */) MoveWindow(client, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        SetFocus(client);
        return 0;
    case WM_NCACTIVATE:
        // The active child's caption follows the frame's, so both look active or inactive
        // together.
        if (s->active && IsWindow(s->active)) SendMessageA(s->active, WM_NCACTIVATE, wParam, 0);
        break;
    case WM_SETTEXT:
        // Only a text set by the program while the titles are joined comes in here. It becomes the
        // saved frame title, which RefreshTitle puts back when no child is maximised any more.
        if (!s->settingTitle && s->titleJoined) {
            // The program names the frame: it stays in front of the child's title.
            s->frameTitle = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
            const std::string joined = s->frameTitle + " - [" + TitleOf(s->maximised) + "]";
            return DefWindowProcA(frame, message, wParam, reinterpret_cast<LPARAM>(joined.c_str()));
        }
        break;
    default: break;
    }
    return DefWindowProcA(frame, message, wParam, lParam);
}

LRESULT DefMDIChildProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MdiClientState* s = StateOfChild(hwnd);
    if (!s) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        // Sent to the client and not done here, so a command from the menu takes the same route as
        // a program's own WM_MDIMAXIMIZE, activation included.
        case SC_MAXIMIZE: SendMessageA(s->client, WM_MDIMAXIMIZE, hwnd, 0); return 0;
        case SC_RESTORE: SendMessageA(s->client, WM_MDIRESTORE, hwnd, 0); return 0;
        case SC_MINIMIZE: Minimise(*s, hwnd); return 0;
        case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); return 0;
        case SC_NEXTWINDOW: SendMessageA(s->client, WM_MDINEXT, hwnd, 0); return 0;
        case SC_PREVWINDOW: SendMessageA(s->client, WM_MDINEXT, hwnd, 1); return 0;
        case SC_KEYMENU:
            if (lParam == '-' && s->maximised != hwnd) {
                TrackSystemMenu(hwnd);
                return 0;
            }
            // Every other key is the frame's bar.
            return SendMessageA(s->frame, WM_SYSCOMMAND, wParam, lParam);
        default: break;
        }
        break;
    case WM_CLOSE:
        // A program that wants to ask before closing handles WM_CLOSE in its own procedure; once
        // the message reaches this point, the child is destroyed.
        SendMessageA(s->client, WM_MDIDESTROY, hwnd, 0);
        return 0;
    case WM_CHILDACTIVATE:
    case WM_SETFOCUS:
        if (s->active != hwnd) Activate(*s, hwnd);
        break;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        if (!info) return 0;
        // Gives ShowWindow the same rectangle that Maximise places the child at, and the tracking
        // limit is raised to it so that the frame may lie outside the client.
        const RECT r = MaximisedRect(*s, hwnd);
        info->ptMaxPosition = POINT{r.left, r.top};
        info->ptMaxSize = POINT{r.right - r.left, r.bottom - r.top};
        info->ptMaxTrackSize = info->ptMaxSize;
        return 0;
    }
    case WM_SETTEXT: {
        // The default processing stores the new text first, because the list and the frame's title
        // read it back from the window. The state is then looked up afresh.
        const LRESULT r = DefWindowProcA(hwnd, message, wParam, lParam);
        if (MdiClientState* after = StateOfChild(hwnd)) {
            RefreshList(*after);
            if (after->maximised == hwnd) RefreshTitle(*after);
        }
        return r;
    }
    case WM_SIZE:
        // Shown normal (ShowWindow, SetWindowPlacement) while it was the
        // maximised child: no child is maximised from then on (a size told
        // while it still is maximised is no restore). Shown
        // maximised so: it is the maximised child, with its buttons in the
        // frame's bar and its title in the frame's.
        if (wParam == 0 /* SIZE_RESTORED */ && s->maximised == hwnd && !IsZoomed(hwnd)) {
            s->maximised = 0;
            RemoveButtons(*s);
            RefreshTitle(*s);
        } else if (wParam == 2 /* SIZE_MAXIMIZED */ && s->maximised != hwnd && Live(*s, hwnd)) {
            if (s->maximised) Restore(*s, s->maximised, false);
            s->maximised = hwnd;
            AddButtons(*s, hwnd);
            RefreshTitle(*s);
        }
        break;
    case WM_NCDESTROY: Forget(*s, hwnd); break;
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

BOOL TranslateMDISysAccel(HWND client, MSG* msg) {
    MdiClientState* s = StateOf(client);
    if (!s || !msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    const HWND active = s->active;
    // With no active child, or a disabled one, the key is left for normal processing.
    if (!active || !IsWindowEnabled(active)) return FALSE;
    const UINT vk = static_cast<UINT>(msg->wParam);
    const bool control = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    const bool alt = (msg->lParam & (1 << 29)) != 0;
    WPARAM command = 0;
    LPARAM param = 0;
    if (control && !alt && vk == VK_F4) {
        command = SC_CLOSE;
    } else if (control && !alt && (vk == VK_F6 || vk == VK_TAB)) {
        command = shift ? SC_PREVWINDOW : SC_NEXTWINDOW;
    } else if (alt && !control && (vk == VK_SUBTRACT || vk == VK_OEM_MINUS)) {
        command = SC_KEYMENU;
        param = '-';
    } else {
        return FALSE;
    }
    // The command goes to the active child, whose default procedure closes it, moves on or opens
    // its menu. TRUE tells the message loop that the key is used up and should not be dispatched.
    SendMessageA(active, WM_SYSCOMMAND, command, param);
    return TRUE;
}
