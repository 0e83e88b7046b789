#include "core/files/file_services.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/heap.h"
#include "core/text/path_helpers.h"
#include "platform/kernel/files.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/settings_folder.h"
#include "platform/kernel/strings.h"
#include "platform/kernel/system.h"

namespace {

// A full disk is one error, whichever call finds it.
ErrorCode FileErrorOf(DWORD err) {
    if (err == ERROR_DISK_FULL || err == ERROR_HANDLE_DISK_FULL) return kErrDiskFull;
    if (err == 0 || err > 0xFFFF - kErrFileBase) err = ERROR_GEN_FAILURE;
    return static_cast<ErrorCode>(kErrFileBase + err);
}

ErrorCode SystemError(SHORT line) { return ReportError(FileErrorOf(GetLastError()), nullptr, line); }

DWORD AccessOf(WORD mode) {
    switch (mode) {
    case kFileRead: return GENERIC_READ;
    case kFileWrite: return GENERIC_WRITE;
    case kFileReadWrite:
    case kFileReadWriteAlt: return GENERIC_READ | GENERIC_WRITE;
    default: return 0;
    }
}

DWORD ShareOf(WORD mode) { return mode == kFileRead ? FILE_SHARE_READ : 0; }


bool OnNetworkDrive(const char* path) { return GetPathDriveType(path) == DRIVE_REMOTE; }

// Creates the file new and exclusively, closes it; 1500 + error on failure.
ErrorCode CreateExclusive(const char* path, DWORD* err) {
    HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, 0);
    if (h == INVALID_HANDLE_VALUE) {
        *err = GetLastError();
        return 1;
    }
    CloseHandle(h);
    *err = 0;
    return 0;
}

LONG UnixSeconds(const FILETIME& ft) {
    ULONGLONG t = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    constexpr ULONGLONG kEpoch = 116444736000000000ULL;
    if (t < kEpoch) return 0;
    return static_cast<LONG>((t - kEpoch) / 10000000ULL);
}

// The library-wide file search.
HANDLE g_search = INVALID_HANDLE_VALUE;
WIN32_FIND_DATAA g_findData;

void CopyName(char* out, const char* name) {
    if (!out) return;
    lstrcpynA(out, name ? name : "", MAX_PATH);
}

}  // namespace

ErrorCode CreateNewFile(HANDLE* file, const char* path, WORD mode, WORD attributes) {
    if (!file) return ReportError(kErrNullPointer, nullptr, 201);
    DWORD attr = attributes == kFileAttrReadOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
    *file = CreateFileA(path, AccessOf(mode), ShareOf(mode), nullptr, CREATE_ALWAYS, attr, 0);
    if (*file == INVALID_HANDLE_VALUE) {
        *file = kNoFile;
        return SystemError(202);
    }
    return kErrNone;
}

ErrorCode OpenExistingFile(HANDLE* file, const char* path, WORD mode) {
    if (!file) return ReportError(kErrNullPointer, nullptr, 203);
    *file = CreateFileA(path, AccessOf(mode), ShareOf(mode), nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    if (*file == INVALID_HANDLE_VALUE) {
        *file = kNoFile;
        return SystemError(204);
    }
    return kErrNone;
}

ErrorCode CloseFile(HANDLE* file) {
    if (!file || *file == kNoFile) return kErrNone;
    BOOL ok = CloseHandle(*file);
    *file = kNoFile;
    return ok ? kErrNone : SystemError(205);
}

ErrorCode ReadFileExact(HANDLE file, void* buffer, DWORD count) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, count, &got, nullptr)) return SystemError(206);
    if (got < count) return ReportError(kErrNoElement, nullptr, 207);
    return kErrNone;
}

ErrorCode ReadFileBytes(HANDLE file, void* buffer, DWORD count, DWORD* countRead) {
    DWORD got = 0;
    BOOL ok = ReadFile(file, buffer, count, &got, nullptr);
    if (countRead) *countRead = got;
    return ok ? kErrNone : SystemError(208);
}

ErrorCode WriteFileBytes(HANDLE file, const void* buffer, DWORD count) {
    DWORD written = 0;
    if (!WriteFile(file, buffer, count, &written, nullptr)) return SystemError(209);
    if (written < count) return ReportError(kErrDiskFull, nullptr, 210);
    return kErrNone;
}

ErrorCode SeekFile(HANDLE file, LONG distance, WORD origin) {
    DWORD method = origin == 1 ? FILE_CURRENT : origin == 2 ? FILE_END : FILE_BEGIN;
    SetLastError(0);
    DWORD pos = SetFilePointer(file, distance, nullptr, method);
    if (pos == INVALID_SET_FILE_POINTER && GetLastError() != 0) return SystemError(211);
    return kErrNone;
}

DWORD GetOpenFileSize(HANDLE file) { return GetFileSize(file, nullptr); }

ErrorCode TruncateFileAt(HANDLE file, DWORD position) {
    ErrorCode e = SeekFile(file, static_cast<LONG>(position), 0);
    ErrorCode cut = kErrNone;
    if (!e && !SetEndOfFile(file)) cut = FileErrorOf(GetLastError());
    ErrorCode back = SeekFile(file, 0, 0);
    if (e) return e;
    if (cut) return cut;
    return back;
}

ErrorCode RenameFile(const char* oldPath, const char* newPath) {
    BOOL ok = rsvd_appcb.PlatformKind == 'x'
                  ? MoveFileA(oldPath, newPath)
                  : MoveFileExA(oldPath, newPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
    return ok ? kErrNone : SystemError(212);
}

ErrorCode DeleteFileChecked(const char* path) { return DeleteFileA(path) ? kErrNone : SystemError(213); }

ErrorCode DeleteFileQuiet(const char* path) {
    ErrorCode e = DeleteFileChecked(path);
    return e ? ReportError(e, nullptr, 214) : kErrNone;
}

ErrorCode SetFileAttrs(const char* path, WORD attributes) {
    DWORD attr = attributes == kFileAttrReadOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
    return SetFileAttributesA(path, attr) ? kErrNone : SystemError(215);
}

ErrorCode GetFileAttrs(const char* path, WORD* readOnly) {
    DWORD a = GetFileAttributesA(path);
    if (a == INVALID_FILE_ATTRIBUTES) return SystemError(216);
    if (readOnly) *readOnly = a == FILE_ATTRIBUTE_READONLY ? 1 : 0;
    return kErrNone;
}

ErrorCode FileExists(const char* path) {
    return GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES ? kErrFileNotFound : kErrNone;
}

bool IsDirectory(const char* path) {
    DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

int FileAccessTest(const char* path, int mode) {
    DWORD a = GetFileAttributesA(path);
    if (a == INVALID_FILE_ATTRIBUTES) return -1;
    if ((mode == 2 || mode == 6) && (a & FILE_ATTRIBUTE_READONLY)) return -1;
    return 0;
}

ErrorCode CheckFileAccess(const char* path, int mode) {
    DWORD a = GetFileAttributesA(path);
    if (a == INVALID_FILE_ATTRIBUTES) return kErrFileNotFound;
    if (mode == 6 && (a & FILE_ATTRIBUTE_READONLY)) return kErrReadOnly;
    return kErrNone;
}

ErrorCode CheckFileWritable(const char* path) {
    DWORD a = GetFileAttributesA(path);
    if (a == INVALID_FILE_ATTRIBUTES) return kErrFileNotFound;
    if (a & FILE_ATTRIBUTE_READONLY) return kErrReadOnly;
    HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return kErrNone;
    }
    // Someone else has it: readable while they share reading means "in use".
    h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return kErrReadOnly;
    }
    return SystemError(217);
}

ErrorCode IsFileReadOnly(const char* path, WORD* readOnly) {
    ErrorCode e = CheckFileWritable(path);
    if (readOnly) *readOnly = e == kErrReadOnly ? 1 : 0;
    return e == kErrReadOnly ? kErrNone : e;
}

ErrorCode TestFileCreatable(char* path) {
    ErrorCode e = MakePathAbsolute(path);
    if (e) return e;
    WORD& net = rsvd_appcb.NetFlags;
    if ((net & kNetFlagTestByAttribute) && OnNetworkDrive(path)) {
        WORD readOnly = 0;
        if (FileExists(path) == kErrNone) {
            e = GetFileAttrs(path, &readOnly);
        } else {
            char folder[MAX_PATH];
            lstrcpynA(folder, path, MAX_PATH);
            GetFolderPartLength(folder);
            StripTrailingBackslash(folder);
            e = GetFileAttrs(folder, &readOnly);
        }
        if (e) return e;
        return readOnly ? kErrReadOnly : kErrNone;
    }
    char probe[MAX_PATH];
    DWORD err = 0;
    if (FileExists(path) == kErrNone) {
        char folder[MAX_PATH];
        lstrcpynA(folder, path, MAX_PATH);
        GetFolderPartLength(folder);
        // The temporary file is made new and exclusive by MakeTempFileName.
        e = MakeTempFileName(folder, "PX0", probe);
        if (e) return e;
    } else {
        lstrcpynA(probe, path, MAX_PATH);
        if (CreateExclusive(probe, &err)) {
            SetLastError(err);
            return SystemError(218);
        }
    }
    if (!DeleteFileA(probe)) {
        if (!(net & kNetFlagKeep) && OnNetworkDrive(path)) net |= kNetFlagUsedAttribute | kNetFlagTestByAttribute;
    }
    return kErrNone;
}

ErrorCode GetFileStat(const char* path, LONG* size, LONG* modified, LONG* changed) {
    if (size) *size = -1;
    if (modified) *modified = -1;
    if (changed) *changed = -1;
    HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, 0);
    if (h == INVALID_HANDLE_VALUE) return SystemError(219);
    FILETIME created{}, accessed{}, written{};
    BOOL ok = GetFileTime(h, &created, &accessed, &written);
    DWORD length = GetFileSize(h, nullptr);
    CloseHandle(h);
    if (!ok) return SystemError(220);
    if (size) *size = static_cast<LONG>(length);
    if (modified) *modified = UnixSeconds(written);
    if (changed) *changed = UnixSeconds(created);
    return kErrNone;
}

UINT GetPathDriveType(const char* path) {
    if (!path) return GetDriveTypeA(nullptr);
    char root[MAX_PATH + 2] = {};
    const char* end = SkipUncRoot(path);
    if (!end) return GetDriveTypeA(nullptr);
    size_t n = static_cast<size_t>(end - path);
    if (n > MAX_PATH) return DRIVE_UNKNOWN;
    std::memcpy(root, path, n);
    root[n] = '\\';
    return GetDriveTypeA(root);
}

ErrorCode GetFullPath(char* out, const char* path, int size) {
    if (!out || !path || size <= 0) return ReportError(kErrNullPointer, nullptr, 221);
    if (CheckPathParts(path) == kErrNone) {
        if (static_cast<int>(std::strlen(path)) + 1 > size) return ReportError(kErrBadArgument, nullptr, 222);
        if (out != path) std::memmove(out, path, std::strlen(path) + 1);
        return kErrNone;
    }
    // The whole path is resolved, so that a folder in a relative path and a
    // Linux path on the default drive keep their folders.
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(path[0] ? path : ".", MAX_PATH, full, nullptr);
    if (n == 0) return SystemError(223);
    if (n >= MAX_PATH || static_cast<int>(n) + 1 > size) return ReportError(kErrBadArgument, nullptr, 224);
    std::memcpy(out, full, n + 1);
    return kErrNone;
}

ErrorCode MakePathAbsolute(char* path) {
    if (!path) return ReportError(kErrNullPointer, nullptr, 225);
    char full[MAX_PATH];
    ErrorCode e = GetFullPath(full, path, MAX_PATH);
    if (e) return e;
    std::memcpy(path, full, std::strlen(full) + 1);
    return kErrNone;
}

ErrorCode CopyFullPath(char* out, const char* path) {
    if (!out || !path) return ReportError(kErrNullPointer, nullptr, 226);
    lstrcpynA(out, path, MAX_PATH);
    if (MakePathAbsolute(out)) return ReportError(kErrBadFileName, nullptr, 227);
    return kErrNone;
}

ErrorCode ChangeToDriveOf(const char* path) {
    char drive[3] = {0, ':', 0};
    if (path && path[0] && path[1] == ':') {
        drive[0] = path[0];
    } else {
        char windows[MAX_PATH];
        if (!GetWindowsDirectoryA(windows, MAX_PATH)) return SystemError(228);
        drive[0] = windows[0];
    }
    return SetCurrentDirectoryA(drive) ? kErrNone : SystemError(229);
}

ErrorCode FindFirstFileName(const char* pattern, char* name) {
    CopyName(name, "");
    if (g_search != INVALID_HANDLE_VALUE || !pattern) return kErrNoElement;
    g_search = FindFirstFileA(pattern, &g_findData);
    if (g_search == INVALID_HANDLE_VALUE) return kErrNoElement;
    CopyName(name, g_findData.cFileName);
    return kErrNone;
}

ErrorCode FindNextFileName(char* name) {
    CopyName(name, "");
    if (g_search == INVALID_HANDLE_VALUE || !FindNextFileA(g_search, &g_findData)) return kErrNoElement;
    CopyName(name, g_findData.cFileName);
    return kErrNone;
}

void GetFoundFileStat(LONG* size, LONG* modified, LONG* changed) {
    const bool found = g_search != INVALID_HANDLE_VALUE;
    if (size) *size = found ? static_cast<LONG>(g_findData.nFileSizeLow) : -1;
    if (modified) *modified = found ? UnixSeconds(g_findData.ftLastWriteTime) : -1;
    if (changed) *changed = found ? UnixSeconds(g_findData.ftCreationTime) : -1;
}

void EndFileSearch() {
    if (g_search != INVALID_HANDLE_VALUE) FindClose(g_search);
    g_search = INVALID_HANDLE_VALUE;
}

ErrorCode MakeTempFileName(const char* folder, const char* prefix, char* out) {
    if (!out) return ReportError(kErrNullPointer, nullptr, 230);
    out[0] = 0;
    char pre[4] = {};
    if (prefix) lstrcpynA(pre, prefix, sizeof pre);
    bool exists = folder && folder[0] && FileExists(folder) == kErrNone;
    if (!exists) {
        char temp[MAX_PATH + 8];
        const char* where = folder && folder[0] ? folder : nullptr;
        if (!where) {
            DWORD n = GetTempPathA(264, temp);
            where = (n == 0 || n > 264) ? "." : temp;
        }
        // The system names and creates the file exclusively (mode 0600).
        if (!GetTempFileNameA(where, pre, 0, out)) return SystemError(231);
        return kErrNone;
    }
    char base[MAX_PATH + 2];
    lstrcpynA(base, folder, MAX_PATH);
    if (!IsDirectory(base)) GetFolderPartLength(base);
    size_t n = std::strlen(base);
    if (n && !IsPathSeparator(base[n - 1])) base[n++] = '\\', base[n] = 0;
    if (n + 13 >= MAX_PATH) return ReportError(kErrFileBase + ERROR_FILENAME_EXCED_RANGE, nullptr, 232);
    DWORD count = GetTickCount();
    for (DWORD tries = 0; tries < 0x10000; ++tries) {
        ++count;
        char name[32];
        wsprintfA(name, "~%3s%04.4X.TMP", pre, static_cast<UINT>(((count >> 16) ^ count) & 0xFFFF));
        char path[MAX_PATH + 32];
        std::memcpy(path, base, n);
        lstrcpyA(path + n, name);
        // Created new and exclusive: a name that exists, or a link, is never taken.
        DWORD err = 0;
        if (CreateExclusive(path, &err) == 0) {
            lstrcpyA(out, path);
            return kErrNone;
        }
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) {
            SetLastError(err);
            return SystemError(233);
        }
    }
    return ReportError(kErrFileBase + ERROR_FILE_EXISTS, nullptr, 234);
}

char* AllocPathBuffer() { return static_cast<char*>(MemAlloc(kPathBufferBytes)); }

void FreePathBuffer(char* buffer) {
    if (buffer) MemFree(buffer, kPathBufferBytes);
}

void MakeDisplayFileName(char* path) {
    // The shell's display title of a file is its name as it stands on this host.
    (void)path;
}
