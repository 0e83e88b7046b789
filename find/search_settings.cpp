#include "find/search_settings.h"

#include <cstring>
#include <initializer_list>

#include "core/store/array_block.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"

namespace {

constexpr WORD kSettingsType = 299;
constexpr WORD kListType = 301;

BlockRef* g_settings = nullptr;

// A list of the block, opened for the caller (released by it).
BlockRef* OpenList(WORD list) {
    BlockRef* ref = nullptr;
    if (!g_settings || OpenBlockById(g_settings, &ref, list, 0)) return nullptr;
    return ref;
}

}  // namespace

// The text element's characters: behind the type's fixed part.
const char* TextElementChars(BlockRef* element, DWORD* length) {
    const TypeDescriptor* d = GetTypeDescriptor(element->type);
    const DWORD fixed = d ? d->fixedSize : 0;
    *length = 0;
    if (!element->address || element->size <= fixed) return "";
    const char* text = reinterpret_cast<const char*>(element->address + fixed);
    const DWORD room = element->size - fixed;
    while (*length < room && text[*length]) ++*length;
    return text;
}

// The store's text element: bytes, no fixed part. Registered when first
// needed unless a module registered it before.
ErrorCode EnsureTextElementType() {
    if (IsRegisteredBlockType(kTextElementType)) return 0;
    static const TypeDescriptor kTypes[] = {
        {kTextElementType, 0, 1, kKindArray, 0, "Text", nullptr},
        {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr},
    };
    return RegisterBlockTypes(kTypes, 1);
}

ErrorCode NewTextElement(BlockRef* parent, WORD id, WORD index, const char* text) {
    BlockRef* element = nullptr;
    ErrorCode e = EnsureTextElementType();
    if (!e) e = CreateBlock(parent, &element, kTextElementType, id, index);
    if (e) return e;
    const TypeDescriptor* d = GetTypeDescriptor(kTextElementType);
    const DWORD fixed = d ? d->fixedSize : 0;
    const DWORD length = static_cast<DWORD>(std::strlen(text));
    e = ResizeBlock(element, fixed + length + 1);
    if (!e) {
        std::memcpy(element->address + fixed, text, length + 1);
    } else {
        DeleteBlock(element);
    }
    ReleaseBlock(&element, nullptr, 0);
    return e;
}

ErrorCode OpenSearchSettings() {
    if (g_settings) return 0;
    BlockRef* block = nullptr;
    ErrorCode e = EnsureTextElementType();
    if (!e) e = CreateBlock(GetApplicationStoreRoot(), &block, kSettingsType, kNoId, kNoIndex);
    if (e) return e;
    std::memcpy(block->address, &kDefaultSearchSettings, sizeof kDefaultSearchSettings);
    for (WORD list : {kFindHistory, kReplaceHistory}) {
        BlockRef* ref = nullptr;
        e = CreateBlock(block, &ref, kListType, list, kNoIndex);
        if (e) break;
        ReleaseBlock(&ref, nullptr, 0);
    }
    if (e) {
        DeleteBlock(block);
        ReleaseBlock(&block, nullptr, 0);
        return e;
    }
    g_settings = block;
    return 0;
}

void CloseSearchSettings() {
    if (!g_settings) return;
    DeleteBlock(g_settings);  // the lists and their texts with it
    ReleaseBlock(&g_settings, nullptr, 0);
    g_settings = nullptr;
}

SearchSettings* CurrentSearchSettings() {
    if (!g_settings || !g_settings->address || g_settings->size < sizeof(SearchSettings)) return nullptr;
    return reinterpret_cast<SearchSettings*>(g_settings->address);
}

BlockRef* SearchSettingsBlock() { return g_settings; }

DWORD SearchHistoryCount(WORD list) {
    BlockRef* ref = OpenList(list);
    if (!ref) return 0;
    const DWORD n = CountBlockElements(ref);
    ReleaseBlock(&ref, nullptr, 0);
    return n;
}

ErrorCode ReadSearchHistory(WORD list, DWORD index, char* buffer, DWORD size) {
    if (buffer && size) buffer[0] = 0;
    BlockRef* ref = OpenList(list);
    if (!ref) return 1;
    BlockRef* element = nullptr;
    ErrorCode e = index < 0xFFFF ? OpenBlockByIndex(ref, &element, static_cast<WORD>(index), 0) : 1;
    if (!e && buffer && size) {
        DWORD length = 0;
        const char* text = TextElementChars(element, &length);
        if (length >= size) length = size - 1;
        std::memcpy(buffer, text, length);
        buffer[length] = 0;
    }
    if (element) ReleaseBlock(&element, nullptr, 0);
    ReleaseBlock(&ref, nullptr, 0);
    return e ? 1 : 0;
}

ErrorCode AddSearchHistory(WORD list, const char* text) {
    if (!text) return kErrNullPointer;
    BlockRef* ref = OpenList(list);
    if (!ref) return kErrNullRef;
    const DWORD n = CountBlockElements(ref);
    const DWORD length = static_cast<DWORD>(std::strlen(text));
    ErrorCode e = 0;
    BlockRef* element = nullptr;
    if (n && OpenBlockByIndex(ref, &element, static_cast<WORD>(n - 1), 0) == 0) {
        DWORD lastLength = 0;
        const char* last = TextElementChars(element, &lastLength);
        const bool same = lastLength == length && std::memcmp(last, text, length) == 0;
        ReleaseBlock(&element, nullptr, 0);
        if (same) {
            ReleaseBlock(&ref, nullptr, 0);
            return 1;
        }
    }
    e = NewTextElement(ref, kNoId, static_cast<WORD>(n), text);
    ReleaseBlock(&ref, nullptr, 0);
    return e;
}
