// The "ListBox" class: a column of items (texts, or item data alone for an
// owner-drawn list without LBS_HASSTRINGS), sorted or in the order given,
// with one selected item or, with LBS_MULTIPLESEL or LBS_EXTENDEDSEL, any
// number. Selections made by messages send nothing; those the user makes
// send LBN_SELCHANGE (and LBN_DBLCLK) when the list has LBS_NOTIFY. An
// owner-drawn list asks its parent for the item height once (WM_MEASUREITEM)
// and for every item drawn (WM_DRAWITEM: the whole item, a change of its
// selection or of the focus).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include <strings.h>

#include "platform/controls/control_classes.h"
#include "platform/controls/control_kit.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/region.h"
#include "platform/gdi/text.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/scrolling/scroll_bars.h"
#include "platform/user/system/syscolors.h"
#include "platform/user/windows/window_pos.h"

namespace {

// One row. The text is filled for lists that keep strings and data is caller-owned; selected
// matters to multiple-selection lists alone, since a single-selection list records its choice in
// ListState::current.
struct Item {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
};

struct ListState : ControlState {
    std::vector<Item> items;
    // -1 means nothing is selected. Insertions and deletions ahead of the selected item shift this
    // index so that it keeps naming the same item.
    int current = -1;  // the selection of a single-selection list
    int caret = 0;     // the item with the focus rectangle
    int anchor = 0;    // where an extended selection started
    // Index of the first item shown. SetTop holds it between 0 and the item count less the whole
    // rows that fit.
    int top = 0;
    // 0 means no height has been set, and ItemHeight then takes it from the font.
    int itemHeight = 0;
    std::vector<int> tabStops;  // pixels
    int extent = 0;             // LB_SETHORIZONTALEXTENT's width
    int left = 0;               // pixels scrolled sideways
    // True from a button press until its release, while moving the mouse carries the choice along.
    // It stays false with LBS_MULTIPLESEL.
    bool tracking = false;
    bool vScroll = false;  // made with WS_VSCROLL: the bar shows while there is something to scroll
    bool hScroll = false;  // made with WS_HSCROLL: the bar shows while the extent is wider than the list
};

DWORD Style(HWND hwnd) { return StyleOf(hwnd); }
bool Multiple(HWND hwnd) { return Style(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
bool OwnerDrawn(HWND hwnd) { return Style(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
// A list that draws its own items holds strings whatever its style says; an owner-drawn one needs
// LBS_HASSTRINGS, or its items are bare data values.
bool HasStrings(HWND hwnd) { return !OwnerDrawn(hwnd) || (Style(hwnd) & LBS_HASSTRINGS); }
int Count(const ListState* s) { return static_cast<int>(s->items.size()); }
bool Valid(const ListState* s, int i) { return i >= 0 && i < Count(s); }

// Where the items show: the client area (the frame draws a border outside it).
RECT Inside(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
}

// The result is at least 1, which the callers that divide a distance by it depend on.
int ItemHeight(HWND hwnd, ListState* s) {
    if (s->itemHeight > 0) return s->itemHeight;
    int w, h;
    FontUnits(FontOfControl(s), &w, &h);
    return std::max(1, h);
}

// Counts whole rows only: a client area 100 pixels high with rows of 16 gives 6, and the remaining
// 4 pixels show part of a seventh. A list too low for one row still counts 1, so paging and
// scrolling have a usable step.
int VisibleCount(HWND hwnd, ListState* s) {
    const RECT in = Inside(hwnd);
    return std::max(1, static_cast<int>(in.bottom - in.top) / ItemHeight(hwnd, s));
}

// Works from the row's distance to top: with top 3 and a height of 16, item 5 starts 32 pixels
// down. The index isn't checked, so an item scrolled off above gets a negative y, and painting can
// ask for row 0 of an empty list.
RECT ItemRect(HWND hwnd, ListState* s, int i) {
    const RECT in = Inside(hwnd);
    const int h = ItemHeight(hwnd, s);
    const int y = in.top + (i - s->top) * h;
    return {in.left, y, in.right, y + h};
}

bool IsSelected(HWND hwnd, const ListState* s, int i) {
    if (!Valid(s, i)) return false;
    return Multiple(hwnd) ? s->items[static_cast<size_t>(i)].selected : s->current == i;
}

// Brings the vertical bar in line with the item count, the row height and top. Callers run it
// after changing one of these; it leaves top itself alone.
void UpdateScrollBar(HWND hwnd, ListState* s) {
    if (!s->vScroll) return;
    // Hidden while every item shows, unless LBS_DISABLENOSCROLL keeps it.
    const DWORD style = Style(hwnd);
    // The test needs the style as it is now, since WS_VSCROLL is switched on and off here. The
    // wish for a bar at creation is kept apart in vScroll, or a hidden bar could not come back.
    const bool shown = (style & LBS_DISABLENOSCROLL) || Count(s) > VisibleCount(hwnd, s);
    if (shown != ((style & WS_VSCROLL) != 0)) {
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(shown ? style | WS_VSCROLL : style & ~WS_VSCROLL));
        // The style bit alone doesn't change the frame; SWP_FRAMECHANGED makes the window work out
        // its client area again with or without the bar. The style must therefore be written
        // first.
        SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    if (!shown) return;
    // The range ends at the last index, and the page size holds back the thumb. With 20 items and
    // 6 visible, the range is 0 to 19 and the furthest position is 19 - 6 + 1 = 14, the same limit
    // SetTop uses.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, Count(s) - 1),
                  static_cast<UINT>(VisibleCount(hwnd, s)), s->top, 0};
    if (Style(hwnd) & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

int InsideWidth(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r.right - r.left;
}

// The sideways bar: shown while the items' extent is wider than the list.
void UpdateHorizontalBar(HWND hwnd, ListState* s) {
    if (!s->hScroll) return;
    const DWORD style = Style(hwnd);
    const int width = InsideWidth(hwnd);
    // The extent may have shrunk or the list grown since left was set, so it is brought back into
    // range before the bar shows it. With an extent of 300 and a width of 200, left can be at most
    // 100.
    s->left = std::clamp(s->left, 0, std::max(0, s->extent - width));
    const bool shown = (style & LBS_DISABLENOSCROLL) || s->extent > width;
    if (shown != ((style & WS_HSCROLL) != 0)) {
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(shown ? style | WS_HSCROLL : style & ~WS_HSCROLL));
        SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    if (!shown) return;
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, s->extent - 1),
                  static_cast<UINT>(InsideWidth(hwnd)), s->left, 0};
    if (style & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
}

// Scrolls sideways to a pixel offset. Callers may pass values out of range, such as a page too
// far, because they are clamped here; an unchanged offset costs no redraw.
void SetLeft(HWND hwnd, ListState* s, int left) {
    left = std::clamp(left, 0, std::max(0, s->extent - InsideWidth(hwnd)));
    if (left == s->left) return;
    s->left = left;
    UpdateHorizontalBar(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The one place that scrolls vertically. The upper limit keeps the last page full: 20 items with 6
// visible stop at top 14. A list that fits entirely has the limit 0.
void SetTop(HWND hwnd, ListState* s, int top) {
    top = std::clamp(top, 0, std::max(0, Count(s) - VisibleCount(hwnd, s)));
    if (top == s->top) return;
    s->top = top;
    // An unchanged top returned above without reaching this, so callers that also changed the item
    // count must update the bar themselves.
    UpdateScrollBar(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls by the least that brings the item wholly into view. With top 4 and 6 visible rows, item
// 2 becomes the top, while item 12 gives top 12 - 6 + 1 = 7 and ends up on the last row.
void ShowItem(HWND hwnd, ListState* s, int i) {
    if (!Valid(s, i)) return;
    if (i < s->top) SetTop(hwnd, s, i);
    else if (i >= s->top + VisibleCount(hwnd, s)) SetTop(hwnd, s, i - VisibleCount(hwnd, s) + 1);
}

// Draws the texts of an item, at the tab stops with LBS_USETABSTOPS.
void DrawItemText(HWND hwnd, ListState* s, HDC dc, const RECT& r, const std::string& text) {
    const bool tabs = Style(hwnd) & LBS_USETABSTOPS;
    int x = r.left + 2 - s->left;
    size_t start = 0;
    int stop = 0;
    for (;;) {
        // Without LBS_USETABSTOPS no tab is looked for, so the whole text is one part and the loop
        // ends after drawing it.
        const size_t tab = tabs ? text.find('\t', start) : std::string::npos;
        const std::string part = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
        if (!part.empty()) TextOutA(dc, x, r.top, part.data(), static_cast<int>(part.size()));
        if (tab == std::string::npos) return;
        SIZE size{};
        GetTextExtentPoint32A(dc, part.data(), static_cast<int>(part.size()), &size);
        const int end = x + size.cx;
        // The next stop past the text (every 2 characters' widths by default).
        int w, h;
        FontUnits(FontOfControl(s), &w, &h);
        int next;
        // Skips the stops that the text has already passed. With stops at 40 and 80 and r.left 0,
        // they lie at 42 and 82; a part ending at 50 continues at 82. As stop is kept between
        // parts, each later column starts its search at the following stop.
        do {
            next = stop < static_cast<int>(s->tabStops.size()) ? r.left + 2 + s->tabStops[static_cast<size_t>(stop)]
                                                               : ((end - r.left - 2) / (w * 8) + 1) * (w * 8) + r.left + 2;
            ++stop;
        } while (next <= end && stop <= static_cast<int>(s->tabStops.size()));
        x = std::max(next, end);
        start = tab + 1;
    }
}

// Builds the state an owner-drawn item's parent receives. It reads focused and caret at the moment
// of the call, so both must be up to date before an item is redrawn.
UINT ItemState(HWND hwnd, const ListState* s, int i) {
    UINT state = IsSelected(hwnd, s, i) ? ODS_SELECTED : 0;
    if (s->focused && s->caret == i) state |= ODS_FOCUS;
    if (!IsWindowEnabled(hwnd)) state |= ODS_DISABLED;
    return state;
}

// Draws into a context the caller has prepared with font, colours and clipping. The index must be
// valid, because the item is read without a check.
void DrawOneItem(HWND hwnd, ListState* s, HDC dc, int i, UINT action) {
    const RECT r = ItemRect(hwnd, s, i);
    if (OwnerDrawn(hwnd)) {
        const Item& it = s->items[static_cast<size_t>(i)];
        SendDrawItem(hwnd, dc, ODT_LISTBOX, static_cast<UINT>(i), action, ItemState(hwnd, s, i), r, it.data);
        return;
    }
    const bool selected = IsSelected(hwnd, s, i);
    // Read before anything changes them: they are the control's own colours, and the text colour
    // is put back after the item so that a selected one doesn't pass its highlight colour to the
    // next.
    const COLORREF text = GetTextColor(dc), back = GetBkColor(dc);
    if (selected) {
        FillColor(dc, r, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        FillColor(dc, r, back);
    }
    // Comes after the highlight colour is chosen, so a disabled list shows grey text on selected
    // items too.
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    SetBkMode(dc, TRANSPARENT);
    DrawItemText(hwnd, s, dc, r, s->items[static_cast<size_t>(i)].text);
    SetTextColor(dc, text);
    if (s->focused && s->caret == i) DrawFocusRect(dc, &r);
}

// Fills the background, then draws the rows from top downwards. The colours set by ControlColors
// stay in the context for DrawOneItem to read.
void PaintList(HWND hwnd, HDC dc) {
    ListState* s = StateOf<ListState>(hwnd);
    if (!s) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    HBRUSH back = ControlColors(hwnd, dc, WM_CTLCOLORLISTBOX);
    FillRect(dc, &client, back);
    const RECT in = Inside(hwnd);
    // Saving the context lets the clipping and the background mode set by the items be undone in
    // one step at the end.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, in.left, in.top, in.right, in.bottom);
    // One row more than the whole rows that fit, for the one cut off by the lower edge. The item
    // count limits it, so a short list stops at its last item.
    const int last = std::min(Count(s), s->top + VisibleCount(hwnd, s) + 1);
    for (int i = s->top; i < last; ++i) DrawOneItem(hwnd, s, dc, i, ODA_DRAWENTIRE);
    // An empty list with the focus shows it on its first line.
    if (s->focused && Count(s) == 0 && !OwnerDrawn(hwnd)) {
        const RECT r = ItemRect(hwnd, s, 0);
        DrawFocusRect(dc, &r);
    }
    RestoreDC(dc, saved);
}

// Redraws one item outside painting: an owner-drawn one with the action.
void RedrawItem(HWND hwnd, ListState* s, int i, UINT action) {
    // Rows out of view need no drawing. The upper bound is inclusive because the row just after
    // the whole ones may be partly visible.
    if (!Valid(s, i) || i < s->top || i > s->top + VisibleCount(hwnd, s)) return;
    // A list that draws its own items just marks the rectangle, and the next paint reads the new
    // state. The action therefore matters to owner-drawn items alone.
    if (!OwnerDrawn(hwnd)) {
        const RECT r = ItemRect(hwnd, s, i);
        InvalidateRect(hwnd, &r, TRUE);
        return;
    }
    if (!IsShown(hwnd)) return;
    HDC dc = GetDC(hwnd);
    if (!dc) return;
    // Painting through GetDC bypasses PaintList, so the font and the clipping have to be set up
    // here as well.
    HGDIOBJ old = SelectObject(dc, FontOfControl(s));
    const RECT in = Inside(hwnd);
    IntersectClipRect(dc, in.left, in.top, in.right, in.bottom);
    DrawOneItem(hwnd, s, dc, i, action);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
}

// Moves the focus rectangle without touching the selection. The index is taken as given; callers
// check or clamp it first.
void SetCaret(HWND hwnd, ListState* s, int i) {
    if (i == s->caret) return;
    const int old = s->caret;
    const bool focus = s->focused;
    // ItemState and DrawOneItem show the focus where focused is set and caret matches. Clearing
    // the flag lets the old item be drawn without its rectangle while caret still names it; the
    // flag comes back once caret has moved.
    s->focused = false;  // the old item loses the rectangle first
    if (focus) RedrawItem(hwnd, s, old, ODA_FOCUS);
    s->caret = i;
    s->focused = focus;
    if (focus) RedrawItem(hwnd, s, i, ODA_FOCUS);
}

// Changes one item's selection and redraws what differs, without telling the parent. Calls that
// change nothing return early, so clearing a whole list redraws just the items that were selected.
void SelectItem(HWND hwnd, ListState* s, int i, bool selected) {
    if (!Valid(s, i)) return;
    if (Multiple(hwnd)) {
        Item& it = s->items[static_cast<size_t>(i)];
        if (it.selected == selected) return;
        it.selected = selected;
    } else {
        const int want = selected ? i : -1;
        if (s->current == want) return;
        const int old = s->current;
        s->current = want;
        // The new selection is stored before this redraw, so the old item is drawn as no longer
        // selected.
        if (old >= 0 && old != want) RedrawItem(hwnd, s, old, ODA_SELECT);
        if (want < 0) return;
    }
    RedrawItem(hwnd, s, i, ODA_SELECT);
}

// Passing -1 as the exception spares no item. Sparing the item about to be chosen avoids drawing
// it as unselected and then selected again.
void ClearSelection(HWND hwnd, ListState* s, int except) {
    for (int i = 0; i < Count(s); ++i)
        if (i != except) SelectItem(hwnd, s, i, false);
}

void UserChanged(HWND hwnd) {
    if (Style(hwnd) & LBS_NOTIFY) NotifyParent(hwnd, LBN_SELCHANGE);
}

// The user's choice of an item: by the mouse or the keyboard, with Shift and
// Control as the selection style reads them.
void Choose(HWND hwnd, ListState* s, int i, bool shift, bool control, bool toggle) {
    if (!Valid(s, i)) return;
    const DWORD style = Style(hwnd);
    // A copy of the selection from before, compared at the end so that choosing what was already
    // selected sends no LBN_SELCHANGE.
    std::vector<bool> before;
    const int beforeCurrent = s->current;
    for (const Item& it : s->items) before.push_back(it.selected);
    if (style & LBS_EXTENDEDSEL) {
        if (shift) {
            if (!control) ClearSelection(hwnd, s, -1);
            // The range runs from the anchor in either direction, and the anchor stays put. With
            // the anchor at 2, Shift on item 5 selects 2 to 5; Shift on item 0 next gives 0 to 2,
            // the earlier range having been cleared unless Control is held.
            for (int k = std::min(s->anchor, i); k <= std::max(s->anchor, i); ++k) SelectItem(hwnd, s, k, true);
        } else if (control || toggle) {
            SelectItem(hwnd, s, i, !s->items[static_cast<size_t>(i)].selected);
            s->anchor = i;
        } else {
            ClearSelection(hwnd, s, i);
            SelectItem(hwnd, s, i, true);
            s->anchor = i;
        }
    } else if (style & LBS_MULTIPLESEL) {
        // Without toggle the selection stays as it is and the call merely moves the caret, which
        // is what typing a letter does in such a list.
        if (toggle) SelectItem(hwnd, s, i, !s->items[static_cast<size_t>(i)].selected);
    } else {
        SelectItem(hwnd, s, i, true);
    }
    SetCaret(hwnd, s, i);
    ShowItem(hwnd, s, i);
    bool changed = s->current != beforeCurrent;
    for (size_t k = 0; k < s->items.size() && !changed; ++k) changed = s->items[k].selected != before[k];
    if (changed) UserChanged(hwnd);
}

// Returns the index where the item landed, or LB_ERR for a position outside the list. An index of
// -1 appends, and a null text is stored as an empty one. A sorted insertion ignores the index
// passed in.
int InsertAt(HWND hwnd, ListState* s, int index, LPARAM lParam, bool sorted) {
    Item it;
    if (HasStrings(hwnd)) it.text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
    else it.data = static_cast<ULONG_PTR>(lParam);
    if (sorted && HasStrings(hwnd)) {
        index = 0;
        // Steps past equal texts too, ignoring case, so equal items keep the order in which they
        // were added. Adding "b" to "A", "B", "C" puts it at 2.
        while (index < Count(s) && strcasecmp(s->items[static_cast<size_t>(index)].text.c_str(), it.text.c_str()) <= 0)
            ++index;
    } else if (index < 0 || index > Count(s)) {
        if (index != -1) return LB_ERR;
        index = Count(s);
    }
    s->items.insert(s->items.begin() + index, std::move(it));
    // The item at index moves down by one, so a selection there or below follows it. A current of
    // -1 is less than any index and stays.
    if (s->current >= index) ++s->current;
    // The count already includes the new item, so the first item put in an empty list leaves the
    // caret at 0, on that item.
    if (s->caret >= index && Count(s) > 1) ++s->caret;
    UpdateScrollBar(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
    return index;
}

// Searches from the item after the given one, wraps round, and looks at the given one last: with 5
// items and after at 3, the order is 4, 0, 1, 2, 3. Starting from -1, or from an index out of
// range, searches from the first item.
int Find(HWND hwnd, const ListState* s, int after, LPCSTR text, bool exact) {
    if (Count(s) == 0 || (!text && HasStrings(hwnd))) return LB_ERR;
    const size_t n = HasStrings(hwnd) ? std::strlen(text) : 0;
    const int start = (after < -1 || after >= Count(s)) ? -1 : after;
    for (int k = 1; k <= Count(s); ++k) {
        const int i = (start + k) % Count(s);
        const Item& it = s->items[static_cast<size_t>(i)];
        if (!HasStrings(hwnd)) {
            // Without strings the pointer argument is itself the value sought and is never read
            // through.
            if (it.data == reinterpret_cast<ULONG_PTR>(text)) return i;
            continue;
        }
        // A prefix search compares n characters, so an empty text matches the first item tried.
        if (exact ? strcasecmp(it.text.c_str(), text) == 0 : strncasecmp(it.text.c_str(), text, n) == 0) return i;
    }
    return LB_ERR;
}

// Offers the parent the font's height as a starting value, which stands if the parent doesn't
// answer. The reply is raised to at least 1 because 0 would mean that no height is set.
void MeasureItems(HWND hwnd, ListState* s) {
    if (!OwnerDrawn(hwnd)) return;
    MEASUREITEMSTRUCT mi{};
    mi.CtlType = ODT_LISTBOX;
    mi.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    RECT r{};
    GetClientRect(hwnd, &r);
    mi.itemWidth = static_cast<UINT>(r.right);
    int w, h;
    FontUnits(FontOfControl(s), &w, &h);
    mi.itemHeight = static_cast<UINT>(h);
    if (HWND parent = GetParent(hwnd))
        SendMessageA(parent, WM_MEASUREITEM, static_cast<WPARAM>(mi.CtlID), reinterpret_cast<LPARAM>(&mi));
    s->itemHeight = std::max<int>(1, static_cast<int>(mi.itemHeight));
}

void OnKey(HWND hwnd, ListState* s, UINT key) {
    if (Count(s) == 0) return;
    const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    constexpr UINT kPrior = 0x21, kNext = 0x22, kEnd = 0x23, kHome = 0x24;
    // A multiple-selection list moves from its caret, a single-selection one from its selection.
    const int from = Multiple(hwnd) ? s->caret : std::max(0, s->current);
    int to;
    switch (key) {
        case VK_UP:
        case VK_LEFT: to = from - 1; break;
        case VK_DOWN:
        case VK_RIGHT: to = from + 1; break;
        // Pages go one row less than fits, so one row of the old page stays in view: with 6
        // visible rows, Page Up from item 10 goes to 5 and Page Down to 15. Overshooting is
        // clamped below.
        case kPrior: to = from - VisibleCount(hwnd, s) + 1; break;
        case kNext: to = from + VisibleCount(hwnd, s) - 1; break;
        case kHome: to = 0; break;
        case kEnd: to = Count(s) - 1; break;
        case VK_SPACE:
            if (Multiple(hwnd)) Choose(hwnd, s, s->caret, shift, control, true);
            return;
        default: return;
    }
    to = std::clamp(to, 0, Count(s) - 1);
    if ((Style(hwnd) & LBS_MULTIPLESEL) || ((Style(hwnd) & LBS_EXTENDEDSEL) && control && !shift)) {
        SetCaret(hwnd, s, to);  // the caret moves alone
        ShowItem(hwnd, s, to);
        return;
    }
    Choose(hwnd, s, to, shift, false, false);
}

LRESULT ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Nothing below can work without the state, so a message that finds none gets the default
    // handling.
    ListState* s = ManageState<ListState>(hwnd, message);
    if (!s) return DefWindowProcA(hwnd, message, wParam, lParam);
    if (LRESULT font = 0; HandleFontMessage(hwnd, s, message, wParam, lParam, &font)) {
        // Forgetting the height makes ItemHeight measure the new font. An owner-drawn list keeps
        // the height its parent gave.
        if (message == WM_SETFONT && !OwnerDrawn(hwnd)) s->itemHeight = 0;  // the font's height
        return font;
    }
    if (HandlePaint(hwnd, message, wParam, PaintList)) return 0;
    // Many messages carry an index here. Going through the 32-bit LONG turns both 0xFFFFFFFF and a
    // full-width -1 into -1.
    const int index = static_cast<int>(static_cast<LONG>(wParam));
    switch (message) {
        case WM_CREATE:
            // The styles are noted before the bars are updated, since those updates may take the
            // bits away. The items are measured in between because the vertical bar depends on
            // their height.
            s->vScroll = (Style(hwnd) & WS_VSCROLL) != 0;
            s->hScroll = (Style(hwnd) & WS_HSCROLL) != 0;
            MeasureItems(hwnd, s);
            UpdateScrollBar(hwnd, s);
            UpdateHorizontalBar(hwnd, s);
            return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case LB_ADDSTRING: return InsertAt(hwnd, s, -1, lParam, Style(hwnd) & LBS_SORT);
        case LB_INSERTSTRING: return InsertAt(hwnd, s, index, lParam, false);
        case LB_DELETESTRING: {
            if (!Valid(s, index)) return LB_ERR;
            if (OwnerDrawn(hwnd) || !HasStrings(hwnd)) {
                // The parent is told while the item is still in the list, so the index and data it
                // receives still match.
                DELETEITEMSTRUCT del{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), static_cast<UINT>(index),
                                     hwnd, s->items[static_cast<size_t>(index)].data};
                if (HWND parent = GetParent(hwnd))
                    SendMessageA(parent, WM_DELETEITEM, del.CtlID, reinterpret_cast<LPARAM>(&del));
            }
            s->items.erase(s->items.begin() + index);
            if (s->current == index) s->current = -1;
            else if (s->current > index) --s->current;
            if (s->caret >= Count(s)) s->caret = std::max(0, Count(s) - 1);
            // With fewer items the old top may be too far down; setting it again clamps it. The
            // bar is updated separately because SetTop does nothing when top still fits.
            SetTop(hwnd, s, s->top);
            UpdateScrollBar(hwnd, s);
            InvalidateRect(hwnd, nullptr, TRUE);
            return Count(s);
        }
        case LB_RESETCONTENT:
            s->items.clear();
            s->current = -1;
            s->caret = s->anchor = s->top = 0;
            UpdateScrollBar(hwnd, s);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case LB_SETCURSEL:
            if (Multiple(hwnd)) return LB_ERR;
            // An index out of range, -1 included, clears the selection and returns LB_ERR, even
            // when clearing was the intention.
            if (index < 0 || index >= Count(s)) {
                SelectItem(hwnd, s, s->current, false);
                return LB_ERR;
            }
            SelectItem(hwnd, s, index, true);
            SetCaret(hwnd, s, index);
            ShowItem(hwnd, s, index);
            return index;
        // With multiple selection there is no single selected item, so the caret's index is
        // returned instead.
        case LB_GETCURSEL: return Multiple(hwnd) ? (Count(s) ? s->caret : LB_ERR) : s->current;
        case LB_SETSEL: {
            if (!Multiple(hwnd)) return LB_ERR;
            const int item = static_cast<int>(static_cast<LONG>(lParam));
            // An item of -1 applies the state to the whole list and leaves the anchor where it
            // was.
            if (item == -1) {
                for (int i = 0; i < Count(s); ++i) SelectItem(hwnd, s, i, wParam != 0);
                return 0;
            }
            if (!Valid(s, item)) return LB_ERR;
            SelectItem(hwnd, s, item, wParam != 0);
            if (wParam) s->anchor = item;
            return 0;
        }
        case LB_GETSEL: return Valid(s, index) ? (IsSelected(hwnd, s, index) ? 1 : 0) : LB_ERR;
        case LB_GETSELCOUNT: {
            if (!Multiple(hwnd)) return LB_ERR;
            return std::count_if(s->items.begin(), s->items.end(), [](const Item& it) { return it.selected; });
        }
        case LB_GETSELITEMS: {
            if (!Multiple(hwnd) || !lParam) return LB_ERR;
            auto* out = reinterpret_cast<INT*>(lParam);
            int n = 0;
            // Writes indices in ascending order and stops at wParam, the number of entries the
            // caller's array can hold.
            for (int i = 0; i < Count(s) && n < static_cast<int>(wParam); ++i)
                if (s->items[static_cast<size_t>(i)].selected) out[n++] = i;
            return n;
        }
        case LB_GETTEXT: {
            if (!Valid(s, index) || !lParam) return LB_ERR;
            const Item& it = s->items[static_cast<size_t>(index)];
            if (!HasStrings(hwnd)) {
                std::memcpy(reinterpret_cast<void*>(lParam), &it.data, sizeof it.data);
                return sizeof it.data;
            }
            // Copies the terminating zero too, so the buffer needs one byte more than the length
            // returned here and by LB_GETTEXTLEN.
            std::memcpy(reinterpret_cast<char*>(lParam), it.text.c_str(), it.text.size() + 1);
            return static_cast<LRESULT>(it.text.size());
        }
        case LB_GETTEXTLEN:
            if (!Valid(s, index)) return LB_ERR;
            return HasStrings(hwnd) ? static_cast<LRESULT>(s->items[static_cast<size_t>(index)].text.size())
                                    : static_cast<LRESULT>(sizeof(ULONG_PTR));
        case LB_GETCOUNT: return Count(s);
        case LB_GETITEMDATA: return Valid(s, index) ? static_cast<LRESULT>(s->items[static_cast<size_t>(index)].data) : LB_ERR;
        case LB_SETITEMDATA:
            if (!Valid(s, index)) return LB_ERR;
            s->items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lParam);
            return TRUE;
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
            return Find(hwnd, s, index, reinterpret_cast<LPCSTR>(lParam), message == LB_FINDSTRINGEXACT);
        case LB_SELECTSTRING: {
            const int found = Find(hwnd, s, index, reinterpret_cast<LPCSTR>(lParam), false);
            if (found == LB_ERR) return LB_ERR;
            // A single-selection list goes through LB_SETCURSEL, which also moves the caret and
            // scrolls; a multiple-selection list has the item selected and nothing else.
            if (Multiple(hwnd)) SelectItem(hwnd, s, found, true);
            else SendMessageA(hwnd, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
            return found;
        }
        case LB_SETTOPINDEX:
            // Index 0 is accepted for an empty list, though it names no item there.
            if (!Valid(s, index) && !(index == 0 && Count(s) == 0)) return LB_ERR;
            SetTop(hwnd, s, index);
            return 0;
        case LB_GETTOPINDEX: return s->top;
        case LB_SETHORIZONTALEXTENT:
            s->extent = static_cast<int>(wParam);
            UpdateHorizontalBar(hwnd, s);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case LB_GETHORIZONTALEXTENT: return s->extent;
        case LB_GETITEMHEIGHT: return ItemHeight(hwnd, s);
        case LB_SETITEMHEIGHT:
            if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
            s->itemHeight = LOWORD(lParam);
            UpdateScrollBar(hwnd, s);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case LB_GETITEMRECT:
            if (!Valid(s, index) || !lParam) return LB_ERR;
            *reinterpret_cast<RECT*>(lParam) = ItemRect(hwnd, s, index);
            return 1;
        case LB_SETCARETINDEX:
            if (!Valid(s, index)) return LB_ERR;
            SetCaret(hwnd, s, index);
            ShowItem(hwnd, s, index);
            return 0;
        case LB_GETCARETINDEX: return s->caret;
        case LB_SETTABSTOPS: {
            // Dialog units (4 to the average character width); none: every 2 characters.
            int w, h;
            FontUnits(FontOfControl(s), &w, &h);
            s->tabStops.clear();
            const auto* stops = reinterpret_cast<const INT*>(lParam);
            if (wParam == 1 && stops) {
                // A single value is a spacing, repeated for 32 stops: 16 units with an average
                // width of 8 pixels gives stops at 32, 64, 96 and so on.
                for (int k = 1; k <= 32; ++k) s->tabStops.push_back(k * stops[0] * w / 4);
            } else if (stops) {
                for (WPARAM k = 0; k < wParam; ++k) s->tabStops.push_back(stops[k] * w / 4);
            } else {
                for (int k = 1; k <= 32; ++k) s->tabStops.push_back(k * 8 * w / 4);
            }
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // A combo box's dropped list leaves the focus with the combo box.
            if (!s->focused && !(Style(hwnd) & WS_POPUP)) SetFocus(hwnd);
            const POINT p = MousePoint(lParam);
            const RECT in = Inside(hwnd);
            // Turns the height of the click into a row: with top 4 and rows of 16, y = 50 gives 4
            // + 3 = 7. A click below the last item yields an invalid index and is ignored.
            const int i = s->top + static_cast<int>((p.y - in.top) / ItemHeight(hwnd, s));
            if (!Valid(s, i)) return 0;
            // A double click just notifies; the press before it has already made the choice.
            if (message == WM_LBUTTONDBLCLK) {
                if (Style(hwnd) & LBS_NOTIFY) NotifyParent(hwnd, LBN_DBLCLK);
                return 0;
            }
            Choose(hwnd, s, i, (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0,
                   (Style(hwnd) & LBS_MULTIPLESEL) != 0);
            s->tracking = !(Style(hwnd) & LBS_MULTIPLESEL);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (s->tracking && (wParam & MK_LBUTTON)) {
                const POINT p = MousePoint(lParam);
                const RECT in = Inside(hwnd);
                // Clamping to the list rather than to the visible rows lets a drag beyond the edge
                // choose a hidden item, which Choose then scrolls into view.
                const int i = std::clamp(s->top + static_cast<int>((p.y - in.top) / ItemHeight(hwnd, s)), 0,
                                         std::max(0, Count(s) - 1));
                // Moves within the caret's row are skipped. With LBS_EXTENDEDSEL the drag acts as
                // if Shift were held, stretching the range from the item first pressed.
                if (Valid(s, i) && i != s->caret) Choose(hwnd, s, i, (Style(hwnd) & LBS_EXTENDEDSEL) != 0, false, false);
            }
            return 0;
        case WM_LBUTTONUP: s->tracking = false; return 0;
        case WM_KEYDOWN: OnKey(hwnd, s, static_cast<UINT>(wParam)); return 0;
        case WM_CHAR: {
            if (wParam < 0x20 || !HasStrings(hwnd)) return 0;
            const char prefix[2] = {static_cast<char>(wParam), 0};
            // The search starts after the current item, so typing the same letter again goes on to
            // the next match and wraps round at the end.
            const int found = Find(hwnd, s, Multiple(hwnd) ? s->caret : s->current, prefix, false);
            if (found != LB_ERR) Choose(hwnd, s, found, false, false, false);
            return 0;
        }
        case WM_VSCROLL: {
            const int page = VisibleCount(hwnd, s);
            switch (LOWORD(wParam)) {
                case SB_LINEUP: SetTop(hwnd, s, s->top - 1); break;
                case SB_LINEDOWN: SetTop(hwnd, s, s->top + 1); break;
                case SB_PAGEUP: SetTop(hwnd, s, s->top - page); break;
                case SB_PAGEDOWN: SetTop(hwnd, s, s->top + page); break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION: SetTop(hwnd, s, static_cast<SHORT>(HIWORD(wParam))); break;
                case SB_TOP: SetTop(hwnd, s, 0); break;
                // The count is past the furthest top; SetTop clamps it to the last full page.
                case SB_BOTTOM: SetTop(hwnd, s, Count(s)); break;
                default: break;
            }
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // Set before the redraw, which reads it to decide whether the rectangle is drawn.
            s->focused = message == WM_SETFOCUS;
            if (Count(s)) RedrawItem(hwnd, s, s->caret, ODA_FOCUS);
            else InvalidateRect(hwnd, nullptr, FALSE);
            if (Style(hwnd) & LBS_NOTIFY) NotifyParent(hwnd, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
            return 0;
        case WM_HSCROLL: {
            int w = 0, h = 0;
            FontUnits(FontOfControl(s), &w, &h);
            const int page = InsideWidth(hwnd);
            switch (LOWORD(wParam)) {
                case SB_LINELEFT: SetLeft(hwnd, s, s->left - w); break;
                case SB_LINERIGHT: SetLeft(hwnd, s, s->left + w); break;
                case SB_PAGELEFT: SetLeft(hwnd, s, s->left - page); break;
                case SB_PAGERIGHT: SetLeft(hwnd, s, s->left + page); break;
                case SB_THUMBTRACK:
                case SB_THUMBPOSITION: SetLeft(hwnd, s, static_cast<SHORT>(HIWORD(wParam))); break;
                case SB_LEFT: SetLeft(hwnd, s, 0); break;
                // The extent lies beyond the furthest offset, and SetLeft brings it back to the
                // extent less the width.
                case SB_RIGHT: SetLeft(hwnd, s, s->extent); break;
                default: break;
            }
            return 0;
        }
        case WM_SIZE:
            UpdateScrollBar(hwnd, s);
            UpdateHorizontalBar(hwnd, s);
            return 0;
        case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
        // Reports the background as erased, since PaintList fills the whole client area itself;
        // erasing first would only add flicker.
        case WM_ERASEBKGND: return 1;
        default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

// ListProc is local to this source, so code that needs the window procedure gets its address here.
WNDPROC ListBoxWindowProc() { return ListProc; }
