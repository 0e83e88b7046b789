/*
 * Records which popup stands for which list command, and builds the popups that show numbered
 * lists. A single table serves the program: it is made when the first entry is set, and freeing it
 * lets a later call make a new one. Entries know menus by handle alone, so they are removed while
 * the menu still exists and its sub-menus can be read. A numbered list is separate from the table:
 * its owner creates it, fills it by position, turns it into a popup and frees it.
 */
#include "uiobjects/popup_table.h"

#include <cstdio>
#include <new>

#include "platform/user/menus/menus.h"
#include "shell/application_state.h"

namespace {

constexpr SHORT kLine = 17400;  // trace lines of this file: kLine + line
constexpr int kListItemsMax = 27;
constexpr int kKeepLastShown = 25;
constexpr size_t kEntriesMax = 0xFFFF;  // the tables count in 16 bits

PopupTable* g_popupTable = nullptr;

// Removes from the last to the first every entry owned by the menu.
void RemoveOwnedBy(PopupTable* table, HMENU menu) {
    // Walking backwards, an erase moves only entries that were already looked at.
    for (size_t i = table->entries.size(); i-- > 0;)
        if (table->entries[i].owner == menu) table->entries.erase(table->entries.begin() + static_cast<long>(i));
}

}  // namespace

PopupTable* PopupMenuTable(bool make) {
    // Null means that there is no table yet or, with make, that memory ran out.
    if (!g_popupTable && make) g_popupTable = new (std::nothrow) PopupTable;
    return g_popupTable;
}

void FreePopupMenuTable() {
    delete g_popupTable;
    g_popupTable = nullptr;
}

// Keeps one entry for each pair of id and scope. Setting the pair again replaces popup and owner,
// while the same id recorded in place and outside gives two entries.
ErrorCode SetPopupMenuEntry(HMENU popup, WORD id, HMENU owner) {
    PopupTable* table = PopupMenuTable(true);
    if (!table) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    const DWORD scope = App().inPlace ? 1 : 0;
    for (PopupMenuEntry& e : table->entries) {
        if (e.id != id || e.scope != scope) continue;
        e.popup = popup;
        e.owner = owner;
        return 0;
    }
    if (table->entries.size() >= kEntriesMax) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    table->entries.push_back({owner, scope, popup, id});
    return 0;
}

// The first match wins. The table stops at 0xFFFF entries, so the highest index is 0xFFFE and
// cannot be mistaken for kNoPopupEntry.
WORD FindPopupMenuEntry(PopupTable* table, HMENU popup) {
    if (!table) return kNoPopupEntry;
    for (size_t i = 0; i < table->entries.size(); ++i)
        if (table->entries[i].popup == popup) return static_cast<WORD>(i);
    return kNoPopupEntry;
}

WORD GetPopupMenuEntryId(PopupTable* table, WORD index) {
    // A failed search may be passed straight in: kNoPopupEntry is never below the size, so it
    // yields kPopupEntryMissingId.
    if (!table || index >= table->entries.size()) return kPopupEntryMissingId;
    return table->entries[index].id;
}

ErrorCode RemoveMenuPopupEntries(PopupTable* table, HMENU menu) {
    if (!table) return 0;
    RemoveOwnedBy(table, menu);
    // Goes one level down, to the direct sub-menus. For a bad handle the count is -1 and the loop
    // does not run.
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
        if (const HMENU sub = GetSubMenu(menu, i)) RemoveOwnedBy(table, sub);
    return 0;
}

void RemoveScopedPopupEntries(PopupTable* table) {
    if (!table) return;
    for (size_t i = table->entries.size(); i-- > 0;)
        if (table->entries[i].scope == 1) table->entries.erase(table->entries.begin() + static_cast<long>(i));
}

void ReleaseMenuPopupEntries(HMENU menu) { RemoveMenuPopupEntries(PopupMenuTable(false), menu); }

ErrorCode CreateNumberedList(NumberedList** out) {
    *out = new (std::nothrow) NumberedList;
    return *out ? 0 : ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
}

ErrorCode AppendNumberedListEntry(NumberedList* list, const NumberedListEntry& entry, WORD position) {
    if (!list) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    if (list->entries.size() >= kEntriesMax) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    NumberedListEntry e = entry;
    // The entry may come with all 63 bytes filled; the text is printed with %s later and needs its
    // zero.
    e.text[sizeof e.text - 1] = '\0';
    // A position past the end appends, so 0xFFFF serves as "last".
    const size_t at = position > list->entries.size() ? list->entries.size() : position;
    list->entries.insert(list->entries.begin() + static_cast<long>(at), e);
    return 0;
}

void FreeNumberedList(NumberedList** list) {
    if (!list) return;
    delete *list;
    *list = nullptr;
}

ErrorCode InsertNumberedMenuList(const NumberedList* list, HMENU menu, UINT position, const char* title, bool numbered,
                                 bool keepLast, HMENU* popup) {
    if (popup) *popup = 0;
    // The old item goes first, so an empty list leaves the menu without an item at this place.
    DeleteMenu(menu, position, MF_BYPOSITION);
    const size_t count = list ? list->entries.size() : 0;
    if (count == 0) return 0;
    const HMENU made = CreatePopupMenu();
    if (!made) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    if (popup) *popup = made;
    int shown = 0;
    for (size_t i = 0; i < count && shown < kListItemsMax; ++i) {
        const bool last = i + 1 == count;
        // With 40 entries and keepLast, entries 0 to 24 are shown, 25 to 38 skipped, and 39
        // becomes row 26.
        if (keepLast && !last && shown >= kKeepLastShown) continue;
        const NumberedListEntry& e = list->entries[i];
        if (e.id == 0) {
            AppendMenuA(made, MF_SEPARATOR, 0, nullptr);
        } else {
            char label[96];
            // Separators count as rows too, so an entry after a separator in row 3 is number 4.
            const int n = shown + 1;
            if (numbered && !(keepLast && last)) {
                // Rows 1 to 9 use their digit, row 10 uses A, and row 27, the last possible, uses
                // R.
                if (n <= 9)
                    std::snprintf(label, sizeof label, "&%u  %s", static_cast<unsigned>(n), e.text);
                else
                    std::snprintf(label, sizeof label, "&%c  %s", static_cast<char>('A' + n - 10), e.text);
            } else {
                std::snprintf(label, sizeof label, "%s", e.text);
            }
            AppendMenuA(made, MF_STRING, e.id, label);
        }
        ++shown;
    }
    // The popup now belongs to the menu and is destroyed with it; the caller's handle is only for
    // reference.
    InsertMenuA(menu, position, MF_BYPOSITION | MF_POPUP, static_cast<UINT_PTR>(made), title);
    return 0;
}
