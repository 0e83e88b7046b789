#include "core/files/control_text_fields.h"

#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "core/files/file_services.h"
#include "core/text/path_helpers.h"
#include "core/text/text_helpers.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/strings.h"
#include "platform/kernel/system.h"

namespace {
char*& FieldAt(int index) { return AppTextAt(kAppTextFieldOffsets[index]); }
char*& EndMarker() { return FieldAt(kAppTextFieldCount); }

// The program folder with its trailing backslash.
std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(rsvd_appcb.ProgramInstance, path, MAX_PATH);
    GetFolderPartLength(path);
    return path;
}

bool IsCharAlphaAscii(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool BeginsWithRoot(const char* text) {
    return IsPathSeparator(text[0]) || (text[0] && text[1] == ':' && IsCharAlphaAscii(text[0]));
}
}  // namespace

ErrorCode InitAppStrings() {
    FreeAppStrings();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kAppStringsInitialSize);
    if (!h) return ReportError(kErrOutOfMemory, nullptr, 301);
    char* base = static_cast<char*>(GlobalLock(h));
    if (!base) {
        GlobalFree(h);
        return ReportError(kErrOutOfMemory, nullptr, 302);
    }
    rsvd_appcb.AppStringsHandle = h;
    rsvd_appcb.AppStringsSize = static_cast<WORD>(kAppStringsInitialSize);
    rsvd_appcb.AppStringsBase = base;
    for (int i = 0; i <= kAppTextFieldCount; ++i) FieldAt(i) = base + i;
    return kErrNone;
}

void FreeAppStrings() {
    if (rsvd_appcb.AppStringsHandle) {
        GlobalUnlock(rsvd_appcb.AppStringsHandle);
        GlobalFree(rsvd_appcb.AppStringsHandle);
    }
    rsvd_appcb.AppStringsHandle = 0;
    rsvd_appcb.AppStringsSize = 0;
    rsvd_appcb.AppStringsBase = nullptr;
    for (int i = 0; i <= kAppTextFieldCount; ++i) FieldAt(i) = nullptr;
}

DWORD AppStringsUsed() {
    if (!rsvd_appcb.AppStringsBase) return 0;
    return static_cast<DWORD>(EndMarker() - rsvd_appcb.AppStringsBase) + 1;
}

int FindAppStringField(WORD offset) {
    for (int i = 0; i < kAppTextFieldCount; ++i)
        if (kAppTextFieldOffsets[i] == offset) return i;
    return -1;
}

ErrorCode GrowAppStrings(bool grow, DWORD bytes) {
    if (!grow) return kErrNone;
    DWORD used = AppStringsUsed();
    if (used + bytes > kAppStringsLimit) return ReportError(kErrOutOfMemory, nullptr, 303);
    if (used + bytes <= rsvd_appcb.AppStringsSize) return kErrNone;
    HGLOBAL h = rsvd_appcb.AppStringsHandle;
    char* oldBase = rsvd_appcb.AppStringsBase;
    DWORD newSize = rsvd_appcb.AppStringsSize + bytes;
    GlobalUnlock(h);
    HGLOBAL moved = GlobalReAlloc(h, newSize, GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (moved) h = moved;
    char* base = static_cast<char*>(GlobalLock(h));
    if (!base) {
        // The block could not be locked again: leave every field as it was.
        return ReportError(kErrOutOfMemory, nullptr, 304);
    }
    rsvd_appcb.AppStringsHandle = h;
    rsvd_appcb.AppStringsBase = base;
    if (base != oldBase) {
        // The fields still hold addresses in the old memory; only their
        // distance from the old base is used.
        for (int i = 0; i <= kAppTextFieldCount; ++i) {
            uintptr_t distance = reinterpret_cast<uintptr_t>(FieldAt(i)) - reinterpret_cast<uintptr_t>(oldBase);
            FieldAt(i) = base + distance;
        }
    }
    if (!moved) return ReportError(kErrOutOfMemory, nullptr, 305);
    rsvd_appcb.AppStringsSize = static_cast<WORD>(newSize);
    return kErrNone;
}

ErrorCode ResizeAppString(WORD offset, DWORD size) {
    int index = FindAppStringField(offset);
    if (index < 0) return ReportError(kErrBadArgument, nullptr, 306);
    if (!rsvd_appcb.AppStringsBase) {
        ErrorCode e = InitAppStrings();
        if (e) return e;
    }
    char* text = FieldAt(index);
    DWORD current = static_cast<DWORD>(FieldAt(index + 1) - text);
    if (size == 0 && current == 1) size = 1;  // an empty text asked to be size 0
    if (size == current) return kErrNone;
    if (size > current) {
        DWORD d = size - current;
        ErrorCode e = GrowAppStrings(true, d);
        if (e) return e;
        text = FieldAt(index);
        char* from = text + current;
        std::memmove(from + d, from, static_cast<size_t>(EndMarker() - from) + 1);
        std::memset(from, 0, d);
        for (int i = index + 1; i <= kAppTextFieldCount; ++i) FieldAt(i) += d;
    } else {
        DWORD d = current - size;
        char* from = text + current;
        std::memmove(from - d, from, static_cast<size_t>(EndMarker() - from) + 1);
        for (int i = index + 1; i <= kAppTextFieldCount; ++i) FieldAt(i) -= d;
    }
    return kErrNone;
}

ErrorCode SetAppString(WORD offset, const char* text) {
    if (!text) text = "";
    size_t length = std::strlen(text);
    if (length + 1 > kAppStringsLimit) return ReportError(kErrOutOfMemory, nullptr, 307);
    // The text may lie in the block itself, which the resize moves.
    std::string copy(text, length);
    ErrorCode e = ResizeAppString(offset, static_cast<DWORD>(length + 1));
    if (e) return e;
    std::memcpy(AppTextAt(offset), copy.c_str(), length + 1);
    return kErrNone;
}

ErrorCode ResolveFolderListSetting() {
    std::string program = ProgramFolder();
    const char* list = rsvd_appcb.DrawingsPath ? rsvd_appcb.DrawingsPath : "";
    char result[MAX_PATH] = {};
    bool found = false;
    for (int i = 0;; ++i) {
        int length = 0;
        const char* item = GetListItem(i, list, ";", &length);
        if (!item) break;
        std::string entry(item, length);
        size_t star = entry.find('*');
        if (star != std::string::npos) {
            entry.resize(star);
            size_t slash = entry.find_last_of("\\/");
            entry.resize(slash == std::string::npos ? 0 : slash);
        }
        if (entry.size() >= 2 && IsPathSeparator(entry[0]) && IsPathSeparator(entry[1])) {
            lstrcpynA(result, entry.c_str(), MAX_PATH);  // a network path, taken unchecked
            found = true;
            break;
        }
        std::string path = BeginsWithRoot(entry.c_str()) ? entry : program + entry;
        char full[MAX_PATH] = {};
        lstrcpynA(full, path.c_str(), MAX_PATH);
        if (path.size() >= MAX_PATH || MakePathAbsolute(full)) continue;
        if (IsDirectory(full)) {
            lstrcpyA(result, full);
            found = true;
            break;
        }
    }
    if (!found) GetFullPath(result, "", MAX_PATH);
    return SetAppString(APPCB_OFFSET(DrawingsFolder), result);
}

void GetCurrentUserName(char* out) {
    if (!out) return;
    out[0] = 0;
    if (rsvd_appcb.UserName && rsvd_appcb.UserName[0]) {
        lstrcpynA(out, rsvd_appcb.UserName, 64);
    } else {
        char name[UNLEN + 1] = {};
        DWORD size = sizeof name;
        if (GetUserNameA(name, &size)) lstrcpynA(out, name, 64);
    }
    size_t n = std::strlen(out);
    while (n && out[n - 1] == ' ') out[--n] = 0;
}
