#include "platform/kernel/resources.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/kernel/handles.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/modules.h"

namespace {

struct ResourceRef {
    HMODULE module = 0;
    const PlexaResource* entry = nullptr;
};

struct ResourceHandles {
    std::mutex mutex;  // guards byEntry together with the table
    HandleTable<ResourceRef> table{HandleKind::Resource};
    std::unordered_map<const PlexaResource*, HRSRC> byEntry;
};

ResourceHandles& Handles() {
    static ResourceHandles* h = new ResourceHandles;  // lives to process exit
    return *h;
}

// A type or name as asked: an integer id, or a name in upper case.
struct ResourceKey {
    bool isId = true;
    WORD id = 0;
    std::string name;
};

ResourceKey MakeKey(LPCSTR p) {
    ResourceKey k;
    if (IS_INTRESOURCE(p)) {
        k.id = LOWORD(reinterpret_cast<ULONG_PTR>(p));
        return k;
    }
    if (p[0] == '#' && p[1]) {
        DWORD v = 0;
        const char* q = p + 1;
        while (*q >= '0' && *q <= '9' && v <= 0xFFFF) v = v * 10 + static_cast<DWORD>(*q++ - '0');
        if (!*q && v <= 0xFFFF) {
            k.id = static_cast<WORD>(v);
            return k;
        }
    }
    k.isId = false;
    for (const char* q = p; *q; ++q) k.name.push_back(*q >= 'a' && *q <= 'z' ? static_cast<char>(*q - 'a' + 'A') : *q);
    return k;
}

bool Matches(const ResourceKey& k, const char* name, WORD id) {
    if (k.isId) return !name && id == k.id;
    return name && k.name == name;
}

bool LanguageMatches(WORD asked, WORD have) {
    if (asked == LANG_NEUTRAL || asked == MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT) ||
        asked == MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT))
        return true;
    if (asked == have) return true;
    return PRIMARYLANGID(asked) == PRIMARYLANGID(have) && SUBLANGID(asked) == SUBLANG_NEUTRAL;
}

// The entry of (type, name, language) in the module's directories; sets the
// last error and gives null when there is none.
const PlexaResource* FindEntry(HMODULE module, LPCSTR type, LPCSTR name, WORD language, HMODULE* owner) {
    HMODULE m = module ? module : GetModuleHandleA(nullptr);
    if (!IsModuleHandle(m)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    const PlexaResourceDirectory* dirs[64];
    DWORD n = ModuleResourceDirectories(m, dirs, 64);
    if (n > 64) n = 64;
    if (n == 0) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    ResourceKey t = MakeKey(type);
    ResourceKey k = MakeKey(name);
    bool typeSeen = false, nameSeen = false;
    for (DWORD d = 0; d < n; ++d) {
        for (DWORD i = 0; i < dirs[d]->count; ++i) {
            const PlexaResource& e = dirs[d]->entries[i];
            if (!Matches(t, e.typeName, e.typeId)) continue;
            typeSeen = true;
            if (!Matches(k, e.name, e.nameId)) continue;
            nameSeen = true;
            if (!LanguageMatches(language, e.language)) continue;
            if (owner) *owner = m;
            return &e;
        }
    }
    SetLastError(!typeSeen ? ERROR_RESOURCE_TYPE_NOT_FOUND
                 : !nameSeen ? ERROR_RESOURCE_NAME_NOT_FOUND
                             : ERROR_RESOURCE_LANG_NOT_FOUND);
    return nullptr;
}

const PlexaResource* EntryOf(HANDLE h) {
    ResourceHandles& rh = Handles();
    std::lock_guard<std::mutex> lock(rh.mutex);
    const ResourceRef* ref = rh.table.Find(h);
    return ref ? ref->entry : nullptr;
}

}  // namespace

PlexaResourceRegistration::PlexaResourceRegistration(const PlexaResourceDirectory* directory) {
    if (directory) PlexaRegisterModuleResources(directory->module, directory);
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
    return FindResourceExA(module, type, name, LANG_NEUTRAL);
}

HRSRC FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language) {
    HMODULE owner = 0;
    const PlexaResource* e = FindEntry(module, type, name, language, &owner);
    if (!e) return 0;
    ResourceHandles& rh = Handles();
    std::lock_guard<std::mutex> lock(rh.mutex);
    auto it = rh.byEntry.find(e);
    if (it != rh.byEntry.end() && rh.table.Contains(it->second)) return it->second;
    HRSRC h = rh.table.Add(ResourceRef{owner, e});
    if (!h) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    rh.byEntry[e] = h;
    return h;
}

// The loaded resource's handle is the found resource's own handle: the data
// is in the module's image and needs no copy.
HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    if (!EntryOf(resource)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return resource;
}

LPVOID LockResource(HGLOBAL resource) {
    const PlexaResource* e = EntryOf(resource);
    if (!e) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return const_cast<BYTE*>(e->data);
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
    const PlexaResource* e = EntryOf(resource);
    if (!e) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return e->size;
}

BOOL FreeResource(HGLOBAL resource) { return FALSE; }

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    if (id > 0xFFFF) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    const PlexaResource* e =
        FindEntry(instance, RT_STRING, MAKEINTRESOURCEA((id >> 4) + 1), LANG_NEUTRAL, nullptr);
    if (!e) return 0;
    // Walk the block's counted strings to the one asked for, within the block.
    DWORD pos = 0;
    DWORD len = 0;
    for (UINT i = 0; i <= (id & 15); ++i) {
        pos += len;
        if (pos + 2 > e->size) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return 0;
        }
        len = static_cast<DWORD>(e->data[pos]) | (static_cast<DWORD>(e->data[pos + 1]) << 8);
        pos += 2;
        if (len > e->size - pos) {
            SetLastError(ERROR_INVALID_DATA);
            return 0;
        }
    }
    if (len == 0) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    DWORD n = len < static_cast<DWORD>(size - 1) ? len : static_cast<DWORD>(size - 1);
    std::memcpy(buffer, e->data + pos, n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

void ReleaseModuleResourceHandles(HMODULE module) {
    ResourceHandles& rh = Handles();
    std::lock_guard<std::mutex> lock(rh.mutex);
    std::vector<std::pair<HRSRC, const PlexaResource*>> gone;
    rh.table.ForEach([&](HANDLE h, ResourceRef& ref) {
        if (ref.module == module) gone.emplace_back(h, ref.entry);
    });
    for (auto& [h, e] : gone) {
        rh.table.Remove(h);
        rh.byEntry.erase(e);
    }
}
