#include "platform/kernel/version_info.h"

#include <cstring>

#include "platform/kernel/last_error.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"

namespace {

constexpr WORD kVersionType = 16;

// The resource's bytes in the module the path names (loaded for the look-up
// when it is not present), or null.
struct VersionResource {
    HMODULE module = 0;
    bool loaded = false;
    const BYTE* data = nullptr;
    DWORD size = 0;
    explicit VersionResource(LPCSTR path) {
        if (!path) return;
        module = GetModuleHandleA(path);
        if (!module) {
            module = LoadLibraryExA(path, 0, LOAD_LIBRARY_AS_DATAFILE);
            loaded = module != 0;
        }
        if (!module) return;
        HRSRC r = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(kVersionType));
        HGLOBAL g = r ? LoadResource(module, r) : 0;
        data = g ? static_cast<const BYTE*>(LockResource(g)) : nullptr;
        size = data ? SizeofResource(module, r) : 0;
        if (!size) data = nullptr;
    }
    ~VersionResource() {
        if (loaded) FreeLibrary(module);
    }
};

WORD Word(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
size_t Align4(size_t n) { return (n + 3) & ~size_t{3}; }

// One node at offset at, inside [0, end) of the block.
struct Node {
    size_t at, end;  // the node, without its trailing padding
    const char* key;
    size_t value, valueLength;
    size_t children;  // where the first child starts
};

bool ReadNode(const BYTE* base, size_t at, size_t limit, Node* n) {
    if (at + 4 > limit) return false;
    const size_t length = Word(base + at), valueLength = Word(base + at + 2);
    if (length < 5 || at + length > limit) return false;
    const size_t end = at + length;
    const void* nul = std::memchr(base + at + 4, 0, end - (at + 4));
    if (!nul) return false;
    const size_t keyEnd = static_cast<const BYTE*>(nul) - base + 1;
    const size_t value = at + Align4(keyEnd - at);
    if (value + valueLength > end) return false;
    *n = {at, end, reinterpret_cast<const char*>(base + at + 4), value, valueLength,
          at + Align4(value + valueLength - at)};
    return true;
}

bool SameKey(const char* key, const char* part, size_t partLength) {
    if (std::strlen(key) != partLength) return false;
    for (size_t i = 0; i < partLength; ++i) {
        char a = key[i], b = part[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
        if (a != b) return false;
    }
    return true;
}

}  // namespace

DWORD GetFileVersionInfoSizeA(LPCSTR path, LPDWORD handle) {
    if (handle) *handle = 0;
    VersionResource r(path);
    if (!r.module) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    if (!r.data) SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return r.size;
}

BOOL GetFileVersionInfoA(LPCSTR path, DWORD, DWORD size, LPVOID data) {
    if (!data || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    VersionResource r(path);
    if (!r.data) {
        SetLastError(r.module ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    std::memcpy(data, r.data, size < r.size ? size : r.size);
    return TRUE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length) {
    if (buffer) *buffer = nullptr;
    if (length) *length = 0;
    if (!block || !subBlock || !buffer || !length) return FALSE;
    const BYTE* base = static_cast<const BYTE*>(block);
    Node node;
    if (!ReadNode(base, 0, Word(base), &node)) return FALSE;
    const char* p = subBlock;
    for (;;) {
        while (*p == '\\') ++p;
        if (!*p) break;
        const char* stop = std::strchr(p, '\\');
        const size_t partLength = stop ? static_cast<size_t>(stop - p) : std::strlen(p);
        bool found = false;
        Node child;
        for (size_t at = node.children; at < node.end; at = Align4(child.end)) {
            if (!ReadNode(base, at, node.end, &child)) return FALSE;
            if (SameKey(child.key, p, partLength)) {
                found = true;
                break;
            }
        }
        if (!found) return FALSE;
        node = child;
        p += partLength;
    }
    if (node.valueLength == 0 && node.at != 0) return FALSE;
    *buffer = const_cast<BYTE*>(base + node.value);
    // Texts under StringFileInfo count characters, the NUL included.
    *length = static_cast<UINT>(node.valueLength);
    return TRUE;
}
