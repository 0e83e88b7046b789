/*
 * Turns a bare or outdated file name into the path of an existing file. FindFileOnSearchPath picks
 * a folder list by the name's kind and, on a miss, asks MapFileName for the other name and
 * searches the same list again. ResolveWorkspaceDocPath builds on it, trying the workspace's own
 * folder and the stored path as well. The path buffers are both input and output, so results are
 * built elsewhere and copied in only on success.
 */
#include "document/open/search_paths.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/files/file_services.h"
#include "core/files/folder_lists.h"
#include "core/settings/settings.h"
#include "core/text/path_helpers.h"
#include "core/text/resource_loaders.h"
#include "document/open/open_services.h"
#include "platform/kernel/strings.h"

namespace {

constexpr DWORD kUserMapSize = 8192;
constexpr int kStencilFileKind = 2;

int KindOfName(const char* path) {
    const OpenDocumentServices* s = OpenServices();
    return s && s->GetFileKindOfName ? s->GetFileKindOfName(path, 0) : 0;
}

bool HasRoot(const char* name) {
    if (IsPathSeparator(name[0])) return true;
    return ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')) && name[1] == ':';
}

// A relative name stays inside the folder it is looked for in: counting its
// parts, ".." never goes above the start.
bool StaysInFolder(const char* name) {
    // "a/../b" counts 1, 0, 1 and passes; "a/../../b" counts 1, 0, -1 and is refused. Empty parts
    // and "." do not count.
    int depth = 0;
    const char* p = name;
    while (*p) {
        const char* e = p;
        while (*e && !IsPathSeparator(*e)) ++e;
        size_t n = static_cast<size_t>(e - p);
        if (n == 2 && p[0] == '.' && p[1] == '.') {
            if (--depth < 0) return false;
        } else if (n && !(n == 1 && p[0] == '.')) {
            ++depth;
        }
        p = *e ? e + 1 : e;
    }
    return true;
}

bool SameIgnoringCase(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

bool MapNameInList(const char* map, size_t length, const char* name, bool shortToLong, char* out, int size) {
    size_t nameLength = std::strlen(name);
    size_t at = 0;
    while (at < length && map[at]) {
        const char* line = map + at;
        size_t lineLength = strnlen(line, length - at);
        at += lineLength + 1;
        const char* eq = static_cast<const char*>(std::memchr(line, '=', lineLength));
        // A line without "=" or with nothing after it maps nothing and is passed over.
        if (!eq || eq + 1 == line + lineLength) continue;
        size_t left = static_cast<size_t>(eq - line);
        const char* right = eq + 1;
        size_t rightLength = lineLength - left - 1;
        const char* from;
        size_t copy;
        if (shortToLong) {
            // From short to long the name need only begin with the short side: "ABC=Long" answers
            // both "abc" and "abcd". The first matching line wins, so the order of lines matters.
            // The other direction compares whole names.
            if (nameLength < left || !SameIgnoringCase(name, line, left)) continue;
            from = right;
            copy = rightLength;
        } else {
            if (nameLength != rightLength || !SameIgnoringCase(name, right, rightLength)) continue;
            from = line;
            copy = left;
        }
        if (size <= 0) return false;
        // A name too long for the buffer is cut to leave room for the NUL: with size 8, seven
        // characters are kept.
        if (copy > static_cast<size_t>(size - 1)) copy = static_cast<size_t>(size - 1);
        std::memcpy(out, from, copy);
        out[copy] = 0;
        return true;
    }
    return false;
}

const char* SearchPathOfKind(int kind) {
    switch (kind) {
        case 1:
        case 4: return rsvd_appcb.DrawingsPath;
        case 2: return rsvd_appcb.StencilPath;
        case 3: return rsvd_appcb.TemplatePath;
        case 6: return rsvd_appcb.HelpPath;
        default: return nullptr;
    }
}

char* MapFileName(const char* name, bool shortToLong, char* out, int size) {
    if (!name || !out || size <= 0) return nullptr;
    std::vector<char> user(kUserMapSize, 0);
    DWORD got = ReadIniSection(kIdsCustomNameMap, user.data(), kUserMapSize);
    // The count bounds the reading of the map, so it must not exceed the buffer.
    if (got > kUserMapSize) got = kUserMapSize;
    // The user's map is asked first, so its entries override the built-in ones.
    if (MapNameInList(user.data(), got, name, shortToLong, out, size)) return out;
    DWORD length = 0;
    HGLOBAL data = FindResData(0, kIdrStandardNameMap, &length);
    const BYTE* bytes = data ? LockResData(data) : nullptr;
    if (bytes && MapNameInList(reinterpret_cast<const char*>(bytes), length, name, shortToLong, out, size)) return out;
    return nullptr;
}

int FindFileOnSearchPath(char* path, int size) {
    if (!path || !*path || size <= 0) return 0;
    if (HasRoot(path)) return 1;
    const char* list = SearchPathOfKind(KindOfName(path));
    if (!list || !StaysInFolder(path)) return 0;
    // A separate buffer keeps the caller's name intact for the retry and for a failed search.
    std::vector<char> found(static_cast<size_t>(size), 0);
    if (FindFileOnFolderList(list, nullptr, path, found.data(), size)) {
        lstrcpynA(path, found.data(), size);
        return 1;
    }
    std::vector<char> mapped(static_cast<size_t>(size), 0);
    // A short name is mapped to its long one, any other name to its short one.
    if (!MapFileName(path, IsShortFileName(path), mapped.data(), size)) return 0;
    // The mapped name comes from map data, so it must pass the same tests as the name asked for.
    if (HasRoot(mapped.data()) || !StaysInFolder(mapped.data())) return 0;
    if (!FindFileOnFolderList(list, nullptr, mapped.data(), found.data(), size)) return 0;
    lstrcpynA(path, found.data(), size);
    return 1;
}

int ResolveWorkspaceDocPath(const char* workspacePath, char* path, int size) {
    if (!path || size <= 0) return 0;
    // Copied out first because a hit overwrites the buffer; the length is bounded in case the text
    // has no NUL.
    std::string stored(path, strnlen(path, static_cast<size_t>(size)));
    const bool rooted = !stored.empty() && (stored[0] == '\\' || stored[0] == '/' ||
                                            (stored.size() > 1 && stored[1] == ':'));
    const char* part = rooted ? FileNamePart(stored.c_str()) : nullptr;
    // Only a rooted path is cut to its last part; a relative one keeps its folders.
    const std::string name = part ? part : stored;
    // Only a regular file opens: a folder of the name is passed over.
    auto isFile = [](const char* p) { return FileExists(p) == 0 && !IsDirectory(p); };
    // A path that does not fit with its NUL counts as a miss: the buffer stays as it was and the
    // next place is tried.
    auto take = [&](const std::string& found) {
        if (found.size() >= static_cast<size_t>(size)) return false;
        std::memcpy(path, found.c_str(), found.size() + 1);
        return true;
    };
    if (workspacePath && *workspacePath) {
        char beside[MAX_PATH] = {};
        std::snprintf(beside, sizeof beside, "%s", workspacePath);
        if (SetFileNamePart(beside, sizeof beside, name.c_str()) == 0 && isFile(beside) && take(beside))
            return 1;
    }
    // The kind decides when the stored path gets its turn. For the drawing /old/plan.pxd in a
    // workspace in /w, the order is /w/plan.pxd, /old/plan.pxd, then the drawings path; a stencil
    // tries its search path before the stored one.
    const bool stencil = KindOfName(name.c_str()) == kStencilFileKind;
    if (!stencil && !stored.empty() && isFile(stored.c_str()) && take(stored)) return 1;
    char onPath[MAX_PATH] = {};
    std::snprintf(onPath, sizeof onPath, "%s", name.c_str());
    if (FindFileOnSearchPath(onPath, sizeof onPath) && isFile(onPath) && take(onPath)) return 1;
    if (stencil && !stored.empty() && isFile(stored.c_str()) && take(stored)) return 1;
    take(name);
    return 0;
}
