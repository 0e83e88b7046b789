#include "uiobjects/popup_table.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "platform/user/menus/menus.h"
#include "shell/application_state.h"

namespace {

constexpr SHORT kLine = 17400;  // trace lines of this file: kLine + line
constexpr int kListItemsMax = 27;
constexpr int kKeepLastShown = 25;

BlockRef* g_popupTable = nullptr;

const TypeDescriptor kPopupTypes[] = {
    {kPopupTableType, 0, sizeof(PopupMenuEntry), kKindArray, 0, nullptr, nullptr},
    {kNumberedListType, 0, sizeof(NumberedListEntry), kKindArray, 0, nullptr, nullptr},
    {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr},
};

bool ReadEntry(BlockRef* table, WORD index, PopupMenuEntry* e) { return ReadElements(table, e, index, 1) == 0; }

// Removes from the last to the first every entry owned by the menu.
ErrorCode RemoveOwnedBy(BlockRef* table, HMENU menu) {
    for (DWORD i = GetElementCount(table); i-- > 0;) {
        PopupMenuEntry e{};
        if (!ReadEntry(table, static_cast<WORD>(i), &e)) continue;
        if (e.owner != menu) continue;
        if (ErrorCode err = DeleteElements(table, static_cast<WORD>(i), 1)) return ReportError(err, nullptr, kLine + __LINE__);
    }
    return 0;
}

}  // namespace

void RegisterPopupTableTypes() {
    if (!IsRegisteredBlockType(kPopupTableType)) RegisterBlockTypes(kPopupTypes, 2);
}

BlockRef* PopupMenuTable(bool make) {
    if (!g_popupTable && make && GetApplicationStoreRoot()) {
        RegisterPopupTableTypes();
        if (CreateBlock(GetApplicationStoreRoot(), &g_popupTable, kPopupTableType, kNoId, kNoIndex) != 0)
            g_popupTable = nullptr;
    }
    return g_popupTable;
}

void FreePopupMenuTable() {
    if (!g_popupTable) return;
    DeleteBlock(g_popupTable);
    g_popupTable = nullptr;
}

ErrorCode SetPopupMenuEntry(HMENU popup, WORD id, HMENU owner) {
    BlockRef* table = PopupMenuTable(true);
    if (!table) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    const DWORD scope = App().inPlace ? 1 : 0;
    const DWORD count = GetElementCount(table);
    for (DWORD i = 0; i < count; ++i) {
        PopupMenuEntry e{};
        if (!ReadEntry(table, static_cast<WORD>(i), &e) || e.id != id || e.scope != scope) continue;
        e.popup = popup;
        e.owner = owner;
        if (ErrorCode err = WriteElements(table, &e, static_cast<WORD>(i), 1)) return ReportError(err, nullptr, kLine + __LINE__);
        return 0;
    }
    const PopupMenuEntry e{owner, scope, popup, id};
    if (ErrorCode err = InsertElements(table, &e, static_cast<WORD>(count), 1)) return ReportError(err, nullptr, kLine + __LINE__);
    return 0;
}

WORD FindPopupMenuEntry(BlockRef* table, HMENU popup) {
    if (!table) return kNoPopupEntry;
    const DWORD count = GetElementCount(table);
    for (DWORD i = 0; i < count; ++i) {
        PopupMenuEntry e{};
        if (ReadEntry(table, static_cast<WORD>(i), &e) && e.popup == popup) return static_cast<WORD>(i);
    }
    return kNoPopupEntry;
}

WORD GetPopupMenuEntryId(BlockRef* table, WORD index) {
    PopupMenuEntry e{};
    if (!table || index >= GetElementCount(table) || !ReadEntry(table, index, &e)) return kPopupEntryMissingId;
    return e.id;
}

ErrorCode RemoveMenuPopupEntries(BlockRef* table, HMENU menu) {
    if (!table) return 0;
    if (ErrorCode e = RemoveOwnedBy(table, menu)) return e;
    for (int i = 0;; ++i) {
        const HMENU sub = GetSubMenu(menu, i);
        if (!sub) {
            if (i >= GetMenuItemCount(menu)) break;
            continue;
        }
        if (ErrorCode e = RemoveOwnedBy(table, sub)) return e;
    }
    return 0;
}

void RemoveScopedPopupEntries(BlockRef* table) {
    if (!table) return;
    for (DWORD i = GetElementCount(table); i-- > 0;) {
        PopupMenuEntry e{};
        if (ReadEntry(table, static_cast<WORD>(i), &e) && e.scope == 1) DeleteElements(table, static_cast<WORD>(i), 1);
    }
}

void ReleaseMenuPopupEntries(HMENU menu) { RemoveMenuPopupEntries(PopupMenuTable(false), menu); }

ErrorCode CreateNumberedList(BlockRef* store, BlockRef** out) {
    *out = nullptr;
    RegisterPopupTableTypes();
    if (ErrorCode e = CreateBlock(store ? store : GetApplicationStoreRoot(), out, kNumberedListType, kNoId, kNoIndex)) {
        *out = nullptr;
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    return 0;
}

ErrorCode AppendNumberedListEntry(BlockRef* list, const NumberedListEntry& entry, WORD position) {
    if (!list) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    const DWORD count = GetElementCount(list);
    NumberedListEntry e = entry;
    e.text[sizeof e.text - 1] = '\0';
    if (ErrorCode err = InsertElements(list, &e, static_cast<WORD>(position > count ? count : position), 1))
        return ReportError(err, nullptr, kLine + __LINE__);
    return 0;
}

void FreeNumberedList(BlockRef** list) {
    if (!list || !*list) return;
    DeleteBlock(*list);
    *list = nullptr;
}

ErrorCode InsertNumberedMenuList(BlockRef* list, HMENU menu, UINT position, const char* title, bool numbered,
                                 bool keepLast, HMENU* popup) {
    if (popup) *popup = 0;
    DeleteMenu(menu, position, MF_BYPOSITION);
    const DWORD count = list ? GetElementCount(list) : 0;
    if (count == 0) return 0;
    const HMENU made = CreatePopupMenu();
    if (!made) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    if (popup) *popup = made;
    int shown = 0;
    for (DWORD i = 0; i < count && shown < kListItemsMax; ++i) {
        const bool last = i + 1 == count;
        if (keepLast && !last && shown >= kKeepLastShown) continue;
        NumberedListEntry e{};
        if (ReadElements(list, &e, static_cast<WORD>(i), 1) != 0) continue;
        e.text[sizeof e.text - 1] = '\0';
        if (e.id == 0) {
            AppendMenuA(made, MF_SEPARATOR, 0, nullptr);
        } else {
            char label[96];
            if (numbered && !(keepLast && last)) {
                const int n = shown + 1;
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
    InsertMenuA(menu, position, MF_BYPOSITION | MF_POPUP, static_cast<UINT_PTR>(made), title);
    return 0;
}
