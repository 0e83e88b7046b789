// The popup table (which sub-menu of the frame's menus stands for which list
// command) and the numbered lists (recent files, open windows) that fill such
// a sub-menu with mnemonics: 14-byte popup entries and 65-byte list entries,
// counted, kept in the program's memory.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "platform/types.h"

constexpr WORD kNoPopupEntry = 0xFFFF;
constexpr WORD kPopupEntryMissingId = 1441;

#pragma pack(push, 1)
struct PopupMenuEntry {
    DWORD owner;  // the menu that holds the popup
    DWORD scope;  // 1 when recorded while editing in place
    DWORD popup;
    WORD id;
};
struct NumberedListEntry {
    WORD id;  // 0: a separator
    char text[63];
};
#pragma pack(pop)
static_assert(sizeof(PopupMenuEntry) == 14 && sizeof(NumberedListEntry) == 65);

struct PopupTable {
    std::vector<PopupMenuEntry> entries;
};
struct NumberedList {
    std::vector<NumberedListEntry> entries;
};

// The table, made on first use (make), or null.
PopupTable* PopupMenuTable(bool make);
void FreePopupMenuTable();

ErrorCode SetPopupMenuEntry(HMENU popup, WORD id, HMENU owner);
WORD FindPopupMenuEntry(PopupTable* table, HMENU popup);
WORD GetPopupMenuEntryId(PopupTable* table, WORD index);
ErrorCode RemoveMenuPopupEntries(PopupTable* table, HMENU menu);
void RemoveScopedPopupEntries(PopupTable* table);
// The frame's hook before it destroys a menu.
void ReleaseMenuPopupEntries(HMENU menu);

ErrorCode CreateNumberedList(NumberedList** out);
ErrorCode AppendNumberedListEntry(NumberedList* list, const NumberedListEntry& entry, WORD position);
void FreeNumberedList(NumberedList** list);
// Replaces the item at position in menu by a popup of the list's entries
// (at most 27; with keepLast the first 25 and the last, unnumbered), titled.
ErrorCode InsertNumberedMenuList(const NumberedList* list, HMENU menu, UINT position, const char* title, bool numbered,
                                 bool keepLast, HMENU* popup);
