#include "core/store/string_block.h"

#include <cstring>

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/store/store_internal.h"

namespace {

BlockRef* g_appRoot = nullptr;

BlockRef* ResolveOwner(BlockRef* owner) { return owner == AppStoreOwner() ? g_appRoot : owner; }

// Drops a string that failed: deletes it, releases it and its pool.
void DropString(BlockRef** variable) {
    if (!variable || !*variable) return;
    ReleaseStringBlock(variable, true);
}

}  // namespace

void SetApplicationStoreRoot(BlockRef* root) { g_appRoot = root; }
BlockRef* GetApplicationStoreRoot() { return g_appRoot; }

BlockRef* GetStringPool(BlockRef* owner, bool create, bool* created) {
    if (created) *created = false;
    owner = ResolveOwner(owner);
    if (!owner) return nullptr;
    BlockRef* pool = nullptr;
    WORD err = OpenBlockByType(owner, &pool, kStringPoolType, 0);
    if (err == 0) return pool;
    if (err != 1 || !create) return nullptr;
    if (CreateBlock(owner, &pool, kStringPoolType, kNoId, kNoIndex)) return nullptr;
    if (created) *created = true;
    return pool;
}

char* NewStringBlock(BlockRef** variable, BlockRef* owner, const char* text, DWORD length) {
    if (!variable) return nullptr;
    *variable = nullptr;
    bool created = false;
    BlockRef* pool = GetStringPool(owner, true, &created);
    if (!pool) return nullptr;
    BlockRef* s = nullptr;
    WORD err = CreateBlock(pool, &s, kStringType, kNoId, kNoIndex);
    if (!err) err = SetElementCount(s, length + 1);
    if (err) {
        if (s) {
            DeleteBlock(s);
            ReleaseBlock(&s, nullptr, 0);
        }
        if (created) DeleteBlock(pool);
        ReleaseBlock(&pool, nullptr, 0);
        return nullptr;
    }
    char* p = reinterpret_cast<char*>(GetBlockPayload(s));
    if (text && length) std::memcpy(p, text, length);
    p[length] = 0;
    *variable = s;
    return p;
}

char* NewString(BlockRef** variable, BlockRef* owner, const char* text) {
    return NewStringBlock(variable, owner, text, text ? static_cast<DWORD>(std::strlen(text)) : 0);
}

char* SetStringBlockText(BlockRef** variable, const char* text, DWORD length) {
    if (!variable || !*variable) return nullptr;
    if (SetElementCount(*variable, length + 1)) {
        DropString(variable);
        return nullptr;
    }
    char* p = reinterpret_cast<char*>(GetBlockPayload(*variable));
    if (text && length) std::memmove(p, text, length);
    p[length] = 0;
    MarkChanged(*variable);
    return p;
}

char* SetStringText(BlockRef** variable, const char* text) {
    if (!text) return nullptr;
    return SetStringBlockText(variable, text, static_cast<DWORD>(std::strlen(text)));
}

char* AppendStringText(BlockRef** variable, const char* text) {
    if (!variable || !*variable) return nullptr;
    char* p = reinterpret_cast<char*>(GetBlockPayload(*variable));
    if (!text || !*text) return p;
    DWORD n = static_cast<DWORD>(std::strlen(text));
    DWORD old = GetStringLength(*variable);
    if (n > 0xFFFF || InsertElementSlots(*variable, static_cast<WORD>(old), static_cast<WORD>(n))) {
        DropString(variable);
        return nullptr;
    }
    p = reinterpret_cast<char*>(GetBlockPayload(*variable));
    std::memcpy(p + old, text, n);
    p[old + n] = 0;
    return p;
}

char* OpenStringBlock(BlockRef** variable, BlockRef* owner, WORD id) {
    if (!variable) return nullptr;
    *variable = nullptr;
    BlockRef* pool = GetStringPool(owner, false, nullptr);
    if (!pool) return nullptr;
    BlockRef* s = nullptr;
    if (OpenBlockById(pool, &s, id, 0) || s->type != kStringType || !s->address || s->size == 0) {
        if (s) ReleaseBlock(&s, nullptr, 0);
        ReleaseBlock(&pool, nullptr, 0);
        return nullptr;
    }
    // Stored texts end in their NUL; a damaged one is cut at its last byte.
    s->address[s->size - 1] = 0;
    *variable = s;
    return reinterpret_cast<char*>(GetBlockPayload(s));
}

void ReleaseStringBlock(BlockRef** variable, bool deleteString) {
    if (!variable || !*variable) return;
    BlockRef* s = *variable;
    *variable = nullptr;
    if (deleteString) DeleteBlock(s);
    BlockRef* pool = nullptr;
    ReleaseBlock(&s, &pool, 0);
    if (pool) ReleaseBlock(&pool, nullptr, 0);
}

void CloseStringBlock(BlockRef** variable) { ReleaseStringBlock(variable, false); }
void DeleteStringBlock(BlockRef** variable) { ReleaseStringBlock(variable, true); }

WORD DeleteStringById(BlockRef* owner, WORD id) {
    if (id == kNoId) return 0;
    BlockRef* s = nullptr;
    if (!OpenStringBlock(&s, owner, id)) return 1;
    DeleteStringBlock(&s);
    return 0;
}

std::string StringBlockText(BlockRef* owner, WORD id, bool* found) {
    BlockRef* b = nullptr;
    const char* text = OpenStringBlock(&b, owner, id);
    if (found) *found = text != nullptr;
    std::string s = text ? text : "";
    if (b) ReleaseStringBlock(&b, false);
    return s;
}

WORD DeleteStringPool(BlockRef* owner) {
    BlockRef* pool = GetStringPool(owner, false, nullptr);
    if (!pool) return 0;
    WORD err = DeleteBlock(pool);
    ReleaseBlock(&pool, nullptr, 0);
    return err;
}

DWORD GetStringLength(BlockRef* string) {
    DWORD n = GetElementCount(string);
    return n ? n - 1 : 0;
}

BYTE* GetBlockPayload(BlockRef* ref) {
    if (!ref || !ref->address) return nullptr;
    return ref->address + DescriptorOf(ref->type).fixedSize;
}

WORD GetBlockSizeWord(BlockRef* ref) { return ref ? static_cast<WORD>(ref->size & 0xFFFF) : 0; }
WORD GetBlockId(BlockRef* ref) { return ref ? ref->id : kNoId; }

BlockRef* GetStringOwner(BlockRef* string) {
    if (!string || !string->parent || !string->parent->parent) return nullptr;
    BlockRef* owner = string->parent->parent;
    if (g_appRoot && DesignatesSame(owner, g_appRoot)) return AppStoreOwner();
    if (owner == g_appRoot) return AppStoreOwner();
    return owner;
}
