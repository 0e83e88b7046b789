#include "core/text/path_helpers.h"

#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "core/text/text_helpers.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/settings_folder.h"

namespace {

ErrorCode Fail(ErrorCode code, SHORT line) { return ReportError(code, nullptr, line); }

// Copies length bytes of text into a zero-filled out buffer.
ErrorCode CopyOut(char* out, int size, const char* text, size_t length, SHORT line) {
    if (!out || size <= 0) return Fail(kErrNullPointer, line);
    std::memset(out, 0, size);
    if (length + 1 > static_cast<size_t>(size)) return Fail(kErrBadArgument, line);
    std::memcpy(out, text, length);
    return kErrNone;
}

// The first separator at or after p, stepping by characters; null when none.
const char* NextSeparator(const char* p) {
    for (; *p; p = NextChar(p))
        if (IsPathSeparator(*p)) return p;
    return nullptr;
}

// The last separator at or after p; null when none.
const char* LastSeparator(const char* p) {
    const char* last = nullptr;
    for (; *p; p = NextChar(p))
        if (IsPathSeparator(*p)) last = p;
    return last;
}

// Where the part after the root begins (the path itself when it has no root).
const char* AfterRoot(const char* path) {
    const char* r = SkipUncRoot(path);
    return r ? r : path;
}

// The file-name part, or the text after the root when there is no separator.
const char* NamePartOrRest(const char* path) {
    const char* name = FileNamePart(path);
    return name ? name : AfterRoot(path);
}

// Writes a + b + c into the path buffer when it fits.
ErrorCode Compose(char* path, int size, const std::string& text, SHORT line) {
    if (text.size() + 1 > static_cast<size_t>(size)) return Fail(kErrBadArgument, line);
    std::memset(path, 0, size);
    std::memcpy(path, text.data(), text.size());
    return kErrNone;
}

char LowerChar(char c) {
    return static_cast<char>(reinterpret_cast<uintptr_t>(CharLowerA(MAKEINTRESOURCEA(static_cast<BYTE>(c)))));
}
char UpperChar(char c) {
    return static_cast<char>(reinterpret_cast<uintptr_t>(CharUpperA(MAKEINTRESOURCEA(static_cast<BYTE>(c)))));
}

}  // namespace

char* SkipUncRoot(const char* path) {
    if (!path) return nullptr;
    if (IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
        const char* share = NextSeparator(path + 2);
        if (!share) return const_cast<char*>(path + std::strlen(path));
        const char* end = NextSeparator(share + 1);
        return const_cast<char*>(end ? end : share + std::strlen(share));
    }
    if (IsCharAlphaA(path[0]) && static_cast<BYTE>(path[0]) < 0x80 && path[1] == ':')
        return const_cast<char*>(path + 2);
    return nullptr;
}

char* HasRootPart(const char* path) { return SkipUncRoot(path) ? const_cast<char*>(path) : nullptr; }

ErrorCode GetRootPart(char* out, int size, const char* path) {
    if (!path) return Fail(kErrNullPointer, 101);
    const char* r = SkipUncRoot(path);
    return CopyOut(out, size, path, r ? r - path : 0, 102);
}

ErrorCode SetRootPart(char* path, int size, const char* root) {
    if (!path || !root || size <= 0) return Fail(kErrNullPointer, 103);
    std::string rest = AfterRoot(path);
    std::string text = root;
    if (rest.empty() || !IsPathSeparator(rest[0])) text += '\\';
    text += rest;
    return Compose(path, size, text, 104);
}

ErrorCode GetFolderPart(char* out, int size, const char* path) {
    if (!path) return Fail(kErrNullPointer, 105);
    const char* r = SkipUncRoot(path);
    if (!r) return CopyOut(out, size, path, 0, 106);
    const char* last = LastSeparator(r);
    if (!last) {
        ErrorCode e = CopyOut(out, size, path, 0, 107);
        return e ? e : Fail(kErrBadFileSpec, 108);
    }
    return CopyOut(out, size, r, last + 1 - r, 109);
}

ErrorCode SetFolderPart(char* path, int size, const char* folder) {
    if (!path || !folder || size <= 0) return Fail(kErrNullPointer, 110);
    const char* r = SkipUncRoot(path);
    std::string root(path, r ? r - path : 0);
    std::string name = NamePartOrRest(path);
    std::string text = root;
    if (!IsPathSeparator(folder[0])) text += '\\';
    text += folder;
    text += name;
    return Compose(path, size, text, 111);
}

int GetFolderPartLength(char* path) {
    if (!path) return 0;
    const char* start = AfterRoot(path);
    const char* last = LastSeparator(start);
    char* cut = const_cast<char*>(last ? last + 1 : start);
    *cut = 0;
    return static_cast<int>(cut - path);
}

char* FileNamePart(const char* path) {
    if (!path) return nullptr;
    const char* last = LastSeparator(AfterRoot(path));
    return last ? const_cast<char*>(last + 1) : nullptr;
}

ErrorCode CopyFileNamePart(char* out, int size, const char* path) {
    if (!path) return Fail(kErrNullPointer, 112);
    const char* name = NamePartOrRest(path);
    return CopyOut(out, size, name, std::strlen(name), 113);
}

ErrorCode SetFileNamePart(char* path, int size, const char* name) {
    if (!path || !name || size <= 0) return Fail(kErrNullPointer, 114);
    const char* r = SkipUncRoot(path);
    const char* file = FileNamePart(path);
    std::string text;
    if (file) {
        text.assign(path, file - path);
    } else if (r && *r == 0) {
        text.assign(path, r - path);  // a bare root
        text += '\\';
    }
    text += name;
    return Compose(path, size, text, 115);
}

ErrorCode GetBaseName(char* out, int size, const char* path) {
    if (!path) return Fail(kErrNullPointer, 116);
    const char* name = NamePartOrRest(path);
    const char* dot = FindCharDbcs(name, '.');
    size_t length = dot ? dot - name : std::strlen(name);
    ErrorCode e = CopyOut(out, size, name, length, 117);
    if (e) return e;
    return length ? kErrNone : Fail(kErrBadFileSpec, 118);
}

char* FindExtension(const char* path) {
    if (!path) return nullptr;
    const char* name = NamePartOrRest(path);
    const char* dot = FindLastCharDbcs(name, '.');
    if (!dot) return nullptr;
    size_t after = std::strlen(dot + 1);
    if (after > 3) return nullptr;
    // A name ending in two or more dots has no extension.
    if (after == 0 && dot > name && *PrevChar(name, dot) == '.') return nullptr;
    return const_cast<char*>(dot);
}

ErrorCode GetExtensionPart(char* out, int size, const char* path) {
    if (!path) return Fail(kErrNullPointer, 119);
    const char* ext = FindExtension(path);
    return CopyOut(out, size, ext ? ext : "", ext ? std::strlen(ext) : 0, 120);
}

ErrorCode ReplaceExtension(char* path, int size, const char* extension) {
    if (!path || !extension || size <= 0) return Fail(kErrNullPointer, 121);
    const char* ext = FindExtension(path);
    std::string text(path, ext ? ext - path : std::strlen(path));
    if (extension[0] != '.') text += '.';
    text += extension;
    return Compose(path, size, text, 122);
}

void StripTrailingBackslash(char* path) {
    if (!path || !path[0]) return;
    char* end = path + std::strlen(path);
    char* last = PrevChar(path, end);
    if (end - last == 1 && IsPathSeparator(*last)) *last = 0;
}

ErrorCode CheckPathParts(const char* path) {
    if (!path) return kErrBadFileSpec;
    const char* r = SkipUncRoot(path);
    if (!r || r == path) return kErrBadFileSpec;
    const char* last = LastSeparator(r);
    if (!last) return kErrBadFileSpec;
    const char* name = last + 1;
    if (*name == 0 || *name == '.') return kErrBadFileSpec;
    return kErrNone;
}

ErrorCode SplitPath(const char* path, char* root, char* folder, char* baseName, char* extension) {
    if (!path) return Fail(kErrNullPointer, 123);
    ErrorCode e = kErrNone;
    if (root && (e = GetRootPart(root, kPathBufferSize, path))) return e;
    if (folder) {
        const char* r = SkipUncRoot(path);
        const char* last = r ? LastSeparator(r) : nullptr;
        if ((e = CopyOut(folder, kPathBufferSize, r, last ? last + 1 - r : 0, 124))) return e;
    }
    if (baseName) {
        const char* name = NamePartOrRest(path);
        const char* dot = FindCharDbcs(name, '.');
        if ((e = CopyOut(baseName, kPathBufferSize, name, dot ? dot - name : std::strlen(name), 125))) return e;
    }
    if (extension && (e = GetExtensionPart(extension, kPathBufferSize, path))) return e;
    return kErrNone;
}

void NormalizePathCase(char* path, bool dropExtension, bool force) {
    if (!path) return;
    if (dropExtension) {
        char* ext = FindExtension(path);
        if (ext) *ext = 0;
    }
    if (!force && (IsMixedCaseText(path) || rsvd_appcb.PlatformKind != 'x')) return;
    bool upperNext = true;
    for (char* p = path; *p;) {
        char* next = NextChar(p);
        if (next - p == 1) {
            *p = upperNext ? UpperChar(*p) : LowerChar(*p);
            upperNext = *p == ' ' || IsPathSeparator(*p);
        } else {
            upperNext = false;  // a double-byte character stays as it is
        }
        p = next;
    }
}

void DisplayNameFromPath(char* path) { NormalizePathCase(path, true, true); }

bool IsMixedCaseText(const char* text) {
    if (!text) return false;
    std::string lower = text;
    std::string upper = text;
    CharLowerA(lower.data());
    CharUpperA(upper.data());
    return lower != text && upper != text;
}

bool IsShortFileName(const char* name) {
    if (!name) return false;
    return std::strlen(name) <= 12 && !FindCharDbcs(name, ' ');
}

ErrorCode GetSystemFolder(int which, char* out, int size) {
    if (!out || size <= 0) return Fail(kErrNullPointer, 126);
    std::memset(out, 0, size);
    char folder[MAX_PATH + 2] = {};
    UINT n = 0;
    if (which == 1) n = GetWindowsDirectoryA(folder, MAX_PATH);
    // The platform has no system folder of its own: only the Windows folder is known.
    if (n == 0 || n >= MAX_PATH) return Fail(kErrBadArgument, 127);
    if (!IsPathSeparator(folder[n - 1])) folder[n++] = '\\';
    if (static_cast<int>(n) + 1 > size) return Fail(kErrBadArgument, 128);
    std::memcpy(out, folder, n);
    return kErrNone;
}
