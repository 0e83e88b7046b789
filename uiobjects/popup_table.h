// The popup table (which sub-menu of the frame's menus stands for which list
// command) and the numbered lists (recent files, open windows) that fill such
// a sub-menu with mnemonics. Both are blocks of the application store: type
// 282 holds 14-byte popup entries, type 283 holds 65-byte list entries.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

constexpr WORD kPopupTableType = 282;
constexpr WORD kNumberedListType = 283;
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

// Registers the two block types (the module's register step).
void RegisterPopupTableTypes();

// The table, made in the application store on first use (make), or null.
BlockRef* PopupMenuTable(bool make);
void FreePopupMenuTable();

ErrorCode SetPopupMenuEntry(HMENU popup, WORD id, HMENU owner);
WORD FindPopupMenuEntry(BlockRef* table, HMENU popup);
WORD GetPopupMenuEntryId(BlockRef* table, WORD index);
ErrorCode RemoveMenuPopupEntries(BlockRef* table, HMENU menu);
void RemoveScopedPopupEntries(BlockRef* table);
// The frame's hook before it destroys a menu.
void ReleaseMenuPopupEntries(HMENU menu);

ErrorCode CreateNumberedList(BlockRef* store, BlockRef** out);
ErrorCode AppendNumberedListEntry(BlockRef* list, const NumberedListEntry& entry, WORD position);
void FreeNumberedList(BlockRef** list);
// Replaces the item at position in menu by a popup of the list's entries
// (at most 27; with keepLast the first 25 and the last, unnumbered), titled.
ErrorCode InsertNumberedMenuList(BlockRef* list, HMENU menu, UINT position, const char* title, bool numbered,
                                 bool keepLast, HMENU* popup);
