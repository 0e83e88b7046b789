/*
 * Finds version resources and looks values up inside them. The size and copy functions each build
 * a temporary VersionResource, which takes the bytes from a loaded module or, failing that, from
 * the file on disk; nothing is kept between the two calls, so the search runs again for the copy.
 * VerQueryValueA works only on the caller's copied block: it walks the tree of nodes from the
 * root, one key at a time, and returns a pointer into that block.
 */
#include "platform/kernel/version_info.h"

#include <cstring>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "platform/kernel/version_section.h"

namespace {

constexpr WORD kVersionType = 16;

// The resource's bytes: a loaded module's compiled resource, else the
// version section of the module file the path names (read, not loaded), or
// null.
struct VersionResource {
    // True also when the module or file exists without a resource, so that callers can choose
    // between the two error codes.
    bool fileFound = false;
    // Points into the loaded module or into the file vector below, so it must not outlive this
    // object.
    const BYTE* data = nullptr;
    DWORD size = 0;
    std::vector<BYTE> file;
    explicit VersionResource(LPCSTR path) {
        if (!path) return;
        const HMODULE module = GetModuleHandleA(path);
        if (module) {
            fileFound = true;
            HRSRC r = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(kVersionType));
            HGLOBAL g = r ? LoadResource(module, r) : 0;
            data = g ? static_cast<const BYTE*>(LockResource(g)) : nullptr;
            size = data ? SizeofResource(module, r) : 0;
            if (size) return;
            // An empty resource counts as none, and the file's section gets its turn.
            data = nullptr;
        }
        char name[MAX_PATH];
        const char* filePath = path;
        if (module && GetModuleFileNameA(module, name, sizeof name)) filePath = name;
        bool found = false;
        if (ReadFileVersionSection(filePath, file, &found)) {
            data = file.data();
            size = static_cast<DWORD>(file.size());
        }
        fileFound = fileFound || found;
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

// Accepts a node only if it ends by limit, its key has a NUL inside it and its value fits. For a
// node at 0 with key "Foo" and 5 value bytes, the key's NUL is at 7, the value starts at 8 and
// ends at 13, and children would start at 16.
bool ReadNode(const BYTE* base, size_t at, size_t limit, Node* n) {
    if (at + 4 > limit) return false;
    const size_t length = Word(base + at), valueLength = Word(base + at + 2);
    // At least one byte must follow the two length words, so the search for the key's NUL has
    // something to scan.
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

// part is a slice of the path without its own NUL, hence the length test first; ASCII letters
// match in either case.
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
    if (!r.fileFound) {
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
        SetLastError(r.fileFound ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_FILE_NOT_FOUND);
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
    // "\VarFileInfo\Translation" takes two rounds: the root's children are searched for the first
    // key, then that node's children for the second. A bare "\" takes none and leaves the root,
    // whose value is the fixed part.
    const char* p = subBlock;
    for (;;) {
        while (*p == '\\') ++p;
        if (!*p) break;
        const char* stop = std::strchr(p, '\\');
        const size_t partLength = stop ? static_cast<size_t>(stop - p) : std::strlen(p);
        bool found = false;
        Node child;
        // Siblings start on 4-byte boundaries: after a child ending at 13 the next is read at 16.
        // A malformed child ends the lookup, as its length is what leads to the next.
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
    // A node without a value counts as not found, except the root.
    if (node.valueLength == 0 && node.at != 0) return FALSE;
    *buffer = const_cast<BYTE*>(base + node.value);
    // Texts under StringFileInfo count characters, the NUL included.
    *length = static_cast<UINT>(node.valueLength);
    return TRUE;
}
